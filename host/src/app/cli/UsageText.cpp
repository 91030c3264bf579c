/*
 * Builds the help text of the build with a window as one string, ready to print and ending in a
 * newline. The options and exit statuses are written out by hand, so a change to the parser or to
 * the statuses has to be repeated here.
 */
#include <string>

#include "CommandLine.h"
#include "SharedFacts.h"

// --help's text where the program has its window; the Windows build has its own
// (UsageTextWindows.cpp).
namespace tessaro {

std::string usage_text()
{
    const std::string name(config::executable_name);
    // The adjacent literals join at compile time; name, being a std::string, makes each + a string
    // concatenation.
    return "Usage: " + name + " [--list [--json]]\n" +
           "Lists the attached NAVRO units: in a window, or with --list in the terminal.\n"
           "\n"
           "  --list       list the units on standard output and end, without a window\n"
           "  --json       with --list: one JSON document instead of the table\n"
           "  -h, --help   show this help and end\n"
           "  --version    show the version and the FrontPanel library in use, and end\n"
           "\n"
           "Exit status: 0 when every attached module was identified (none attached included);\n"
           "1 when a module could not be brought up or there is no resources folder;\n"
           "2 for a wrong option or argument; 101 when the window cannot start.\n"
           "See " +
           name + "(1).\n";
}

}  // namespace tessaro
