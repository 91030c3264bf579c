#pragma once

#include <filesystem>
#include <optional>

namespace tessaro {

// --list: takes the inventory as the window does (the same wait, the same records, the same
// lock), prints the table and the diagnostics lines under it, or with `json` one JSON document,
// on standard output, and returns the exit status (listing_status). Loads neither GTK nor WebKit.
// `folder` is the program's resource folder, none when it found none.
int list_units(const std::optional<std::filesystem::path>& folder, bool json);

}  // namespace tessaro
