#include "EngineSettings.h"

#include <cstdlib>

#include "Backend.h"
#include "SandboxBinds.h"

namespace tessaro::gtk {

namespace {

constexpr EngineSetting settings[] = {
    // The program stores nothing: Mesa would otherwise keep a shader cache in the user's folders
    // for every process that starts OpenGL, though compositing is off and draws no shader.
    {"MESA_SHADER_CACHE_DISABLE", "true"},
    // With compositing off no frame travels as a DMA-BUF; the renderer for it costs the program
    // about 5 MiB (PSS) and its start-up.
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
    // The page's scripts run once and then wait: the interpreter runs them as fast to the list,
    // and the web process keeps no compiler and no compiled code (about 9 MiB PSS, 3 MiB anonymous).
    {"JSC_useJIT", "false"},
    // The page draws on the CPU and sends its frames in shared memory, so the window needs no
    // OpenGL. GTK would load the GL driver (and with it LLVM, 8 MiB of relocated data) to choose
    // its visuals as the display opens, and WebKit would start EGL to find a render device for
    // the web process: these two keep the driver out of the program's process.
    {"GDK_GL", "disable"},
    {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null"},
    // Not `Malloc=1`: the system allocator saves 1.6 MiB but gives up the hardening of WebKit's
    // own (type-segregated heaps) in a process that parses a stylesheet from the network.
};

}  // namespace

std::span<const EngineSetting> engine_settings()
{
    return settings;
}

void apply_engine_settings()
{
    for (const EngineSetting& setting : settings) ::setenv(setting.name, setting.value, 0);
}

}  // namespace tessaro::gtk

namespace tessaro {

void prepare_backend()
{
    gtk::apply_engine_settings();
    gtk::leave_out_unreachable_session_paths();
}

}  // namespace tessaro
