#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

// Held while an inventory enumerates and brings up modules, across every process of every user
// on this machine, with or without a login session: two inventories at once would open the same
// module twice. Constructing waits while another holder has it; the destructor lets the next in.
// Where no lock can be had at all, it holds nothing and says so once on standard error: the
// inventory goes on.
class InventoryLock {
public:
    InventoryLock();
    ~InventoryLock();
    InventoryLock(const InventoryLock&) = delete;
    InventoryLock& operator=(const InventoryLock&) = delete;

    // The lock's name in the system (a file's path, an object's name); empty when none is held.
    const std::string& place() const { return place_; }

private:
    std::intptr_t handle_ = -1;
    std::string place_;
};

}  // namespace tessaro
