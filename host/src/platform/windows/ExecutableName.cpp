#include <windows.h>

#include "Platform.h"
#include "WideText.h"

namespace tessaro {

std::optional<std::string> executable_name_at_start()
{
    // The wide-character call: the ANSI one cannot spell every folder name. Paths may pass
    // MAX_PATH, so the buffer grows until the whole path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return std::nullopt;
        path.resize(path.size() * 2);
    }
    return utf8_from_wide(path);
}

}  // namespace tessaro
