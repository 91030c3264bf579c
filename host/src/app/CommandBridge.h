#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "BusFacts.h"
#include "InventorySchedule.h"
#include "PageCalls.h"

namespace tessaro {

// The host's commands on the units, two handlers of the same shape. Neither blocks: device_list
// asks the inventory schedule, which brings the units up on a worker, and replies with the
// records (none without a resource folder: [] at once); device_diagnostics answers from the
// latest inventory's report (waiting, without blocking and without starting one, for the
// inventory a device_list sent before it gets). Both ignore their arguments, whatever they are.
class CommandBridge {
public:
    using Spawn = std::function<void(std::function<void()>)>;
    using ReadBus = std::function<std::optional<BusFacts>()>;

    // `resource_folder` is the program's, found at start (none: no inventory ever runs). The
    // schedule outlives every task the bridge spawns. Without a bus reader the diagnostics say
    // nothing of the bus.
    CommandBridge(std::optional<std::filesystem::path> resource_folder, InventorySchedule& schedule, Spawn spawn,
                  ReadBus read_bus = {});

    void device_list(Resolver resolve) const;
    void device_diagnostics(Resolver resolve) const;
    // Registers both; the bridge must outlive the calls.
    void add_to(PageCalls& calls) const;

private:
    std::optional<std::filesystem::path> resource_folder_;
    InventorySchedule* schedule_;
    Spawn spawn_;
    ReadBus read_bus_;
};

}  // namespace tessaro
