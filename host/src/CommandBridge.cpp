/*
 * Routes one page call by its name. For device_list it counts an inventory as begun on the calling
 * thread, then hands the slow work to spawn_; that task publishes the diagnosis and only then
 * resolves. For device_diagnostics it passes the resolver to the shared latest_, which calls it
 * once no inventory runs.
 */
#include "CommandBridge.h"

#include "Diagnostics.h"

namespace tessaro {

CommandBridge::CommandBridge(ResourceFolder resource_folder, Inventory inventory, Spawn spawn, ReadBus read_bus)
    : resource_folder_(std::move(resource_folder)),
      inventory_(std::move(inventory)),
      spawn_(std::move(spawn)),
      read_bus_(std::move(read_bus))
{
}

void CommandBridge::handle(PageCall call, Resolver resolve) const
{
    if (call.name == "device_list") {
        // Arguments are ignored. The task holds copies: it may outlive this bridge.
        latest_->begin();
        // begin() comes before the spawn, so a device_diagnostics handled before the task starts
        // waits for it.
        spawn_([resource_folder = resource_folder_, inventory = inventory_, read_bus = read_bus_, latest = latest_,
                resolve = std::move(resolve)] {
            const auto bus = [&] { return read_bus ? read_bus() : std::nullopt; };
            nlohmann::json diagnosis;
            // The sink is not called when device_list returns early, so diagnosis stays null; a
            // report is published even then, because each begin() needs its publish().
            Reply reply = device_list(resource_folder(), inventory,
                                      [&](const navro::InventoryReport& report, const std::string& path) {
                                          diagnosis = diagnostics_json(report, path, bus());
                                      });
            // Kept before the reply goes, so a device_diagnostics sent on the reply sees it.
            latest->publish(diagnosis.is_null() ? diagnostics_json({}, "", bus()) : std::move(diagnosis));
            resolve(std::move(reply));
        });
        return;
    }
    if (call.name == "device_diagnostics") {
        latest_->when_ready([resolve = std::move(resolve)](const nlohmann::json& report) {
            resolve(Reply::success(report));
        });
        return;
    }
    resolve(Reply::error(command_not_found(call.name)));
}

std::string command_not_found(std::string_view name)
{
    return "command " + std::string(name) + " not found";
}

}  // namespace tessaro
