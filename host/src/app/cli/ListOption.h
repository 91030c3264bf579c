#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace tessaro {

// --list: takes the inventory as the window does (the same wait, the same records, the same
// lock), prints the listing (listing_text), or with `json` one JSON document (listing_json), on
// standard output, and returns the exit status (listing_status, or write_output's). Waits for
// another inventory's lock `timeout` at most (none: for ever), and says so on standard error
// once the wait passes a second. Loads neither GTK nor WebKit. `folder` is the program's resource
// folder, none when it found none.
int list_units(const std::optional<std::filesystem::path>& folder, bool json,
               std::optional<std::chrono::milliseconds> timeout);

}  // namespace tessaro
