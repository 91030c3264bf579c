#pragma once

#include <functional>

namespace tessaro {

// Runs `task` detached on the worker pool, which is created on first use.
void spawn_task(std::function<void()> task);

#ifdef TESSARO_TEST_HOOKS
// Lets tasks already running finish, drops those not yet started, and ends the pool. The
// program never does: it ends without waiting for its workers.
void shut_down_task_pool();
#endif

}  // namespace tessaro
