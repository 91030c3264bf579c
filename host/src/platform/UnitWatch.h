#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The platform-free half of watching for units that come and go: which USB devices are
// FrontPanel modules, which folders to watch for the simulator's scenario and which file events
// touch it, and the quiet time that turns a burst of events into one notification.
namespace tessaro {

// A module enumerates in steps (add, bind, its interfaces, a firmware re-enumeration) and an
// editor saves a file in several writes or by replacing it; 400 ms is well past the gaps
// seen within one plug-in or one save, yet short enough that the list follows the hand.
inline constexpr std::chrono::milliseconds unit_change_quiet{400};

// Events that never leave 400 ms of quiet (a module that keeps re-enumerating, a file rewritten
// in a loop) must not hold the list back for ever: a burst ends at the latest this long after
// its first event.
inline constexpr std::chrono::milliseconds unit_change_max_latency{2000};

// The vendor id of a USB device from what the platform tells about it: udev's ID_VENDOR_ID,
// the kernel's PRODUCT ("151f/24/100", still present on removal) or the sysfs idVendor
// attribute, taken in that order, each hexadecimal text. nullopt when none reads as one.
std::optional<std::uint16_t> usb_vendor(std::string_view id_vendor_id, std::string_view product,
                                        std::string_view id_vendor);

// Whether a file event on `event_path` (or on `other_path`, the new name of a rename) concerns
// the file `file`: the file itself, or a folder on the way to it, whose removal, creation or
// rename replaces the file.
bool touches_file(std::string_view event_path, std::string_view other_path, std::string_view file);

// The folders to watch so that each of `files` (absolute paths) is followed however it is
// replaced: its folder, for the file itself, and the folder above, for its folder being removed,
// made or renamed; while its folder is missing, the nearest folder above it that exists, to see
// it made. In order, without repeats. `is_folder` tells whether a path is an existing folder.
std::vector<std::string> folders_to_watch(const std::vector<std::string>& files,
                                          const std::function<bool(const std::string&)>& is_folder);

// Coalesces events: after the first event of a burst, the notification is due once no
// event has come for the quiet time, or once the maximum latency has passed since that first
// event, whichever comes first.
class Burst {
public:
    using Clock = std::chrono::steady_clock;

    Burst(std::chrono::milliseconds quiet, std::chrono::milliseconds max_latency)
        : quiet_(quiet), max_latency_(max_latency)
    {
    }

    // Notes an event; returns when the burst will be over if nothing else comes.
    Clock::time_point note(Clock::time_point now);

    // True exactly once per burst, at or after its end; false while it goes on or when none is.
    bool take_if_over(Clock::time_point now);

    // When the current burst ends; nullopt when none is going on.
    std::optional<Clock::time_point> due() const { return due_; }

private:
    std::chrono::milliseconds quiet_;
    std::chrono::milliseconds max_latency_;
    std::optional<Clock::time_point> first_;
    std::optional<Clock::time_point> due_;
};

}  // namespace tessaro
