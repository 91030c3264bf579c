#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "BusFacts.h"
#include "DeviceList.h"
#include "InventorySchedule.h"
#include "PageCalls.h"

namespace tessaro {

// The host's commands on the units. Neither blocks: device_list runs as a detached task, and
// device_diagnostics answers from the latest inventory's report (waiting, without blocking and
// without starting one, for the inventory a device_list in flight gets). Both ignore their
// arguments, whatever they are.
class CommandBridge {
public:
    using ResourceFolder = std::function<std::optional<std::filesystem::path>()>;
    using Spawn = std::function<void(std::function<void()>)>;
    using ReadBus = std::function<std::optional<BusFacts>()>;

    // The schedule outlives every task the bridge spawns. Without a bus reader the diagnostics
    // say nothing of the bus.
    CommandBridge(ResourceFolder resource_folder, InventorySchedule& schedule, Spawn spawn, ReadBus read_bus = {});

    void device_list(Resolver resolve) const;
    void device_diagnostics(Resolver resolve) const;
    // Registers both; the bridge must outlive the calls.
    void add_to(PageCalls& calls) const;

private:
    ResourceFolder resource_folder_;
    InventorySchedule* schedule_;
    Spawn spawn_;
    ReadBus read_bus_;
};

}  // namespace tessaro
