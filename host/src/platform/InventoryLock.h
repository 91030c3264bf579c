#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessaro {

// Where the inventory lock is: the machine's, shared by every process of every user, or the
// build folder's own, which a program run from its build folder takes (its tests run many at
// once, beside other build folders and the installed program).
struct InventoryLockPlace {
    std::string name;  // a file's path, an object's name
    bool build_folder = false;

    bool operator==(const InventoryLockPlace&) const = default;
};

// The machine's lock. Linux: /run/lock/fenwir-tessaro-inventory.lock, made by the package.
InventoryLockPlace machine_inventory_lock();

// What came of taking the lock; `problem` names the place and says why when it was not taken.
struct InventoryLockOutcome {
    enum class State { taken, refused, timed_out };
    InventoryLockPlace place;
    State state = State::taken;
    std::string problem;
    bool missing = false;  // refused because nothing is at the place

    bool operator==(const InventoryLockOutcome&) const = default;
};

// Held while an inventory enumerates and brings up modules: two inventories at once would open
// the same module twice. Constructing waits while another holder has it, for `timeout` at most
// (none: for ever), and calls `waiting` once when the wait has lasted about a second. A place
// that is not what it should be is refused, never replaced by another or by no lock (Linux: a
// plain file with one name, owned by root or by the owner of its folder, writable by no one
// else, opened read-only and never made). The destructor lets the next in.
class InventoryLock {
public:
    InventoryLock(const InventoryLockPlace& place, std::optional<std::chrono::milliseconds> timeout,
                  const std::function<void()>& waiting = {});
    ~InventoryLock();
    InventoryLock(const InventoryLock&) = delete;
    InventoryLock& operator=(const InventoryLock&) = delete;

    const InventoryLockOutcome& outcome() const { return outcome_; }
    bool held() const { return outcome_.state == InventoryLockOutcome::State::taken; }

private:
    std::intptr_t handle_ = -1;
    InventoryLockOutcome outcome_;
};

}  // namespace tessaro
