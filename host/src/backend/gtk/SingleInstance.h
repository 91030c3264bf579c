#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace tessaro::gtk {

// Makes this process the one instance of `application_id` in the user's session, after
// gtk_init: the owner of that name on the session bus (GtkApplication), or, with no session bus,
// the holder of a lock in $XDG_RUNTIME_DIR, which goes with the session.
class SingleInstance {
public:
    // `present` is called when a later start asks this instance to show itself.
    SingleInstance(const std::string& application_id, std::function<void()> present);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another instance runs: it has been asked to present its window (through the
    // bus), or, without a bus, this process has said so on standard error.
    bool claimed() const { return claimed_; }
    // The application registered as `application_id`; not registered when that failed.
    GtkApplication* application() const { return application_; }

private:
    GtkApplication* application_ = nullptr;
    bool claimed_ = true;
};

}  // namespace tessaro::gtk
