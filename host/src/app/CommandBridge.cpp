#include "CommandBridge.h"

#include <memory>

#include "Diagnostics.h"

namespace tessaro {

CommandBridge::CommandBridge(ResourceFolder resource_folder, InventorySchedule& schedule, Spawn spawn, ReadBus read_bus)
    : resource_folder_(std::move(resource_folder)),
      schedule_(&schedule),
      spawn_(std::move(spawn)),
      read_bus_(std::move(read_bus))
{
}

void CommandBridge::device_list(Resolver resolve) const
{
    // Announced now, so that a device_diagnostics sent after this waits for the same inventory.
    // The task holds copies: it may outlive this bridge.
    schedule_->announce();
    spawn_([resource_folder = resource_folder_, schedule = schedule_, resolve = std::move(resolve)] {
        bool requested = false;
        const RequestInventory request = [&](const std::string& path, InventorySchedule::Done done) {
            requested = true;
            schedule->request(path, std::move(done));
        };
        tessaro::device_list(resource_folder(), request, resolve);
        if (!requested) schedule->withdraw();
    });
}

void CommandBridge::device_diagnostics(Resolver resolve) const
{
    schedule_->follow([resource_folder = resource_folder_, spawn = spawn_, read_bus = read_bus_,
                       resolve = std::move(resolve)](std::shared_ptr<const InventoryResult> result) {
        // The bus and the FPGA file are looked at on a task: this may be the window's thread.
        spawn([resource_folder, read_bus, resolve, result] {
            const auto bus = [&] { return read_bus ? read_bus() : std::nullopt; };
            if (result) {
                resolve(Reply::success(diagnostics_json(result->report, result->resource_path, bus())));
            } else if (!resource_folder()) {
                // No inventory will ever run: nothing attached is reachable, and there is no file.
                resolve(Reply::success(diagnostics_json({}, std::nullopt, bus())));
            } else {
                resolve(Reply::success(nullptr));  // none has ended yet
            }
        });
    });
}

void CommandBridge::add_to(PageCalls& calls) const
{
    calls.add(
        "device_list", [this](const nlohmann::json&, Resolver resolve) { device_list(std::move(resolve)); },
        PageCalls::Arguments::ignored);
    calls.add(
        "device_diagnostics",
        [this](const nlohmann::json&, Resolver resolve) { device_diagnostics(std::move(resolve)); },
        PageCalls::Arguments::ignored);
}

}  // namespace tessaro
