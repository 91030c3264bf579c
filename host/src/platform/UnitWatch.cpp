/*
 * Turns raw device and file events into three decisions: which vendor a device has, whether a path
 * matters, and when to notify. The path functions work on the text of paths alone; only the
 * caller's is_folder looks at real folders. Burst keeps state between calls: note moves the
 * deadline and take_if_over clears it, both going by the time the caller passes in.
 */
#include "UnitWatch.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace tessaro {

namespace {

std::optional<std::uint16_t> hex_id(std::string_view text)
{
    std::uint16_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
    // The whole text must be hexadecimal and fit 16 bits: "151f" gives 0x151f, while "0x151f"
    // stops at the x and "1151f" overflows, so both give nullopt.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint16_t> usb_vendor(std::string_view id_vendor_id, std::string_view product,
                                        std::string_view id_vendor)
{
    if (auto vendor = hex_id(id_vendor_id)) return vendor;
    if (auto vendor = hex_id(product.substr(0, product.find('/')))) return vendor;
    return hex_id(id_vendor);
}

bool touches_file(std::string_view event_path, std::string_view other_path, std::string_view file)
{
    const std::filesystem::path target = std::filesystem::path(file).lexically_normal();
    const auto on_the_way = [&](std::string_view path) {
        if (path.empty()) return false;
        std::filesystem::path event = std::filesystem::path(path).lexically_normal();
        if (!event.has_filename()) event = event.parent_path();  // a folder written with a trailing '/'
        // The event's path is the file or one of the folders above it, part by part.
        const auto [stop, ignored] = std::mismatch(event.begin(), event.end(), target.begin(), target.end());
        // Running out of event parts first is a match: /a/b touches /a/b/c.json, but /a/bx does
        // not, since parts are compared whole.
        return stop == event.end();
    };
    return on_the_way(event_path) || on_the_way(other_path);
}

std::vector<std::string> folders_to_watch(const std::vector<std::string>& files,
                                          const std::function<bool(const std::string&)>& is_folder)
{
    std::vector<std::string> folders;
    const auto add = [&](const std::filesystem::path& folder) {
        const std::string text = folder.string();
        if (std::find(folders.begin(), folders.end(), text) == folders.end()) folders.push_back(text);
    };
    for (const std::string& file : files) {
        const std::filesystem::path folder = std::filesystem::path(file).lexically_normal().parent_path();
        if (is_folder(folder.string())) {
            add(folder);
            if (folder.has_relative_path()) add(folder.parent_path());
            continue;
        }
        std::filesystem::path above = folder;
        while (above.has_relative_path() && !is_folder(above.string())) above = above.parent_path();
        if (is_folder(above.string())) add(above);
    }
    return folders;
}

Burst::Clock::time_point Burst::note(Clock::time_point now)
{
    if (!first_) first_ = now;
    // With 400 ms of quiet and 2000 ms of latency, events at 0 and 300 ms give 700; a later one at
    // 1900 in the same burst gives 2000, not 2300.
    due_ = std::min(now + quiet_, *first_ + max_latency_);
    return *due_;
}

bool Burst::take_if_over(Clock::time_point now)
{
    if (!due_ || now < *due_) return false;
    due_.reset();
    first_.reset();
    return true;
}

}  // namespace tessaro
