#include "CommandBridge.h"


namespace tessaro {

CommandBridge::CommandBridge(ResourceFolder resource_folder, RequestInventory inventory, Spawn spawn)
    : resource_folder_(std::move(resource_folder)), inventory_(std::move(inventory)), spawn_(std::move(spawn))
{
}

void CommandBridge::handle(PageCall call, Resolver resolve) const
{
    if (call.name == "device_list") {
        // Arguments are ignored. The task holds copies: it may outlive this bridge.
        spawn_([resource_folder = resource_folder_, inventory = inventory_, resolve = std::move(resolve)] {
            device_list(resource_folder(), inventory, resolve);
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
