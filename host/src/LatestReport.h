#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessaro {

// The diagnostics of the latest finished inventory, in memory only. A request that comes while
// inventories run waits for the report they will give, without starting one of its own.
class LatestReport {
public:
    using Receiver = std::function<void(const nlohmann::json&)>;

    // An inventory starts; its report follows through publish.
    void begin();

    // The inventory begun last to finish ended with this report. Once none runs, waiting
    // receivers get it, on this thread.
    void publish(nlohmann::json report);

    // The latest report (null before the first inventory), now when no inventory runs, else
    // once they have all ended.
    void when_ready(Receiver receiver);

private:
    std::mutex mutex_;
    int running_ = 0;
    nlohmann::json latest_ = nullptr;
    std::vector<Receiver> waiting_;
};

}  // namespace tessaro
