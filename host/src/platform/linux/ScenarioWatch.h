#pragma once

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace tessaro::linux_events {

// Calls `changed` whenever the simulator's scenario file may have changed, however it is
// replaced: written in place, renamed over, its folder removed and made again, made after the
// start or replaced by a rename, or, for a symbolic link, its target edited or the link pointed
// elsewhere. A folder it needs and cannot watch (one this user may not read) is said once on
// standard error. Its events come through the thread's default GLib main context.
class ScenarioWatch {
public:
    ScenarioWatch(const std::string& scenario_file, std::function<void()> changed);
    ~ScenarioWatch();
    ScenarioWatch(const ScenarioWatch&) = delete;
    ScenarioWatch& operator=(const ScenarioWatch&) = delete;

private:
    struct Watched {
        std::string folder;
        dev_t device = 0;
        ino_t inode = 0;
        GFileMonitor* monitor = nullptr;
    };

    static void on_changed(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent type, gpointer self);
    static gboolean on_rearm(gpointer self);
    // Watches the folders the file now depends on, keeping the monitors that still fit.
    void arm();
    void cannot_watch(const std::string& folder, const std::string& why);

    std::string scenario_;
    std::function<void()> changed_;
    std::vector<std::string> files_;  // the scenario and the files its links lead to
    std::vector<Watched> watched_;
    std::set<std::string> said_;
    guint rearm_ = 0;
};

}  // namespace tessaro::linux_events
