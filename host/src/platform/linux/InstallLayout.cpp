#include "Platform.h"
#include "SharedFacts.h"

namespace tessaro {

std::vector<std::filesystem::path> installed_resource_folders()
{
    // An application bundle's Resources, then the install tree's lib/ beside bin/.
    return {"../Resources", std::filesystem::path("../lib") / config::executable_name};
}

}  // namespace tessaro
