#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "navro/NAVROInfo.h"
#include "navro/report.h"

namespace tessaro {

// A module of an inventory begins to come up. Inventories count up from 1 in the order they
// begin to enumerate, so that a listener can tell a late word of an older one from the newest.
struct InventoryProgress {
    std::uint64_t inventory = 0;
    navro::Progress progress;

    bool operator==(const InventoryProgress&) const = default;
};

// One finished inventory: the folder it read the FPGA file from and what it found.
struct InventoryResult {
    std::string resource_path;
    navro::InventoryReport report;
};

// Runs inventories one after another, never two at once (two would open the same module
// twice), and lets requests share them. An inventory waits `settle` before it enumerates; a
// request that comes during that wait joins it, one that comes later waits for the next
// inventory, shared by everyone who comes meanwhile. So no request is answered from an
// enumeration that began before it came, and none waits for more than about two inventories
// however many there are.
//
// The inventory begun at start-up waits on past its settle time until the first request comes
// (for `start_hold` at most): the page asks once it has loaded, and should not then wait for a
// whole inventory more because the window took longer than the settle time to come up.
class InventorySchedule {
public:
    // Brings up the modules of the folder: runs `settle`, then enumerates, telling `observer` as
    // each module's bring-up begins. Lets nothing escape.
    using Enumerate =
        std::function<navro::InventoryReport(const std::string& resource_path, const std::function<void()>& settle,
                                             const navro::ProgressObserver& observer)>;
    using Spawn = std::function<void(std::function<void()>)>;
    // Gets the result; called once, on the thread that ran the inventory (or, for follow, maybe
    // on the caller's).
    using Done = std::function<void(std::shared_ptr<const InventoryResult>)>;
    // Hears each module begin to come up, on the thread that runs the inventory.
    using ProgressListener = std::function<void(const InventoryProgress&)>;

    InventorySchedule(std::chrono::nanoseconds settle, Enumerate enumerate, Spawn spawn,
                      std::chrono::nanoseconds start_hold = std::chrono::seconds(4));
    // Waits for the inventory under way, if any: it uses this object.
    ~InventorySchedule();
    InventorySchedule(const InventorySchedule&) = delete;
    InventorySchedule& operator=(const InventorySchedule&) = delete;

    // Starts an inventory nobody waits for yet, unless one is still to enumerate; it holds its
    // enumeration for the first request. Not `admitted`, it also holds it until admit(): a
    // program that may yet turn out to be a second start begins the wait, not the enumeration.
    void start(const std::string& resource_path, bool admitted = true);
    // Lets the start-up inventory begun not admitted enumerate.
    void admit();
    // Calls `done` with the result of an inventory whose enumeration begins after this call.
    void request(const std::string& resource_path, Done done);
    // From now on tells `listener` of the modules of every inventory that a request waits for as
    // it begins to enumerate; one that nobody asked for (the start-up one, its hold run out)
    // keeps quiet, as no one waits for its list. An empty listener stops it.
    void listen(ProgressListener listener);
#ifdef TESSARO_TEST_HOOKS
    // The result of the latest inventory that ended; null before the first.
    std::shared_ptr<const InventoryResult> latest() const;
#endif
    // Calls `done` with the result of the last inventory pending or under way, starting none;
    // with the latest one's (null before the first) at once when there is none.
    void follow(Done done);

private:
    struct Round {
        std::string resource_path;
        bool enumerating = false;
        bool held = false;       // begun at start-up: enumerates once a request has come
        bool requested = false;  // a request (not only followers) waits for it
        std::vector<Done> waiting;
    };

    // Adds `done` to a round of the folder that has not begun to enumerate, or to a new one.
    void enqueue(const std::string& resource_path, Done done, bool hold = false);
    // On a worker: the rounds in order until none is left.
    void run();

    const std::chrono::nanoseconds settle_;
    const std::chrono::nanoseconds start_hold_;
    const Enumerate enumerate_;
    const Spawn spawn_;

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::condition_variable requested_;
    std::deque<std::shared_ptr<Round>> rounds_;  // the front one is under way
    bool running_ = false;
    bool admitted_ = true;
    std::shared_ptr<const InventoryResult> latest_;
    std::uint64_t enumerated_ = 0;  // inventories begun to enumerate
    ProgressListener listener_;
};

}  // namespace tessaro
