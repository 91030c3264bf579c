#include <string>

#include "CommandLine.h"
#include "SharedFacts.h"

// --help's text on Windows: a console program with no window and no manual page, whose
// FrontPanel library and FPGA file are the files beside it.
namespace tessaro {

std::string usage_text()
{
    const std::string name(config::executable_name);
    return "Usage: " + name + " [--list [--json]]\n" +
           "Lists the attached NAVRO units in the console. Started from Explorer, it lists them\n"
           "as --list does and waits for Enter.\n"
           "\n"
           "  --list       list the units on standard output and end\n"
           "  --json       with --list: one JSON document instead of the table\n"
           "  -h, --help   show this help and end\n"
           "  --version    show the version and the FrontPanel library in use, and end\n"
           "\n"
           "Exit status: 0 when every attached module was identified (none attached included);\n"
           "1 when a module could not be brought up; 2 for a wrong option or argument;\n"
           "101 when started from a console without an option.\n"
           "\n"
           "The program uses the files beside it: " +
           config::frontpanel_file_name + ", the FrontPanel library, and\n" +
           "resources\\dalo7310a75.bit, NAVRO's FPGA file. README.txt says how to put them in place.\n";
}

}  // namespace tessaro
