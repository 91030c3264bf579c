/*
 * Counts running inventories and holds receivers back until the count is zero again, so a begin()
 * without its publish() leaves them waiting.
 */
#include "LatestReport.h"

namespace tessaro {

void LatestReport::begin()
{
    const std::lock_guard lock(mutex_);
    ++running_;
}

void LatestReport::publish(nlohmann::json report)
{
    std::vector<Receiver> ready;
    nlohmann::json latest;
    {
        const std::lock_guard lock(mutex_);
        latest_ = std::move(report);
        if (running_ > 0) --running_;
        // With two running, the first publish only stores its report; the second brings the count
        // to 0 and delivers its own.
        if (running_ > 0) return;
        ready.swap(waiting_);
        latest = latest_;
    }
    // Outside the lock: a receiver may ask again.
    for (const Receiver& receiver : ready) receiver(latest);
}

void LatestReport::when_ready(Receiver receiver)
{
    nlohmann::json latest;
    {
        const std::lock_guard lock(mutex_);
        if (running_ > 0) {
            waiting_.push_back(std::move(receiver));
            return;
        }
        latest = latest_;
    }
    receiver(latest);
}

}  // namespace tessaro
