#include "Console.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string_view>

namespace tessaro {
namespace {

// The code pages the console had, 0 until use_utf8_console_output has read them.
std::atomic<UINT> input_code_page{0};
std::atomic<UINT> output_code_page{0};

// On Ctrl+C, Ctrl+Break and the console's closing, before the system ends the process.
BOOL WINAPI on_console_event(DWORD)
{
    restore_console();
    // The next handler, the system's, ends the process.
    return FALSE;
}

}  // namespace

void use_utf8_console_output()
{
    // Without a console there is nothing to set: what goes to a file or a pipe is UTF-8 already.
    const UINT input = GetConsoleCP();
    const UINT output = GetConsoleOutputCP();
    if (input == 0 || output == 0) return;
    input_code_page = input;
    output_code_page = output;
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SetConsoleOutputCP(CP_UTF8);
}

void restore_console()
{
    if (const UINT input = input_code_page.exchange(0); input != 0) SetConsoleCP(input);
    if (const UINT output = output_code_page.exchange(0); output != 0) SetConsoleOutputCP(output);
}

bool console_is_own()
{
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1;
}

void wait_for_enter(std::string_view prompt)
{
    // Keys pressed while the units were brought up are dropped before the prompt shows.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    if (input == INVALID_HANDLE_VALUE || input == nullptr) return;
    // Line input: the read returns once Enter ends the line.
    wchar_t buffer[64];
    DWORD read = 0;
    while (ReadConsoleW(input, buffer, 64, &read, nullptr) && read > 0) {
        if (std::wstring_view(buffer, read).find_first_of(L"\r\n") != std::wstring_view::npos) return;
    }
}

}  // namespace tessaro
