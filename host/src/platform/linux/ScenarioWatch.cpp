/*
 * Turns GLib folder events into a callback for one scenario file, which may be reached through
 * symbolic links. arm works out which files count and which folders to watch, and keeps the
 * monitors in watched_. on_changed tests an event against that file list, reports it and schedules
 * on_rearm, which runs arm again from an idle callback. The cycle repeats because an event can
 * mean that a folder appeared or a link now points elsewhere, which changes what has to be
 * watched. Monitors and the idle source hold a plain pointer to the object, so the destructor
 * detaches both.
 */
#include "linux/ScenarioWatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "ErrorLine.h"
#include "UnitWatch.h"

namespace fs = std::filesystem;

namespace tessaro::linux_events {

namespace {

std::string path_of(GFile* file)
{
    if (file == nullptr) return {};
    std::unique_ptr<char, decltype(&g_free)> path(g_file_get_path(file), &g_free);
    return path ? path.get() : "";
}

// The scenario, each file its links lead to, and the real place of the last one when folders on
// its way are links themselves.
std::vector<std::string> followed_files(const std::string& scenario)
{
    std::vector<std::string> files{scenario};
    const auto add = [&](const fs::path& path) {
        if (std::find(files.begin(), files.end(), path.string()) == files.end()) files.push_back(path.string());
    };
    std::error_code error;
    fs::path path = scenario;
    // Links are followed one at a time so that each stop is recorded, since an edit at any of them
    // matters; the limit of eight hops ends a loop of links. A relative target counts from the
    // link's own folder: /a/s.json pointing to ../b/t.json gives /a/../b/t.json, then /b/t.json.
    for (int hop = 0; hop < 8 && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
        add(path);
    }
    const fs::path real = fs::weakly_canonical(path, error);
    if (!error) add(real);
    return files;
}

bool is_folder(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

ScenarioWatch::ScenarioWatch(const std::string& scenario_file, std::function<void()> changed)
    : changed_(std::move(changed))
{
    GFile* file = g_file_new_for_path(scenario_file.c_str());
    scenario_ = path_of(file);  // absolute, with "." and ".." taken out
    g_object_unref(file);
    arm();
}

ScenarioWatch::~ScenarioWatch()
{
    // An idle call still pending would run on_rearm on a destroyed object.
    if (rearm_ != 0) g_source_remove(rearm_);
    for (Watched& watched : watched_) {
        g_signal_handlers_disconnect_by_data(watched.monitor, this);
        g_file_monitor_cancel(watched.monitor);
        g_object_unref(watched.monitor);
    }
}

void ScenarioWatch::arm()
{
    files_ = followed_files(scenario_);
    std::vector<Watched> kept;
    for (const std::string& folder : folders_to_watch(files_, is_folder)) {
        struct stat status = {};
        if (::stat(folder.c_str(), &status) != 0) continue;  // gone meanwhile: its parent will tell
        // The path alone does not identify a folder: one removed and made again has the same name,
        // while the old monitor stays with the folder that is gone. Device and inode tell them
        // apart.
        const auto same = std::find_if(watched_.begin(), watched_.end(), [&](const Watched& w) {
            return w.folder == folder && w.device == status.st_dev && w.inode == status.st_ino;
        });
        if (same != watched_.end()) {
            kept.push_back(*same);
            // Taken out of watched_, so that what is left there after the loop is exactly what no
            // longer fits.
            watched_.erase(same);
            continue;
        }
        // GLib hands out a monitor even for a folder it cannot watch, and then never reports.
        if (::access(folder.c_str(), R_OK | X_OK) != 0) {
            cannot_watch(folder, std::strerror(errno));
            continue;
        }
        GFile* file = g_file_new_for_path(folder.c_str());
        GError* error = nullptr;
        GFileMonitor* monitor = g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
        g_object_unref(file);
        if (monitor == nullptr) {
            cannot_watch(folder, error->message);
            g_error_free(error);
            continue;
        }
        g_signal_connect(monitor, "changed", G_CALLBACK(on_changed), this);
        kept.push_back({folder, status.st_dev, status.st_ino, monitor});
    }
    for (Watched& stale : watched_) {
        g_signal_handlers_disconnect_by_data(stale.monitor, this);
        g_file_monitor_cancel(stale.monitor);
        g_object_unref(stale.monitor);
    }
    watched_ = std::move(kept);
}

void ScenarioWatch::cannot_watch(const std::string& folder, const std::string& why)
{
    // arm runs again after each relevant event, so a folder that stays unreadable would otherwise
    // be reported every time.
    if (!said_.insert(folder).second) return;
    write_error_line("cannot watch " + scenario_ + ": " + folder + ": " + why);
}

void ScenarioWatch::on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent type, gpointer self)
{
    auto* watch = static_cast<ScenarioWatch*>(self);
    if (type == G_FILE_MONITOR_EVENT_PRE_UNMOUNT || type == G_FILE_MONITOR_EVENT_UNMOUNTED) return;
    const std::string path = path_of(file);
    const std::string other_path = path_of(other);
    const bool touches = std::any_of(watch->files_.begin(), watch->files_.end(), [&](const std::string& followed) {
        return touches_file(path, other_path, followed);
    });
    if (!touches) return;
    // The folders may have changed under the watch: look again once this event is handled, not
    // while its monitor is emitting it.
    if (watch->rearm_ == 0) watch->rearm_ = g_idle_add(on_rearm, watch);
    // A change of attributes is not reported as a change of the scenario, but it still leads to
    // arm, because new permissions can make a folder watchable.
    if (type != G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED) watch->changed_();
}

gboolean ScenarioWatch::on_rearm(gpointer self)
{
    auto* watch = static_cast<ScenarioWatch*>(self);
    // Cleared because this source ends on return: a leftover number would block later rearming and
    // make the destructor remove a source that no longer exists.
    watch->rearm_ = 0;
    watch->arm();
    return G_SOURCE_REMOVE;
}

}  // namespace tessaro::linux_events
