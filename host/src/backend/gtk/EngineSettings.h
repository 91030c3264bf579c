#pragma once

#include <span>

namespace tessaro::gtk {

// One variable of the environment that GTK, WebKit or the graphics driver reads as it starts.
struct EngineSetting {
    const char* name;
    const char* value;
};

// Every setting of the engine the program runs with, in one place.
std::span<const EngineSetting> engine_settings();

// Sets each engine setting in this process's environment, which the engine's own processes
// inherit, except where the user has already set the variable: their value stays. Call it
// before GTK or WebKit starts and before any other thread runs.
void apply_engine_settings();

}  // namespace tessaro::gtk
