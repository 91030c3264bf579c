#pragma once

#include <filesystem>
#include <optional>
#include <string>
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

// Why an executable found no resource folder, as far as its path tells.
struct MissingResources {
    enum class Cause {
        unknown_start,  // the path it was started with cannot be told
        through_link,   // started through a symbolic link; `path` is the program's real path
        build_folder,   // a build folder not laid out as installed (CMakeCache.txt); `path` is it
        not_installed,  // in an install tree, without its resources; `path` is the folder missing
    };
    Cause cause = Cause::unknown_start;
    std::filesystem::path path;

    bool operator==(const MissingResources&) const = default;
};

// Why resolve_resource_folder found nothing for the executable started as `started_as`
// (absolute, or relative to `working_folder`), given the platform's `installed` folders.
MissingResources why_no_resource_folder(
    const std::optional<std::string>& started_as, const std::filesystem::path& working_folder,
    const std::vector<std::filesystem::path>& installed = installed_resource_folders());

// why_no_resource_folder for this process.
MissingResources program_missing_resources();

// resolve_resource_folder for this process, with the build folder compiled in when the build has
// tests or benchmarks (a release recognises no build folder). The
// entry calls it once, first thing, before anything can change the working folder.
std::optional<std::filesystem::path> program_resource_folder();

// The folder given to the inventory: `resources` inside the resource folder, as UTF-8 text;
// none when the path is not valid UTF-8.
std::optional<std::string> inventory_path(const std::filesystem::path& resource_folder);

}  // namespace tessaro
