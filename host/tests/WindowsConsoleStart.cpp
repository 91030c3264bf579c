// Starts a console program as Explorer does, or as a command typed in a console does, and reports
// what its console showed: the tests' stand-in for a double-click, which Wine cannot make.
//
// windows_console_start own|shared PROGRAM [ARGUMENT]
//   own     a console of the program's own (CREATE_NEW_CONSOLE), as Explorer gives a console
//           program: the program is the only process attached to it;
//   shared  this process's console, shared with the program, as a shell shares its console.
// Reading an own console means attaching to it, which would make the program see two processes
// there: this holds the machine's inventory lock until the program waits for it, which it does
// only once its console has been looked at, and attaches then.
// Waits for the program to end, pressing Enter in its console once it asks for it (at most once),
// then prints its console's text, "waited for Enter: yes|no" (whether it was still running a second
// after asking), "status: N" and, for a shared console set to code page 850 before, "code pages
// after: INPUT OUTPUT", and ends with 0, or
// with 1 when the program did not end within two minutes.
#include <windows.h>
// After windows.h, whose types it uses.
#include <winternl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* prompt = L"Press Enter";
// The program's inventory lock (platform/windows/InventoryLock.cpp).
constexpr const wchar_t* inventory_mutex = L"Global\\fenwir-tessaro-inventory";

// How many handles are open on `object`, this process's included; 0 when it cannot be told.
ULONG handle_count(HANDLE object)
{
    using Query = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    PUBLIC_OBJECT_BASIC_INFORMATION info{};
    if (query == nullptr || query(object, ObjectBasicInformation, &info, sizeof(info), nullptr) != 0) return 0;
    return info.HandleCount;
}

std::wstring screen_text(HANDLE screen)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return {};
    const auto width = static_cast<DWORD>(info.dwSize.X);
    std::wstring text;
    std::vector<wchar_t> line(width);
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), width, COORD{0, row}, &read);
        std::wstring_view shown(line.data(), read);
        while (!shown.empty() && shown.back() == L' ') shown.remove_suffix(1);
        text.append(shown).append(L"\n");
    }
    return text;
}

void press_enter(HANDLE input)
{
    INPUT_RECORD keys[2]{};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
}

HANDLE open_console(const wchar_t* name)
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                       0, nullptr);
}

void write_out(HANDLE out, const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fputs("usage: windows_console_start own|shared PROGRAM [ARGUMENT]\n", stderr);
        return 2;
    }
    // Ours before any console changes the standard handles: the pipe the test reads.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const bool own = std::wstring_view(argv[1]) == L"own";
    std::wstring command_line = L"\"" + std::wstring(argv[2]) + L"\"";
    if (argc > 3) command_line += L" " + std::wstring(argv[3]);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    HANDLE input = nullptr;
    HANDLE screen = nullptr;
    if (!own) {
        // A console that this process and the program share, the program writing to it.
        FreeConsole();
        AllocConsole();
        // Not UTF-8, as a Western European console's: the program must leave them so.
        SetConsoleCP(850);
        SetConsoleOutputCP(850);
        input = open_console(L"CONIN$");
        screen = open_console(L"CONOUT$");
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = screen;
        startup.hStdError = screen;
    }
    // Held until the program opens it to take its inventory.
    HANDLE lock = own ? CreateMutexW(nullptr, TRUE, inventory_mutex) : nullptr;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[2], command_line.data(), nullptr, nullptr, !own, own ? CREATE_NEW_CONSOLE : 0, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "CreateProcess failed: %lu\n", GetLastError());
        return 1;
    }
    bool asked = false;
    bool waited_for_enter = false;
    bool attached = !own;
    std::wstring shown;
    for (DWORD waited = 0;; waited += 100) {
        if (lock != nullptr && handle_count(lock) > 1) {
            ReleaseMutex(lock);
            CloseHandle(lock);
            lock = nullptr;
        }
        if (!attached && lock == nullptr) {
            FreeConsole();
            attached = AttachConsole(process.dwProcessId) != 0;
            if (attached) {
                input = open_console(L"CONIN$");
                screen = open_console(L"CONOUT$");
            }
        }
        // An own console closes with the program: what it shows is read while it is there.
        if (attached) {
            if (std::wstring text = screen_text(screen); !text.empty()) shown = std::move(text);
        }
        if (attached && !asked && shown.find(prompt) != std::wstring::npos) {
            asked = true;
            // Still there a second after asking: it waits for the key.
            waited_for_enter = WaitForSingleObject(process.hProcess, 1000) == WAIT_TIMEOUT;
            press_enter(input);
        }
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
        if (waited > 120000) {
            write_out(out, shown + L"the program did not end\n");
            TerminateProcess(process.hProcess, 1);
            return 1;
        }
    }
    // An own console outlives the program while this process is attached to it.
    if (attached) {
        if (std::wstring text = screen_text(screen); !text.empty()) shown = std::move(text);
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    std::wstring report = shown + L"waited for Enter: " + (waited_for_enter ? L"yes" : L"no") + L"\nstatus: " +
                          std::to_wstring(status) + L"\n";
    if (!own) {
        report += L"code pages after: " + std::to_wstring(GetConsoleCP()) + L" " +
                  std::to_wstring(GetConsoleOutputCP()) + L"\n";
    }
    write_out(out, report);
    return 0;
}
