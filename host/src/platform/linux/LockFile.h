#pragma once

#include <filesystem>
#include <string>

#include "SharedFacts.h"

namespace tessaro {

// The lock file every user's processes share, in the order tried: /run/lock exists for every
// user, session or not, world-writable and sticky; /tmp where it is missing.
inline const std::string lock_file_name = std::string(config::inventory_lock_name) + ".lock";
inline constexpr const char* lock_folders[] = {"/run/lock", "/tmp"};

// Opens `file` read-only for flock, creating it readable by every user when it is missing.
// Follows no symbolic link, opens nothing but a plain file with one name (not a FIFO or a hard
// link another user planted). Opens an existing file without O_CREAT first: in a sticky folder
// with fs.protected_regular, O_CREAT on another user's file fails even where opening it would
// not. Returns the descriptor, or -1 with `error` telling why.
int open_lock_file(const std::filesystem::path& file, std::string& error);

// Waits for an exclusive flock on `fd`, through interruptions. False with `error` on failure.
bool lock_exclusively(int fd, std::string& error);

}  // namespace tessaro
