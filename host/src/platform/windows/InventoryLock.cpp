#include "InventoryLock.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "ErrorLine.h"
#include "SharedFacts.h"
#include "WideText.h"

namespace tessaro {
namespace {

// In the Global namespace: one object for every session on the machine, services included.
const std::string mutex_name = "Global\\" + std::string(config::inventory_lock_name);

// The mutex, created if need be so that every user may take it, or the one another user made.
HANDLE open_mutex(std::string& reason)
{
    const std::wstring name = wide_from_utf8(mutex_name);
    // A null access list: the first user to create it must not lock the others out.
    SECURITY_DESCRIPTOR descriptor{};
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
    if (HANDLE mutex = CreateMutexW(&attributes, FALSE, name.c_str())) return mutex;
    const DWORD created = GetLastError();
    // Made by a user who left it less open: waiting on it and releasing it is all this needs.
    if (HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str())) return mutex;
    reason = std::string(mutex_name) + ": creating it failed with error " + std::to_string(created) +
             ", opening it with error " + std::to_string(GetLastError());
    return nullptr;
}

}  // namespace

InventoryLockPlace machine_inventory_lock()
{
    return {mutex_name, false};
}

InventoryLock::InventoryLock(const InventoryLockPlace& place, std::optional<std::chrono::milliseconds> timeout,
                             const std::function<void()>& waiting)
{
    using State = InventoryLockOutcome::State;
    outcome_.place = place;
    std::string reason;
    HANDLE mutex = open_mutex(reason);
    if (!mutex) {
        outcome_.state = State::refused;
        outcome_.problem = reason;
        return;
    }
    const DWORD limit = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
    // A first wait of a second at most, then the word that this one waits, then the rest.
    const DWORD first = std::min<DWORD>(limit, 1000);
    DWORD waited = WaitForSingleObject(mutex, first);
    if (waited == WAIT_TIMEOUT && limit > first) {
        if (waiting) waiting();
        waited = WaitForSingleObject(mutex, limit == INFINITE ? INFINITE : limit - first);
    }
    // Abandoned: its last holder ended without releasing it; the modules are ours now.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        handle_ = reinterpret_cast<std::intptr_t>(mutex);
        return;
    }
    outcome_.state = waited == WAIT_TIMEOUT ? State::timed_out : State::refused;
    outcome_.problem = std::string(mutex_name) +
                       (waited == WAIT_TIMEOUT ? ": still held by another inventory"
                                               : ": waiting failed with error " + std::to_string(GetLastError()));
    CloseHandle(mutex);
}

InventoryLock::~InventoryLock()
{
    // A mutex is released by the thread that holds it: the inventory takes and drops its lock on
    // the one thread it runs on.
    if (handle_ != -1) {
        const auto mutex = reinterpret_cast<HANDLE>(handle_);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

}  // namespace tessaro
