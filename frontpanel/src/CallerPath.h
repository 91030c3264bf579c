#pragma once

#include <filesystem>

namespace fpsim {

// A path a caller passed as char*: on Windows in the ANSI code page, as the vendor's DLL reads it
// (and as getenv gives it); elsewhere the bytes the file system uses.
std::filesystem::path caller_path(const char* text);

}  // namespace fpsim
