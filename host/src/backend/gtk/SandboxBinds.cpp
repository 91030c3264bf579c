#include "SandboxBinds.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

// The paths follow WebKitGTK's bubblewrap launcher (BubblewrapLauncher.cpp and XDGDBusProxy.cpp),
// read from 2.50 and checked against the arguments 2.54 passes to bubblewrap: it resolves the
// user's folders as GLib does, binds most paths only if they exist (`--ro-bind-try`), and binds
// the folder of each D-Bus socket it proxies unconditionally. Device nodes and system folders
// that every user reaches (/dev/dri, /run/systemd/journal) are left out: they cannot fail.

namespace tessaro::gtk {

namespace {

// The variable's value, or nothing when it is unset or empty: GLib treats both alike.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// A folder of the user's, with what names it, for the message.
struct Folder {
    std::string path;
    std::string origin;

    SandboxBind below(const char* name) const { return {path + "/" + name, origin}; }
};

Folder home_folder()
{
    if (auto home = variable("HOME")) return {*home, "HOME"};
    const passwd* entry = ::getpwuid(::getuid());
    return {entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/", "the user's home"};
}

Folder user_folder(const char* name, const char* below_home)
{
    if (auto folder = variable(name)) return {*folder, name};
    const Folder home = home_folder();
    return {home.path + "/" + below_home, home.origin};
}

Folder config_folder()
{
    return user_folder("XDG_CONFIG_HOME", ".config");
}
Folder cache_folder()
{
    return user_folder("XDG_CACHE_HOME", ".cache");
}
Folder data_folder()
{
    return user_folder("XDG_DATA_HOME", ".local/share");
}
// Without one, GLib (and so WebKit) uses the cache folder.
Folder runtime_folder()
{
    if (auto runtime = variable("XDG_RUNTIME_DIR")) return {*runtime, "XDG_RUNTIME_DIR"};
    return cache_folder();
}

std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = list.find(':', start);
        const std::string part = list.substr(start, end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The socket path of a D-Bus address of the `unix:path=` kind, or nothing.
std::optional<std::string> bus_socket(const std::string& address)
{
    if (!address.starts_with("unix:")) return std::nullopt;
    const auto key = address.find("path=");
    if (key == std::string::npos) return std::nullopt;
    const auto start = key + std::string_view("path=").size();
    return address.substr(start, address.find(',', start) - start);
}

// The folder above `path`; nothing for a bare name, which WebKit binds nothing for.
std::string parent_folder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The open error bubblewrap would meet binding `path`, or 0. It opens the source with O_PATH:
// the folders above it must be searchable, the path itself need not be readable.
int open_error(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

bool reachable(const std::string& path, bool required)
{
    const int error = open_error(path);
    return error == 0 || (error == ENOENT && !required);
}

void add(std::vector<SandboxBind>& binds, SandboxBind bind)
{
    if (!bind.path.empty()) binds.push_back(std::move(bind));
}

void add_list(std::vector<SandboxBind>& binds, const char* name, const std::string& list)
{
    for (auto& path : split(list)) add(binds, {std::move(path), name});
}

// The file X clients read their authority from.
std::optional<std::string> x_authority()
{
    const char* named = std::getenv("XAUTHORITY");
    if (named == nullptr) return home_folder().below(".Xauthority").path;
    // Set but empty: WebKit binds nothing.
    if (*named == '\0') return std::nullopt;
    return std::string(named);
}

// Unsets `name` when the D-Bus address it holds has a socket whose folder cannot be reached.
void leave_out_bus(const char* name)
{
    const auto address = variable(name);
    const auto socket = address ? bus_socket(*address) : std::nullopt;
    if (socket && !reachable(parent_folder(*socket), true)) ::unsetenv(name);
}

}  // namespace

std::vector<SandboxBind> sandbox_binds(bool wayland)
{
    std::vector<SandboxBind> binds;
    const Folder home = home_folder();
    const Folder config = config_folder();
    const Folder cache = cache_folder();
    const Folder data = data_folder();
    const Folder runtime = runtime_folder();

    if (wayland) {
        add(binds, {runtime.path + "/" + variable("WAYLAND_DISPLAY").value_or("wayland-0"), "WAYLAND_DISPLAY"});
    } else {
        if (const auto display = variable("DISPLAY"); display && display->size() > 1 && (*display)[0] == ':') {
            const auto digits = display->find_first_not_of("0123456789", 1);
            const std::string number = display->substr(1, digits == std::string::npos ? digits : digits - 1);
            if (!number.empty()) add(binds, {"/tmp/.X11-unix/X" + number, "DISPLAY"});
        }
        if (const auto authority = x_authority()) add(binds, {*authority, "XAUTHORITY"});
    }

    if (const auto server = variable("PULSE_SERVER")) {
        if (server->starts_with("unix:")) add(binds, {server->substr(5), "PULSE_SERVER"});
    } else {
        add(binds, runtime.below("pulse"));
    }
    add(binds, {"/run/pulse", "the system's sound server"});
    if (const auto client = variable("PULSE_CLIENTCONFIG")) add(binds, {*client, "PULSE_CLIENTCONFIG"});
    for (const auto& bind :
         {config.below("pulse"), home.below(".pulse"), home.below(".asoundrc"), home.below(".sndio"),
          SandboxBind{"/tmp/sndio", "sndio"}, SandboxBind{"/tmp/sndio-" + std::to_string(::getuid()), "sndio"},
          // Fonts.
          config.below("fontconfig"), home.below(".fontconfig"), cache.below("fontconfig"), home.below(".fonts.conf"),
          config.below(".fonts.conf.d"), data.below("fonts"), home.below(".fonts")}) {
        add(binds, bind);
    }
    for (const auto& shared : split(variable("XDG_DATA_DIRS").value_or("/usr/local/share/:/usr/share/"))) {
        add(binds, {shared + "/fonts", "XDG_DATA_DIRS"});
    }
    add(binds, {"/var/cache/fontconfig", "Debian's font cache"});

    if (const auto plugins = variable("GST_PLUGIN_PATH_1_0")) {
        add_list(binds, "GST_PLUGIN_PATH_1_0", *plugins);
    } else if (const auto older = variable("GST_PLUGIN_PATH")) {
        add_list(binds, "GST_PLUGIN_PATH", *older);
    }
    if (const auto system = variable("GST_PLUGIN_SYSTEM_PATH_1_0")) {
        add_list(binds, "GST_PLUGIN_SYSTEM_PATH_1_0", *system);
    } else if (const auto older = variable("GST_PLUGIN_SYSTEM_PATH")) {
        add_list(binds, "GST_PLUGIN_SYSTEM_PATH", *older);
    }
    // The plug-in scanner writes the registry, so its folder is bound: by default the folder
    // above the cache's gstreamer-1.0, that is the cache folder itself.
    if (const auto registry = variable("GST_REGISTRY")) {
        add(binds, {parent_folder(*registry), "GST_REGISTRY"});
    } else {
        add(binds, {cache.path, cache.origin});
    }
    if (const auto presets = variable("GST_PRESET_PATH")) add_list(binds, "GST_PRESET_PATH", *presets);
    for (const char* name : {"GST_DEBUG_FILE", "GST_DEBUG_DUMP_DOT_DIR"}) {
        if (const auto path = variable(name)) add(binds, {parent_folder(*path), name});
    }
    for (const char* helper : {"GST_PLUGIN_SCANNER", "GST_INSTALL_PLUGINS_HELPER", "GST_PTP_HELPER"}) {
        if (const auto path = variable(helper)) add(binds, {*path, helper});
    }

    // GTK's settings and themes.
    for (const auto& bind :
         {config.below("gtk-3.0"), data.below("themes"), home.below(".themes"), home.below(".icons")}) {
        add(binds, bind);
    }

    if (const auto libraries = variable("LD_LIBRARY_PATH")) add_list(binds, "LD_LIBRARY_PATH", *libraries);

    // The proxy's own sandbox binds the folders of the sockets it forwards to.
    for (const char* bus : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        const auto address = variable(bus);
        if (const auto socket = address ? bus_socket(*address) : std::nullopt) {
            add(binds, {parent_folder(*socket), bus, true});
        }
    }
    return binds;
}

std::optional<std::string> why_unbindable(const SandboxBind& bind)
{
    const int error = open_error(bind.path);
    if (error == 0 || (error == ENOENT && !bind.required)) return std::nullopt;
    return std::string(std::strerror(error));
}

void leave_out_unreachable_session_paths()
{
    // A runtime folder this user cannot use is as good as none (the XDG rule), and GLib then
    // picks one of the user's own.
    if (const auto runtime = variable("XDG_RUNTIME_DIR");
        runtime && ::access(runtime->c_str(), R_OK | W_OK | X_OK) != 0) {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    // Empty, not unset: X then reads no file, as it could not read this one, and WebKit binds none.
    if (const auto authority = x_authority(); authority && !reachable(*authority, false)) {
        ::setenv("XAUTHORITY", "", 1);
    }
    leave_out_bus("DBUS_SESSION_BUS_ADDRESS");
    leave_out_bus("AT_SPI_BUS_ADDRESS");
    if (const auto server = variable("PULSE_SERVER"); server && server->starts_with("unix:")) {
        if (!reachable(server->substr(5), false)) ::unsetenv("PULSE_SERVER");
    }
}

}  // namespace tessaro::gtk
