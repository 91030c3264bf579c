#include "EngineSettings.h"

#include <cstdlib>

namespace tessaro::gtk {

namespace {

constexpr EngineSetting settings[] = {
    // The program stores nothing: Mesa would otherwise keep a shader cache in the user's folders
    // for every process that starts OpenGL, though compositing is off and draws no shader.
    {"MESA_SHADER_CACHE_DISABLE", "true"},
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
