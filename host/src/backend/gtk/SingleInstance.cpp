#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "ErrorLine.h"

namespace tessaro::gtk {

namespace {

// Without a session bus: an exclusive lock on a file in the session's runtime folder, held
// until the process ends (the kernel lets it go however that comes). True unless another
// process holds it. No runtime folder, no session to be unique in: true.
bool hold_runtime_lock(const std::string& application_id)
{
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return true;
    const std::string path = std::string(runtime) + "/" + application_id + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // the descriptor stays open
    const bool held_elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return !held_elsewhere;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& application_id, std::function<void()> present)
    : application_(gtk_application_new(application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS))
{
    GApplication* application = G_APPLICATION(application_);
    // A later start activates this one.
    g_signal_connect_data(
        application, "activate",
        G_CALLBACK(+[](GApplication*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }),
        new std::function<void()>(std::move(present)),
        [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, GConnectFlags{});
    if (!g_application_register(application, nullptr, nullptr)) return;
    if (g_application_get_is_remote(application)) {
        // Sends the activation, waits until it has gone out, and returns.
        g_application_run(application, 0, nullptr);
        claimed_ = false;
        return;
    }
    if (g_application_get_dbus_connection(application) != nullptr || hold_runtime_lock(application_id)) return;
    write_error_line("already running in this session");
    claimed_ = false;
}

SingleInstance::~SingleInstance()
{
    g_object_unref(application_);
}

}  // namespace tessaro::gtk
