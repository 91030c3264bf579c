/*
 * Queues inventories as rounds and runs them on one worker at a time. A call to start or request
 * joins a round of the same folder that is not yet enumerating, or appends one, and spawns run if
 * no worker is active. The worker takes rounds from the front, stores each result in latest_ and
 * then calls the round's callbacks. The mutex guards the queue, its rounds, running_ and latest_,
 * and is free during the wait, the enumeration and the callbacks.
 */
#include "InventorySchedule.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace tessaro {

InventorySchedule::InventorySchedule(std::chrono::nanoseconds settle, Enumerate enumerate, Spawn spawn)
    : settle_(settle), enumerate_(std::move(enumerate)), spawn_(std::move(spawn))
{
}

InventorySchedule::~InventorySchedule()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_; });
}

void InventorySchedule::start(const std::string& resource_path)
{
    enqueue(resource_path, nullptr);
}

void InventorySchedule::request(const std::string& resource_path, Done done)
{
    enqueue(resource_path, std::move(done));
}

std::shared_ptr<const Records> InventorySchedule::latest() const
{
    const std::lock_guard lock(mutex_);
    return latest_;
}

void InventorySchedule::enqueue(const std::string& resource_path, Done done)
{
    {
        const std::lock_guard lock(mutex_);
        const auto open = std::find_if(rounds_.begin(), rounds_.end(), [&](const auto& round) {
            return !round->enumerating && round->resource_path == resource_path;
        });
        std::shared_ptr<Round> round;
        if (open != rounds_.end()) {
            round = *open;
        } else {
            round = std::make_shared<Round>();
            round->resource_path = resource_path;
            rounds_.push_back(round);
        }
        if (done) round->waiting.push_back(std::move(done));
        // The active worker will reach this round: it clears running_ only under this mutex, after
        // finding the queue empty.
        if (running_) return;
        running_ = true;
    }
    spawn_([this] { run(); });
}

void InventorySchedule::run()
{
    for (;;) {
        std::shared_ptr<Round> round;
        {
            const std::lock_guard lock(mutex_);
            if (rounds_.empty()) {
                running_ = false;
                // Notified under the mutex, so the destructor cannot finish while idle_ is still
                // in use here.
                idle_.notify_all();
                return;
            }
            round = rounds_.front();
        }
        // Requests join until the wait is over; from then on they go to the next round.
        const auto settle = [this, &round] {
            std::this_thread::sleep_for(settle_);
            const std::lock_guard lock(mutex_);
            round->enumerating = true;
        };
        auto records = std::make_shared<const Records>(enumerate_(round->resource_path, settle));

        std::vector<Done> waiting;
        {
            const std::lock_guard lock(mutex_);
            latest_ = records;
            waiting = std::move(round->waiting);
            rounds_.pop_front();
        }
        // Called without the mutex, so a callback may itself call request or latest without
        // deadlock.
        for (const Done& done : waiting) done(records);
    }
}

}  // namespace tessaro
