// Message text as the page posts it, through the page calls and the bridge:
// every message is settled exactly once, with reply text that is a JSON object holding
// exactly one of "ok" and "error" (and the call's id).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuiltinQueries.h"
#include "CommandBridge.h"
#include "Inventory.h"
#include "PageCalls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    static tessaro::InventorySchedule schedule(
        std::chrono::nanoseconds(0),
        [](const std::string&, const std::function<void()>& settle, const navro::ProgressObserver&) {
            settle();
            return tessaro::TakenInventory{
                navro::InventoryReport{{{"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 32, 512, 32},
                                        {"Unknown", "1812000XYZ", "", 0, 0, 0, 0}},
                                       {{"1812000XYZ", navro::Step::open, "Device could not be opened."}},
                                       {{"1723000ABC", 24}}},
                {}};
        },
        [](std::function<void()> task) { task(); });
    static const tessaro::CommandBridge bridge(std::optional<std::filesystem::path>("/opt/tessaro"), schedule,
                                               [](std::function<void()> task) { task(); });
    static const tessaro::PageCalls calls = [] {
        tessaro::PageCalls table;
        tessaro::add_builtin_queries(table, {"x86_64", "linux", "12", "Linux", "/tmp"});
        bridge.add_to(table);
        return table;
    }();

    int settled = 0;
    std::string reply;
    calls.answer("tessaro://localhost/", text, [&](std::string r) {
        ++settled;
        reply = std::move(r);
    });
    if (settled != 1) std::abort();

    // Exactly one of "ok" and "error", and the call's id when it had one.
    const auto answer = nlohmann::json::parse(reply, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) std::abort();
    if (answer.contains("ok") == answer.contains("error")) std::abort();
    if (answer.size() != (answer.contains("id") ? 2u : 1u)) std::abort();
    return 0;
}
