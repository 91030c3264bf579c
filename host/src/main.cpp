#include <cstdlib>
#include <iostream>
#include <string_view>

#include "AppConfig.h"
#include "BusFacts.h"
#include "CommandBridge.h"
#include "Inventory.h"
#include "ResourceFolder.h"
#include "SystemFacts.h"
#include "TaskPool.h"
#include "gtk/Shell.h"

namespace {

// Test-only: lets WebKitWebDriver drive the window. Never set outside tests.
bool test_automation_requested()
{
    const char* value = std::getenv("TESSARO_TEST_AUTOMATION");
    return value != nullptr && std::string_view(value) == "1";
}

// Benchmark only: report when the unit list is first drawn.
bool bench_marks_requested()
{
    const char* value = std::getenv("TESSARO_BENCH_MARKS");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

int main()
{
    // Before anything else runs, while the working folder is still the one we started in.
    tessaro::recorded_executable_path();

    const tessaro::CommandBridge bridge(tessaro::program_resource_folder, tessaro::take_inventory,
                                        tessaro::spawn_task, tessaro::current_bus_facts);
    tessaro::gtk::ShellSetup setup;
    setup.page = embedded_page_files();
    setup.facts = tessaro::current_system_facts();
    setup.handler = [&bridge](tessaro::PageCall call, tessaro::Resolver resolve) {
        bridge.handle(std::move(call), std::move(resolve));
    };
    setup.test_automation = test_automation_requested();
    setup.bench_marks = bench_marks_requested();

    const auto failure = tessaro::gtk::run_shell(setup);
    tessaro::shut_down_task_pool();
    if (failure) {
        std::cerr << tessaro::config::product_name << ": running the application failed: " << *failure << std::endl;
        return 101;
    }
    return EXIT_SUCCESS;
}
