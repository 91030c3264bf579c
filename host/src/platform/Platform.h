#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SystemFacts.h"

// What the host asks of the operating system. Each platform folder (platform/linux/, ...)
// defines these; CMake picks the folder.
namespace tessaro {

// The operating system a build is for, where what users are told differs by it.
enum class Os { linux_os, windows };
#ifdef _WIN32
inline constexpr Os this_os = Os::windows;
#else
inline constexpr Os this_os = Os::linux_os;
#endif

// The name the process was started with, as the system recorded it: absolute, or relative
// to the working folder at start. nullopt when it cannot be told.
std::optional<std::string> executable_name_at_start();

// Where an installed program keeps its resources, relative to the executable's folder, in the
// order they are looked for.
std::vector<std::filesystem::path> installed_resource_folders();

// Reads the facts of the running system.
SystemFacts current_system_facts();

// The user's folder for temporary files.
std::string temporary_folder();

// MIME type of a served file, guessed from its name and its first bytes.
std::string content_type_for(std::string_view file_name, std::string_view bytes);

}  // namespace tessaro
