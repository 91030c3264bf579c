#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "Platform.h"

namespace tessaro {

// The executable's path as the process was started with it, made absolute against the
// working folder at start. nullopt when it cannot be told or when the path, or any folder
// above it, is a symbolic link: the folders beside such a path cannot be trusted.
std::optional<std::filesystem::path> executable_path_at_start();

// `path` made absolute, or nullopt when it or any folder above it is a symbolic link or
// missing.
std::optional<std::filesystem::path> checked_executable_path(const std::filesystem::path& path,
                                                             const std::filesystem::path& working_folder);

// Where the program's resources live, for an executable at `executable`:
// - the executable's own folder when that is the development build folder `build_folder`;
// - else the first of `installed` (relative to that folder) that is a folder, symbolic links
//   resolved: the platform's installed_resource_folders();
// - else none.
std::optional<std::filesystem::path> resolve_resource_folder(
    const std::optional<std::filesystem::path>& executable, const std::filesystem::path& build_folder,
    const std::vector<std::filesystem::path>& installed = installed_resource_folders());

// resolve_resource_folder for this process, with the build folder compiled in when it is a
// development build (a release recognises no build folder). The entry calls it once, first
// thing, before anything can change the working folder.
std::optional<std::filesystem::path> program_resource_folder();

}  // namespace tessaro
