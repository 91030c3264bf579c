/*
 * Merges USB and scenario-file events into one notification per burst, using a single GLib
 * timeout. An event is noted in the burst and arms the timer if none runs; on_quiet then notifies
 * or waits again.
 */
#include "UnitEvents.h"

#include <algorithm>

namespace tessaro::gtk {

UnitEvents::UnitEvents(const std::string& scenario_file, std::chrono::milliseconds quiet, std::function<void()> notify)
    : notify_(std::move(notify)), burst_(quiet, unit_change_max_latency), usb_([this] { event(); })
{
    if (!scenario_file.empty()) {
        scenario_ = std::make_unique<linux_events::ScenarioWatch>(scenario_file, [this] { event(); });
    }
}

UnitEvents::~UnitEvents()
{
    // The pending timeout holds a bare pointer to this object.
    if (timer_ != 0) g_source_remove(timer_);
}

void UnitEvents::event()
{
    const auto due = burst_.note(Burst::Clock::now());
    if (timer_ == 0) arm(due);
}

void UnitEvents::arm(Burst::Clock::time_point due)
{
    // Rounded up so as not to wake early: 1.2 ms left waits 2 ms, and a time already past waits 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Burst::Clock::now());
    timer_ =
        g_timeout_add(static_cast<guint>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)), on_quiet, this);
}

gboolean UnitEvents::on_quiet(gpointer self)
{
    auto* events = static_cast<UnitEvents*>(self);
    // Cleared first, so that arm or a new event can set the next timer.
    events->timer_ = 0;
    if (events->burst_.take_if_over(Burst::Clock::now())) {
        events->notify_();
    } else if (const auto due = events->burst_.due()) {
        // More came during the wait: wait out the rest of the quiet time, or up to the latest.
        events->arm(*due);
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tessaro::gtk
