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

void CommandBridge::handle(PageCall call, Resolver resolve) const
{
    if (call.name == "device_list") {
        // Arguments are ignored. Announced now, so that a device_diagnostics sent after this
        // waits for the same inventory. The task holds copies: it may outlive this bridge.
        schedule_->announce();
        spawn_([resource_folder = resource_folder_, schedule = schedule_, resolve = std::move(resolve)] {
            bool requested = false;
            const RequestInventory request = [&](const std::string& path, InventorySchedule::Done done) {
                requested = true;
                schedule->request(path, std::move(done));
            };
            device_list(resource_folder(), request, resolve);
            if (!requested) schedule->withdraw();
        });
        return;
    }
    if (call.name == "device_diagnostics") {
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
        return;
    }
    if (call.args_refusal) {
        resolve(Reply::error(*call.args_refusal));
        return;
    }
    resolve(Reply::error(command_not_found(call.name)));
}

std::string command_not_found(std::string_view name)
{
    return "command " + std::string(name) + " not found";
}

}  // namespace tessaro
