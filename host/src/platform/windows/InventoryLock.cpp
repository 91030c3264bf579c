#include "InventoryLock.h"

#include <windows.h>

#include <cstdio>
#include <mutex>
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

InventoryLock::InventoryLock()
{
    std::string reason;
    if (HANDLE mutex = open_mutex(reason)) {
        // Abandoned: its last holder ended without releasing it; the modules are ours now.
        const DWORD waited = WaitForSingleObject(mutex, INFINITE);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            handle_ = reinterpret_cast<std::intptr_t>(mutex);
            place_ = mutex_name;
            return;
        }
        reason = std::string(mutex_name) + ": waiting failed with error " + std::to_string(GetLastError());
        CloseHandle(mutex);
    }
    static std::once_flag told;
    std::call_once(told,
                   [&reason] { write_error_line("no inventory lock could be taken, going on without it: " + reason); });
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
