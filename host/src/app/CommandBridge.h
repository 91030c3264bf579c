#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "DeviceList.h"
#include "PageCall.h"

namespace tessaro {

// The host's own commands. It never blocks: device_list runs as a detached task and every
// other name is refused at once. device_list ignores its arguments, whatever they are.
class CommandBridge {
public:
    using ResourceFolder = std::function<std::optional<std::filesystem::path>()>;
    using Spawn = std::function<void(std::function<void()>)>;

    CommandBridge(ResourceFolder resource_folder, RequestInventory inventory, Spawn spawn);

    void handle(PageCall call, Resolver resolve) const;

private:
    ResourceFolder resource_folder_;
    RequestInventory inventory_;
    Spawn spawn_;
};

// "command {} not found", the name inserted exactly as received.
std::string command_not_found(std::string_view name);

}  // namespace tessaro
