/*
 * Small helpers for noticing that a unit or a scenario file has changed: reading a USB vendor
 * number, comparing paths, and folding a run of events into one. A Burst is fed through note,
 * which returns the time to wait for. take_if_over then answers true once per run and readies the
 * Burst for the next.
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
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint16_t> usb_vendor(std::string_view id_vendor_id, std::string_view product,
                                        std::string_view id_vendor)
{
    if (auto vendor = hex_id(id_vendor_id)) return vendor;
    // Without a slash find gives npos and the whole text is tried; "1a2b/3c4d/100" gives 0x1a2b.
    if (auto vendor = hex_id(product.substr(0, product.find('/')))) return vendor;
    return hex_id(id_vendor);
}

bool touches_file(std::string_view event_path, std::string_view other_path, std::string_view scenario_path)
{
    const std::filesystem::path scenario = std::filesystem::path(scenario_path).lexically_normal();
    const auto same = [&](std::string_view path) {
        return !path.empty() && std::filesystem::path(path).lexically_normal() == scenario;
    };
    return same(event_path) || same(other_path);
}

Burst::Clock::time_point Burst::note(Clock::time_point now)
{
    if (!first_) first_ = now;
    // With a quiet time of 200 ms and a maximum of 1000 ms, events at 0 and 900 ms give 1000, not
    // 1100, so a steady stream cannot put the end off for ever.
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
