#include "Platform.h"

namespace tessaro {

std::vector<std::filesystem::path> installed_resource_folders()
{
    // One folder holds the program, okFrontPanel.dll and resources\: Windows looks for a
    // program's DLLs in the program's own folder first, and nothing needs adding to its search.
    return {"."};
}

}  // namespace tessaro
