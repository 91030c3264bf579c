#pragma once

namespace tessaro {

// --list: takes the inventory as the window does (the same wait, the same records, the same
// lock), prints the table and the diagnostics lines under it, or with `json` one JSON document,
// on standard output, and returns the exit status (listing_status). Loads neither GTK nor WebKit.
int list_units(bool json);

}  // namespace tessaro
