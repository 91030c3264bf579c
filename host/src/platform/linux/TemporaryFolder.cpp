#include <glib.h>

#include "Platform.h"

namespace tessaro {

std::string temporary_folder()
{
    // $TMPDIR, else /tmp.
    return g_get_tmp_dir();
}

}  // namespace tessaro
