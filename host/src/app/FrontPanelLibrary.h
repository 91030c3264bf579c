#pragma once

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
