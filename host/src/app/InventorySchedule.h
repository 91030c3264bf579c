#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "navro/NAVROInfo.h"

namespace tessaro {

using Records = std::vector<navro::NAVROInfo>;

// Runs inventories one after another, never two at once (two would open the same module
// twice), and lets requests share them. An inventory waits `settle` before it enumerates; a
// request that comes during that wait joins it, one that comes later waits for the next
// inventory, shared by everyone who comes meanwhile. So no request is answered from an
// enumeration that began before it came, and none waits for more than about two inventories
// however many there are.
class InventorySchedule {
public:
    // Brings up the modules of the folder: runs `settle`, then enumerates. Lets nothing escape.
    using Enumerate = std::function<Records(const std::string& resource_path, const std::function<void()>& settle)>;
    using Spawn = std::function<void(std::function<void()>)>;
    // Gets the records; called once, on the thread that ran the inventory.
    using Done = std::function<void(std::shared_ptr<const Records>)>;

    InventorySchedule(std::chrono::nanoseconds settle, Enumerate enumerate, Spawn spawn);
    // Waits for the inventory under way, if any: it uses this object.
    ~InventorySchedule();
    InventorySchedule(const InventorySchedule&) = delete;
    InventorySchedule& operator=(const InventorySchedule&) = delete;

    // Starts an inventory nobody waits for yet, unless one is still to enumerate.
    void start(const std::string& resource_path);
    // Calls `done` with the records of an inventory whose enumeration begins after this call.
    void request(const std::string& resource_path, Done done);
    // The records of the latest inventory that ended; null before the first.
    std::shared_ptr<const Records> latest() const;

private:
    struct Round {
        std::string resource_path;
        bool enumerating = false;
        std::vector<Done> waiting;
    };

    // Adds `done` to a round of the folder that has not begun to enumerate, or to a new one.
    void enqueue(const std::string& resource_path, Done done);
    // On a worker: the rounds in order until none is left.
    void run();

    const std::chrono::nanoseconds settle_;
    const Enumerate enumerate_;
    const Spawn spawn_;

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Round>> rounds_;  // the front one is under way
    bool running_ = false;
    std::shared_ptr<const Records> latest_;
};

}  // namespace tessaro
