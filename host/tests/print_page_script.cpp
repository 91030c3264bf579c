// Prints the page script for the channel and post function given as arguments, for the
// script's own tests in a JavaScript engine.
#include <cstdio>
#include <string>

#include "PageScript.h"

int main(int argc, char** argv)
{
    const bool raise = argc == 4 && std::string(argv[1]) == "--raise";
    if (argc != 2 && argc != 3 && !raise) {
        std::fprintf(stderr,
                     "usage: print_page_script <channel expression> [<post function>]\n"
                     "       print_page_script --raise <event> <detail as JSON>\n");
        return 2;
    }
    std::string script;
    if (raise) {
        script = tessaro::raise_script(argv[2], nlohmann::json::parse(argv[3]));
    } else if (argc == 3) {
        script = tessaro::page_script(argv[1], argv[2]);
    } else {
        // The two entries the host evaluates, for the reply text and event in argv[1].
        script = tessaro::settle_script(argv[1]) + "\n" + tessaro::raise_script(argv[1]);
    }
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
