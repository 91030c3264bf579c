#include "CommandLine.h"

#include <string_view>

#include "SharedFacts.h"

namespace tessaro {
namespace {

constexpr std::string_view program_name = config::executable_name;

std::string with_hint(std::string text)
{
    return text + "; try '" + std::string(program_name) + " --help'";
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    bool list = false;
    for (const char* argument : arguments) {
        const std::string_view text = argument;
        if (text == "-h" || text == "--help") {
            help = true;
        } else if (text == "--version") {
            version = true;
        } else if (text == "--list") {
            list = true;
        } else if (text == "--json") {
            line.json = true;
        } else if (line.error.empty()) {
            line.error =
                with_hint(text.starts_with('-') && text != "-" ? "unknown option '" + std::string(text) + "'"
                                                               : "unexpected argument '" + std::string(text) + "'");
        }
    }
    if (line.error.empty() && line.json && !list && !help && !version) {
        line.error = with_hint("--json goes with --list");
    }
    if (!line.error.empty()) return line;
    if (help) {
        line.action = CommandLine::Action::help;
    } else if (version) {
        line.action = CommandLine::Action::version;
    } else if (list) {
        line.action = CommandLine::Action::list;
    }
    return line;
}

std::string version_text(const std::optional<FrontPanelLibrary>& library)
{
    std::string text = std::string(program_name) + " " + std::string(config::version) + "\n";
    if (!library) return text + "FrontPanel library: none loaded\n";
    return text + "FrontPanel library: " + library->path + ", " +
           (library->version ? "version " + *library->version : std::string("version not reported")) + "\n";
}

}  // namespace tessaro
