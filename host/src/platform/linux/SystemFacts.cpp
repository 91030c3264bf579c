/*
 * Collects the facts about the machine from three sources: the compiler's target macros, uname and
 * the os-release file. current_system_facts puts them together and falls back from one source to
 * the next when a value is missing.
 */
#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "Platform.h"

namespace tessaro {

namespace {

// Tells what the program was built for, not what the kernel runs: a 32-bit x86 build on a 64-bit
// kernel gives "x86".
constexpr const char* build_arch()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__i386__)
    return "x86";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#elif defined(__powerpc64__)
    return "powerpc64";
#elif defined(__s390x__)
    return "s390x";
#else
    return "unknown";
#endif
}

// A file that cannot be opened reads as empty text, which callers take as absent.
std::string read_text(const char* path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string unquote(std::string_view value)
{
    // Two characters at least, so that a lone quote is not taken as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Backslashes escape only within double quotes: "a\"b" gives a"b, while single quotes
            // keep them.
            if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) ++i;
            out += value[i];
        }
        return out;
    }
    return std::string(value);
}

}  // namespace

std::string os_release_value(std::string_view os_release, std::string_view key)
{
    while (!os_release.empty()) {
        const std::size_t end = os_release.find('\n');
        std::string_view line = os_release.substr(0, end);
        os_release = end == std::string_view::npos ? std::string_view() : os_release.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The "=" must follow at once, so the key VERSION does not match a VERSION_ID line.
        if (line.starts_with(key) && line.substr(key.size()).starts_with('=')) {
            return unquote(line.substr(key.size() + 1));
        }
    }
    return {};
}

SystemFacts current_system_facts()
{
    SystemFacts facts;
    facts.arch = build_arch();
    facts.platform = "linux";

    utsname names{};
    const bool have_uname = uname(&names) == 0;
    facts.os_type = have_uname ? names.sysname : "Linux";

    std::string release = read_text("/etc/os-release");
    if (release.empty()) release = read_text("/usr/lib/os-release");
    facts.os_version = os_release_value(release, "VERSION_ID");
    // Rolling distributions carry no VERSION_ID; the kernel's release is the next best number.
    if (facts.os_version.empty() && have_uname) facts.os_version = names.release;

    facts.temp_dir = temporary_folder();
    return facts;
}

}  // namespace tessaro
