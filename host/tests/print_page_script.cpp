// Prints the page script for the channel and post function given as arguments, for the
// script's own tests in a JavaScript engine.
#include <cstdio>
#include <string>

#include "PageScript.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: print_page_script <channel expression> [<post function>]\n");
        return 2;
    }
    std::string script;
    if (argc == 3) {
        script = tessaro::page_script(argv[1], argv[2]);
    } else {
        // The two entries the host evaluates, for the reply text and event in argv[1].
        script = tessaro::settle_script(argv[1]) + "\n" + tessaro::raise_script(argv[1]);
    }
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
