/*
 * Reads the program's arguments into a CommandLine and builds the texts that --help and --version
 * print. Parsing has no output of its own: a problem becomes one line in the error field, which
 * the caller has to look at before the action. The help text is put together from the option table
 * and the shared exit-status table, with a few phrases chosen per platform at compile time. The
 * parser does not read the option table, so a new option needs both a row there and a branch in
 * parse_command_line.
 */
#include "CommandLine.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "SharedFacts.h"
#ifdef _WIN32
#include "navro/FpgaFileName.h"
#endif

namespace tessaro {
namespace {

constexpr std::string_view program_name = config::executable_name;

// What --help says of the program around its tables: only what this system has.
#ifdef _WIN32
constexpr std::string_view usage_summary =
    "Lists the attached NAVRO units in the console. Started from Explorer, it lists them as --list does\n"
    "and waits for Enter.\n";
constexpr std::string_view no_window_meaning = "started from a console without an option";
constexpr std::string_view list_text = "list the units on standard output";
const std::string installation_meaning =
    "the installation cannot look for units: " + std::string(config::frontpanel_file_name) + " or resources\\" +
    std::string(navro::fpga_file_name) + " missing or unusable";
const std::string usage_closing = "The program uses the files beside it: " + std::string(config::frontpanel_file_name) +
                                  ", the FrontPanel library, and\nresources\\" + std::string(navro::fpga_file_name) +
                                  ", NAVRO's FPGA file. README.txt says how to put them in place.";
#else
constexpr std::string_view usage_summary =
    "Lists the attached NAVRO units: in a window, or with --list in the terminal.\n";
constexpr std::string_view no_window_meaning = "the window could not start";
constexpr std::string_view list_text = "list the units on standard output, without a window";
// The status serves as the index here, so its row has to stand at that position in the table.
constexpr std::string_view installation_meaning = exit_statuses[exit_installation].meaning;
const std::string usage_closing = "See " + std::string(program_name) + "(1).";
#endif

std::string with_hint(std::string text)
{
    return text + "; try '" + std::string(program_name) + " --help'";
}

// A wait in seconds, whole or decimal, up to a day; none when `text` is not one.
std::optional<std::chrono::milliseconds> seconds(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The fixed format stops at an exponent, so "1e3" fails the end check. The negated comparison
    // also turns away "nan", which from_chars accepts and which a plain value < 0 would let
    // through. "1.5" becomes 1500 ms and "0" stays a valid wait of no length.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= 0) || value > 86400) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(std::llround(value * 1000));
}

struct Option {
    std::string_view names;
    std::string_view text;
};

// One row per option, as --help shows them.
constexpr std::array<Option, 6> options = {{
    {"--list", list_text},
    {"--json", "with --list: one JSON document instead of the table"},
    {"--timeout SECONDS", "with --list: wait at most this long for another inventory to end"},
    {"-h, --help", "show this help and end"},
    {"--version", "show the version, the FrontPanel library and the inventory lock, and end"},
    {"--", "end of the options"},
}};

// `text` in lines of at most `width` columns, each after `indent` spaces but the first.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width)
{
    std::string out;
    std::size_t column = indent;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The 1 is the space before the word. With a width of 79 and 70 columns used, a word of 8
        // still fits and one of 9 starts a new line. A word too long for any line is kept whole,
        // since nothing is broken while the line is still empty.
        if (column > indent && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out;
}

}  // namespace

// Goes through the arguments once, gathering flags, and settles the action only after the loop, so
// the order of the options does not matter. Parsing continues after a problem, but the result then
// carries the error and the default action.
CommandLine parse_command_line(std::span<const char* const> arguments)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    bool list = false;
    bool options_ended = false;
    const auto refuse = [&line](std::string text) {
        // Only the first problem is kept, so the user is told of the leftmost one.
        if (line.error.empty()) line.error = with_hint(std::move(text));
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view text = arguments[i];
        // No positional arguments exist, so whatever follows "--" is refused, even a known
        // option's name. A lone "-" counts as an argument too, not as an option.
        if (options_ended || !text.starts_with('-') || text == "-") {
            refuse("unexpected argument '" + std::string(text) + "'");
        } else if (text == "--") {
            options_ended = true;
        } else if (text == "-h" || text == "--help") {
            help = true;
        } else if (text == "--version") {
            version = true;
        } else if (text == "--list") {
            list = true;
        } else if (text == "--json") {
            line.json = true;
        } else if (text == "--timeout" || text.starts_with("--timeout=")) {
            std::string_view value;
            if (text != "--timeout") {
                value = text.substr(std::string_view("--timeout=").size());
            } else if (i + 1 < arguments.size()) {
                // The next argument is consumed whatever it looks like: "--timeout --list"
                // complains of "--list" as a number and does not list.
                value = arguments[++i];
            } else {
                refuse("--timeout needs a number of seconds");
                continue;
            }
            // A repeated --timeout replaces the earlier value. With "--timeout=" the value is
            // empty, which seconds refuses like other text that is no number.
            line.timeout = seconds(value);
            if (!line.timeout) refuse("--timeout takes seconds from 0 to 86400, not '" + std::string(value) + "'");
        } else {
            refuse("unknown option '" + std::string(text) + "'");
        }
    }
    // Checked after the loop because --list may come after the options that need it. Beside --help
    // or --version the two are accepted and have no effect.
    if (!list && !help && !version) {
        if (line.json) refuse("--json goes with --list");
        if (line.timeout) refuse("--timeout goes with --list");
    }
    if (!line.error.empty()) return line;
    // Help wins over version, and version over list, when several are given.
    if (help) {
        line.action = CommandLine::Action::help;
    } else if (version) {
        line.action = CommandLine::Action::version;
    } else if (list) {
        line.action = CommandLine::Action::list;
    }
    return line;
}

std::string usage_text()
{
    const std::string name(program_name);
    std::string text =
        "Usage: " + name + " [--list [--json] [--timeout SECONDS]]\n" + std::string(usage_summary) + "\n";
    // The texts start in column 22, after 2 spaces and the padded names: "--timeout SECONDS" has
    // 17 characters and gets 3 spaces. Names longer than 20 characters would make the unsigned
    // subtraction wrap round.
    constexpr std::size_t column = 22;
    for (const Option& option : options) {
        text += "  " + std::string(option.names) + std::string(column - 2 - option.names.size(), ' ') +
                wrapped(option.text, column, 79) + "\n";
    }
    text += "\nExit status:\n";
    for (const ExitStatus& status : exit_statuses) {
        const std::string number = std::to_string(status.status);
        // These two statuses mean different things per platform, so their wording comes from the
        // constants above; the others use the shared table's.
        const std::string_view meaning = status.status == exit_no_window      ? no_window_meaning
                                         : status.status == exit_installation ? installation_meaning
                                                                              : status.meaning;
        // Two spaces and a field of 6 make the indent of 8 handed to wrapped, so continued lines
        // stand under the first.
        text += "  " + number + std::string(6 - number.size(), ' ') + wrapped(meaning, 8, 79) + "\n";
    }
    return text + "\n" + std::string(usage_closing) + "\n";
}

std::string version_text(const std::optional<FrontPanelLibrary>& library, const InventoryLockPlace& lock)
{
    std::string text = std::string(program_name) + " " + std::string(config::version) + "\n";
    if (!library) {
        text += "FrontPanel library: none loaded\n";
    } else {
        text += "FrontPanel library: " + library->path + ", " +
                (library->version ? "version " + *library->version : std::string("version not reported")) + "\n";
    }
    return text + "Inventory lock: " + lock.name +
           (lock.build_folder ? " (this build folder's own; an installed program takes the machine's)" : "") + "\n";
}

}  // namespace tessaro
