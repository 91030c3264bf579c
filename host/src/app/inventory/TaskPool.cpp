#include "TaskPool.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <memory>
#include <mutex>

namespace tessaro {

namespace {

// Tasks block for seconds on unit bring-up, so the pool is sized for waiting, not for the
// number of cores: a short command must not queue behind long ones.
constexpr std::size_t worker_threads = 8;

std::mutex pool_mutex;
std::unique_ptr<asio::thread_pool> pool;

}  // namespace

void spawn_task(std::function<void()> task)
{
    const std::lock_guard lock(pool_mutex);
    if (!pool) pool = std::make_unique<asio::thread_pool>(worker_threads);
    asio::post(*pool, std::move(task));
}

#ifdef TESSARO_TEST_HOOKS
void shut_down_task_pool()
{
    std::unique_ptr<asio::thread_pool> ending;
    {
        const std::lock_guard lock(pool_mutex);
        ending = std::move(pool);
    }
    if (!ending) return;
    ending->stop();
    ending->join();
}
#endif

}  // namespace tessaro
