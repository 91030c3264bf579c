#pragma once

#include <functional>

namespace tessaro {

// Runs `task` detached on the worker pool, which is created on first use.
void spawn_task(std::function<void()> task);

// Lets tasks already running finish, drops those not yet started, and ends the pool.
void shut_down_task_pool();

}  // namespace tessaro
