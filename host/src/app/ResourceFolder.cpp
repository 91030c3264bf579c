/*
 * Finds the folder of the program's resources from the path the process was started with, and
 * explains a failure. The start path is made absolute and refused if a link lies on it; the folder
 * beside the executable is then tried as the build folder, and after that the installed places in
 * order. The explanation repeats the path check to tell the causes apart. Both depend on the
 * working folder still being the one at start.
 */
#include "ResourceFolder.h"

#include "Platform.h"
#include "Utf8.h"

namespace fs = std::filesystem;

namespace tessaro {

std::optional<fs::path> checked_executable_path(const fs::path& path, const fs::path& working_folder)
{
    const fs::path absolute = path.is_absolute() ? path : working_folder / path;
    fs::path prefix;
    // Checks each prefix in turn: for /opt/x/bin/tool these are /, /opt, /opt/x, /opt/x/bin and
    // the file. symlink_status examines the entry itself, where status would follow a link and
    // hide it.
    for (const fs::path& part : absolute) {
        prefix /= part;
        // A drive's name alone ("C:") is no folder to check; its root ("C:\\") is the first.
        if (prefix.has_root_name() && !prefix.has_root_directory()) continue;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(prefix, error);
        if (error || !fs::exists(status) || fs::is_symlink(status)) return std::nullopt;
    }
    return absolute;
}

std::optional<fs::path> executable_path_at_start()
{
    const auto name = executable_name_at_start();
    std::error_code error;
    const fs::path working_folder = fs::current_path(error);
    // Both are required, even when the name is absolute and the working folder would go unused.
    if (!name || error) return std::nullopt;
    return checked_executable_path(path_from_utf8(*name), working_folder);
}

std::optional<fs::path> resolve_resource_folder(const std::optional<fs::path>& executable, const fs::path& build_folder,
                                                const std::vector<fs::path>& installed)
{
    if (!executable) return std::nullopt;
    const fs::path folder = executable->parent_path();
    std::error_code error;
    if (!build_folder.empty() && fs::equivalent(folder, build_folder, error)) return folder.lexically_normal();

    for (const fs::path& relative : installed) {
        // A missing candidate makes canonical fail and is passed over. With the executable in
        // /opt/x/bin, a relative ../share gives /opt/x/share.
        const fs::path candidate = fs::canonical(folder / relative, error);
        if (!error && fs::is_directory(candidate, error)) return candidate;
    }
    return std::nullopt;
}

MissingResources why_no_resource_folder(const std::optional<std::string>& started_as, const fs::path& working_folder,
                                        const std::vector<fs::path>& installed)
{
    using Cause = MissingResources::Cause;
    if (!started_as) return {};
    const fs::path path = path_from_utf8(*started_as);
    if (!checked_executable_path(path, working_folder)) {
        std::error_code error;
        // A refused path that still resolves exists, so a link is taken as the cause; one that
        // does not resolve leaves the cause unknown.
        const fs::path real = fs::canonical(working_folder / path, error);
        if (error) return {};
        return {Cause::through_link, real};
    }
    const fs::path folder = (working_folder / path).parent_path().lexically_normal();
    std::error_code error;
    if (fs::exists(folder / "CMakeCache.txt", error)) return {Cause::build_folder, folder};
    // The install tree's own place for them, which this platform names last.
    return {Cause::not_installed, installed.empty() ? folder : (folder / installed.back()).lexically_normal()};
}

MissingResources program_missing_resources()
{
    std::error_code error;
    return why_no_resource_folder(executable_name_at_start(), fs::current_path(error));
}

std::optional<fs::path> program_resource_folder()
{
#ifdef TESSARO_BUILD_FOLDER
    return resolve_resource_folder(executable_path_at_start(), TESSARO_BUILD_FOLDER);
#else
    // The empty build folder skips that comparison, leaving only the installed places.
    return resolve_resource_folder(executable_path_at_start(), {});
#endif
}

std::optional<std::string> inventory_path(const fs::path& resource_folder)
{
    std::string path = utf8_of_path(resource_folder / "resources");
    if (path.empty() || !is_valid_utf8(path)) return std::nullopt;
    return path;
}

}  // namespace tessaro
