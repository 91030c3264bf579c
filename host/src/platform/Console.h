#pragma once

#include <string_view>

// The console of the program without a window (NoWindowMain): Windows gives a console program a
// console window of its own when it is started from Explorer, and shares the caller's otherwise.
// Defined by the platform folders whose entry is NoWindowMain.
namespace tessaro {

// Makes what the program writes to its console arrive as UTF-8, whatever the console's code page,
// until the process ends: end_process_now, Ctrl+C and Ctrl+Break set back the code pages the
// console had, so that the shell it was started from finds them as it left them.
void use_utf8_console_output();

// Sets back the console's code pages (input and output) as they were before
// use_utf8_console_output; nothing when it changed none.
void restore_console();

// Whether this process is the only one attached to its console: the console was made for it, as
// when it is started from Explorer, and closes when it ends. False without a console, and in a
// console shared with the shell that started the program.
bool console_is_own();

// Writes `prompt` to the console and waits until Enter is pressed there (or the console's input
// ends); keys pressed before the prompt do not count.
void wait_for_enter(std::string_view prompt);

}  // namespace tessaro
