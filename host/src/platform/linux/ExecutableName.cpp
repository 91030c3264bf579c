#include <sys/auxv.h>

#include "Platform.h"

namespace tessaro {

std::optional<std::string> executable_name_at_start()
{
    // As the kernel recorded it at exec, whatever the process did since.
    const auto name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (name == nullptr || *name == '\0') return std::nullopt;
    return std::string(name);
}

}  // namespace tessaro
