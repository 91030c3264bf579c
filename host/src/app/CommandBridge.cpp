#include "CommandBridge.h"

#include <memory>

#include "Diagnostics.h"
#include "RecordsJson.h"
#include "ResourceFolder.h"

namespace tessaro {

CommandBridge::CommandBridge(std::optional<std::filesystem::path> resource_folder, InventorySchedule& schedule,
                             Spawn spawn, ReadBus read_bus)
    : resource_folder_(std::move(resource_folder)),
      schedule_(&schedule),
      spawn_(std::move(spawn)),
      read_bus_(std::move(read_bus))
{
}

void CommandBridge::device_list(Resolver resolve) const
{
    if (!resource_folder_) {
        resolve(Reply::success(nlohmann::json::array()));
        return;
    }
    const std::optional<std::string> path = inventory_path(*resource_folder_);
    if (!path) {
        resolve(Reply::error("the resource folder's path is not valid UTF-8"));
        return;
    }
    // The records alone: the rest of the report is for device_diagnostics.
    schedule_->request(*path, [resolve = std::move(resolve)](std::shared_ptr<const InventoryResult> result) {
        resolve(Reply::success(navro_info_json(result->report.records)));
    });
}

void CommandBridge::device_diagnostics(Resolver resolve) const
{
    schedule_->follow([no_folder = !resource_folder_, spawn = spawn_, read_bus = read_bus_,
                       resolve = std::move(resolve)](std::shared_ptr<const InventoryResult> result) {
        // The bus and the FPGA file are looked at on a task: this may be the window's thread.
        spawn([no_folder, read_bus, resolve, result] {
            const auto bus = [&] { return read_bus ? read_bus() : std::nullopt; };
            if (result) {
                resolve(Reply::success(diagnostics_json(
                    diagnostics_report(result->report, result->resource_path, bus()), Audience::window)));
            } else if (no_folder) {
                // No inventory will ever run: nothing attached is reachable, and there is no file.
                resolve(Reply::success(diagnostics_json(
                    diagnostics_report({}, std::nullopt, bus(), program_missing_resources()), Audience::window)));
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
