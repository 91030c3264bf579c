#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "BusFacts.h"
#include "DeviceList.h"
#include "LatestReport.h"
#include "PageCall.h"

namespace tessaro {

// The host's own commands. It never blocks: device_list runs as a detached task, and
// device_diagnostics answers from the latest inventory's report (waiting, without blocking,
// for one in flight); every other name is refused at once.
class CommandBridge {
public:
    using ResourceFolder = std::function<std::optional<std::filesystem::path>()>;
    using Spawn = std::function<void(std::function<void()>)>;
    using ReadBus = std::function<std::optional<BusFacts>()>;

    // Without a bus reader the diagnostics say nothing of the bus.
    CommandBridge(ResourceFolder resource_folder, Inventory inventory, Spawn spawn, ReadBus read_bus = {});

    void handle(PageCall call, Resolver resolve) const;

private:
    ResourceFolder resource_folder_;
    Inventory inventory_;
    Spawn spawn_;
    ReadBus read_bus_;
    std::shared_ptr<LatestReport> latest_ = std::make_shared<LatestReport>();
};

// "command {} not found", the name inserted exactly as received.
std::string command_not_found(std::string_view name);

}  // namespace tessaro
