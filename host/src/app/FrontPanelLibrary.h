#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessaro {

// Which FrontPanel library the program's calls go to: what lab support asks for first.
struct FrontPanelLibrary {
    std::string path;
    std::optional<std::string> version;  // none when the library has no version call
    bool simulator = false;
};

// The FrontPanel release this program is written and tested for.
inline constexpr std::string_view frontpanel_written_for = "5.2.11";

// Whether the library behind `handle` (a LoadedLibrary: from dlopen, an HMODULE) is the FrontPanel
// simulator: only the simulator exports its test counters.
bool is_simulator_library(void* handle);

// Whether the FrontPanel library this process has loaded from `resources` (the folder that
// holds it and the FPGA file) is the simulator, found from the loaded library itself rather
// than from how the program was built, nor from whichever library answers FrontPanel's calls
// first (one preloaded ahead of it does). Without the folder, the loaded library of
// FrontPanel's own name counts.
bool frontpanel_is_simulator(const std::optional<std::filesystem::path>& resources);

// The FrontPanel library the program loaded, even when a library preloaded ahead of it answers
// its calls first; none when no FrontPanel is loaded.
std::optional<FrontPanelLibrary> loaded_frontpanel_library();

// The library behind `handle` (from dlopen) at `path`, its version looked up at run time.
FrontPanelLibrary describe_frontpanel_library(void* handle, std::string path);

// Whether `version` ("5.2.11") is of the same major release as frontpanel_written_for.
bool same_major_release(std::string_view version);

// The "frontpanel" member of the device_diagnostics reply:
//   null | {"path", "same_major": bool | null, "simulator": bool, "version": text | null, "written_for"}
nlohmann::json frontpanel_library_json(const std::optional<FrontPanelLibrary>& library);

}  // namespace tessaro
