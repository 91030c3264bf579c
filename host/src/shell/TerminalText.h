#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// Text from a device, a file or the command line made safe to show on a terminal, as one line:
// invalid UTF-8 becomes U+FFFD (utf8_lossy); every control character (C0, DEL, C1), bidi control
// and line or paragraph separator is shown as its JSON escape (ESC as \u001b), so that none can
// move the cursor, retitle the window, reorder what follows or start a line of its own. Every
// line the program writes to a terminal passes through it; applied to a line of a JSON
// document, it keeps the document's value, since those characters can only stand in its
// strings.
std::string terminal_text(std::string_view bytes);

}  // namespace tessaro
