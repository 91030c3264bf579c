/*
 * Runs inventories one after another on a single spawned runner and shares each result among those
 * who asked for it. Callers put rounds in a queue; a request for the same path joins a round that
 * has not begun enumerating, and otherwise gets a new one. The runner takes the front round,
 * settles, enumerates, stores the result and calls the waiting callbacks, until the queue is
 * empty. One mutex guards the shared state, and it is released before callbacks, listeners and the
 * spawn function are called.
 */
#include "InventorySchedule.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace tessaro {

InventorySchedule::InventorySchedule(std::chrono::nanoseconds settle, Enumerate enumerate, Spawn spawn,
                                     std::chrono::nanoseconds start_hold)
    : settle_(settle), start_hold_(start_hold), enumerate_(std::move(enumerate)), spawn_(std::move(spawn))
{
}

InventorySchedule::~InventorySchedule()
{
    std::unique_lock lock(mutex_);
    // The runner uses this object until it reports idle, so destruction waits for the queued
    // rounds too. Destroying the schedule from one of its own callbacks would wait for ever.
    idle_.wait(lock, [this] { return !running_; });
}

void InventorySchedule::start(const std::string& resource_path, bool admitted)
{
    // Set before the round is queued, so the runner cannot pass the admission wait first.
    if (!admitted) {
        const std::lock_guard lock(mutex_);
        admitted_ = false;
    }
    enqueue(resource_path, nullptr, true);
}

void InventorySchedule::admit()
{
    const std::lock_guard lock(mutex_);
    admitted_ = true;
    requested_.notify_all();
}

void InventorySchedule::request(const std::string& resource_path, Done done)
{
    enqueue(resource_path, std::move(done));
}

void InventorySchedule::listen(ProgressListener listener)
{
    const std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

#ifdef TESSARO_TEST_HOOKS
std::shared_ptr<const InventoryResult> InventorySchedule::latest() const
{
    const std::lock_guard lock(mutex_);
    return latest_;
}
#endif

void InventorySchedule::follow(Done done)
{
    std::shared_ptr<const InventoryResult> latest;
    {
        const std::lock_guard lock(mutex_);
        if (!rounds_.empty()) {
            // Joins the newest round without marking it requested: a follower neither ends the
            // start-up hold nor turns on progress.
            rounds_.back()->waiting.push_back(std::move(done));
            return;
        }
        latest = latest_;
    }
    // The result is null when no round has finished yet.
    done(latest);
}

void InventorySchedule::enqueue(const std::string& resource_path, Done done, bool hold)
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
            // Set only for a new round; a start that joins an existing one does not hold it back.
            round->held = hold;
            rounds_.push_back(round);
        }
        if (done) {
            round->waiting.push_back(std::move(done));
            round->requested = true;
            requested_.notify_all();
        }
        if (running_) return;
        // Claimed under the lock before spawning, so two callers at once cannot start two runners.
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
                // Finding the queue empty and giving up the runner's role happen under one lock; a
                // round queued in between would otherwise be left with no runner.
                running_ = false;
                idle_.notify_all();
                return;
            }
            // The round stays in the queue while it runs, so enqueue and follow can still find it.
            round = rounds_.front();
        }
        std::uint64_t number = 0;
        bool told = false;  // a request waits for it: its progress is told
        // Requests join until the wait is over; from then on they go to the next round.
        const auto settle = [this, &round, &number, &told] {
            std::this_thread::sleep_for(settle_);
            std::unique_lock lock(mutex_);
            if (round->held) {
                // A held round first waits for admission without limit, then at most start_hold_
                // for a request; one that came earlier ends the second wait at once.
                requested_.wait(lock, [this] { return admitted_; });
                requested_.wait_for(lock, start_hold_, [&round] { return round->requested; });
            }
            // Closes the round to new requests, in the same locked step that fixes its number and
            // whether its progress is told.
            round->enumerating = true;
            number = ++enumerated_;
            told = round->requested;
        };
        const auto observe = [this, &number, &told](const navro::Progress& progress) {
            if (!told) return;
            ProgressListener listener;
            {
                const std::lock_guard lock(mutex_);
                // Copied so that the listener runs without the mutex and may call back into the
                // schedule.
                listener = listener_;
            }
            if (listener) listener({number, progress});
        };
        auto result = std::make_shared<const InventoryResult>(
            InventoryResult{round->resource_path, enumerate_(round->resource_path, settle, observe)});

        std::vector<Done> waiting;
        {
            const std::lock_guard lock(mutex_);
            // Storing the result and removing the round in one step means follow finds either the
            // round or its result, never a gap between them.
            latest_ = result;
            waiting = std::move(round->waiting);
            rounds_.pop_front();
        }
        // A callback may ask for another inventory: running_ is still true, so the new round is
        // queued and this loop takes it up next.
        for (const Done& done : waiting) done(result);
    }
}

}  // namespace tessaro
