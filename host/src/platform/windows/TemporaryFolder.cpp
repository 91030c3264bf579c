#include <windows.h>

#include "Platform.h"
#include "WideText.h"

namespace tessaro {

std::string temporary_folder()
{
    // %TMP%, else %TEMP%, else %USERPROFILE%, else the Windows folder; Windows ends it with a backslash.
    std::wstring path(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0 || length > path.size()) return {};
    path.resize(length);
    if (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return utf8_from_wide(path);
}

}  // namespace tessaro
