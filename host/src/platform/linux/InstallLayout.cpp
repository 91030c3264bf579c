#include "Platform.h"

namespace tessaro {

std::vector<std::filesystem::path> installed_resource_folders()
{
    // An application bundle's Resources, then the install tree's lib/ beside bin/.
    return {"../Resources", "../lib/fenwir-tessaro"};
}

}  // namespace tessaro
