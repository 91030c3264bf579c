#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "SharedFacts.h"

namespace tessaro {

// The machine's lock file, which the package makes (root's, 0644) at install and at every boot.
inline const std::string machine_lock_file = "/run/lock/" + std::string(config::inventory_lock_name) + ".lock";

// Opens `file` read-only for flock, never making it. Opens only what can be trusted to be the
// lock every user shares: a plain file with one name (no symbolic link, FIFO, folder or hard
// link another user planted), owned by root or by the owner of its folder (so no other user can
// remove or replace it), writable by no one else. Returns the descriptor, or -1 with `error`
// naming the file and telling why; errno is then ENOENT when nothing is there, EPERM when what is
// there is refused.
int open_lock_file(const std::filesystem::path& file, std::string& error);

enum class LockWait { taken, timed_out, failed };

// Takes an exclusive flock on `fd`, waiting while another holds it: for `timeout` at most (none:
// for ever), calling `waiting` once when about a second has passed. `error` tells a failure.
LockWait lock_exclusively(int fd, std::optional<std::chrono::milliseconds> timeout,
                          const std::function<void()>& waiting, std::string& error);

}  // namespace tessaro
