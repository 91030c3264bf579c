#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "BusFacts.h"
#include "DeviceList.h"
#include "InventorySchedule.h"
#include "PageCall.h"

namespace tessaro {

// The host's own commands. It never blocks: device_list runs as a detached task, and
// device_diagnostics answers from the latest inventory's report (waiting, without blocking and
// without starting one, for the inventory a device_list in flight gets); every other name is
// refused at once. device_list ignores its arguments, whatever they are.
class CommandBridge {
public:
    using ResourceFolder = std::function<std::optional<std::filesystem::path>()>;
    using Spawn = std::function<void(std::function<void()>)>;
    using ReadBus = std::function<std::optional<BusFacts>()>;

    // The schedule outlives every task the bridge spawns. Without a bus reader the diagnostics
    // say nothing of the bus.
    CommandBridge(ResourceFolder resource_folder, InventorySchedule& schedule, Spawn spawn, ReadBus read_bus = {});

    void handle(PageCall call, Resolver resolve) const;

private:
    ResourceFolder resource_folder_;
    InventorySchedule* schedule_;
    Spawn spawn_;
    ReadBus read_bus_;
};

// "command {} not found", the name inserted exactly as received.
std::string command_not_found(std::string_view name);

}  // namespace tessaro
