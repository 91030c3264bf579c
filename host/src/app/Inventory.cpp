#include "Inventory.h"

#include "navro/inventory.h"

namespace tessaro {

std::vector<navro::NAVROInfo> take_inventory(const std::string& resource_path,
                                             const std::function<void()>& settle) noexcept
{
    return navro::get_navro_info(resource_path, settle);
}

}  // namespace tessaro
