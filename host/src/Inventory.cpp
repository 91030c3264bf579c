#include "Inventory.h"

#include <mutex>

#include "navro/inventory.h"

namespace tessaro {

std::vector<navro::NAVROInfo> take_inventory(const std::string& resource_path) noexcept
{
    static std::mutex one_at_a_time;
    const std::lock_guard lock(one_at_a_time);
    return navro::get_navro_info(resource_path);
}

}  // namespace tessaro
