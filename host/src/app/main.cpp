#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "BackendModule.h"
#include "BuiltinQueries.h"
#include "CommandBridge.h"
#include "ErrorLine.h"
#include "ExitStatus.h"
#include "FrontPanelLibrary.h"
#include "Inventory.h"
#include "InventoryLockPlace.h"
#include "InventorySchedule.h"
#include "LoadedLibrary.h"
#include "Platform.h"
#include "ProgressEvent.h"
#include "ResourceFolder.h"
#include "RunCommandLine.h"
#include "SharedFacts.h"
#include "Shell.h"
#include "StandardStreams.h"
#include "TaskPool.h"
#include "UnitBus.h"
#include "navro/inventory.h"

namespace {

// Test-only: lets WebKitWebDriver drive the window. Never set outside tests.
bool test_automation_requested()
{
    const char* value = std::getenv("TESSARO_TEST_AUTOMATION");
    return value != nullptr && std::string_view(value) == "1";
}

// Ends the process without waiting for the workers: one may be inside the FrontPanel library
// for minutes, and static destructors must not run under a worker that still uses them.
using tessaro::end_process_now;

// How long the window's inventory waits for another one's lock: past that, its list is empty and
// the diagnostics say which lock was held, rather than the window loading for ever because
// another user's program holds it.
constexpr std::chrono::seconds window_lock_timeout{60};

}  // namespace

int main(int argc, char** argv)
{
    tessaro::guard_standard_streams();
    // Before anything else runs, while the working folder is still the one we started in; the
    // one look for it.
    const auto resource_folder = tessaro::program_resource_folder();
    // The options need neither a display nor GTK nor WebKit: read before any of it is loaded.
    if (const auto status = tessaro::run_command_line(argc, argv, resource_folder)) end_process_now(*status);
    // Before any thread: what the window's engine reads from the environment.
    tessaro::prepare_backend();

    // The first inventory begins its wait now, so that the wait passes while GTK and WebKit load
    // and the window comes up; it enumerates only once this start proves the one instance.
    const tessaro::LockRequest lock{tessaro::inventory_lock_place(resource_folder), window_lock_timeout, {}};
    tessaro::InventorySchedule schedule(
        navro::settle_time,
        [&lock](const std::string& path, const std::function<void()>& settle, const navro::ProgressObserver& observer) {
            return tessaro::take_inventory(path, settle, observer, lock);
        },
        tessaro::spawn_task);
    if (resource_folder) {
        if (const auto path = tessaro::inventory_path(*resource_folder)) schedule.start(*path, false);
    }

    // GTK and WebKit are loaded now, while the inventory waits: loading them takes tens of
    // milliseconds, more on a busy machine, which the list would otherwise wait for as well.
    const auto load =
        tessaro::load_backend(resource_folder ? std::optional(*resource_folder / "resources") : std::nullopt);
    if (!load.backend) {
        tessaro::write_error_line(load.module_missing ? tessaro::no_window_line()
                                                      : "running the application failed: " + load.failure);
        end_process_now(tessaro::exit_no_window);
    }
    const auto& backend = load.backend;

    const tessaro::CommandBridge bridge(resource_folder, schedule, tessaro::spawn_task, tessaro::current_bus_facts);
    tessaro::ShellSetup setup;
    setup.application_id = tessaro::config::bundle_identifier;
    // A second start ends before this, without touching the units.
    setup.started = [&schedule] { schedule.admit(); };
    setup.page_events = [&schedule](tessaro::PageEventRaiser raise) {
        tessaro::raise_progress(schedule, std::move(raise));
    };
    setup.window.label = tessaro::config::window_label;
    setup.window.title = tessaro::config::window_title;
    setup.window.width = tessaro::config::window_width;
    setup.window.height = tessaro::config::window_height;
    setup.window.product_name = tessaro::config::product_name;
    setup.window.version = tessaro::config::version;
    setup.window.test_automation = test_automation_requested();
    setup.page = embedded_page_files();
    setup.page_script_hashes = embedded_page_files_script_hashes();
    setup.page_style_hashes = embedded_page_files_style_hashes();
    tessaro::SystemFacts facts = tessaro::current_system_facts();
    facts.simulated_units = tessaro::frontpanel_is_simulator(
        resource_folder ? std::optional(*resource_folder / "resources") : std::nullopt);
    if (const char* scenario = std::getenv("TESSARO_FRONTPANEL_SIM"); facts.simulated_units && scenario) {
        setup.scenario_file = scenario;
    }
    tessaro::add_builtin_queries(setup.calls, facts);
    bridge.add_to(setup.calls);

    // Returns once the window is gone.
    const auto failure = tessaro::run_shell(*backend, setup);
    if (failure) {
        tessaro::write_error_line("running the application failed: " + *failure);
        end_process_now(tessaro::exit_no_window);
    }
    end_process_now(EXIT_SUCCESS);
}
