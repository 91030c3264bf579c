// Message text as the page posts it, through parsing, the shell's dispatch and the bridge:
// every message is settled exactly once, with reply text that is a JSON object holding
// exactly one of "ok" and "error".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "CommandBridge.h"
#include "PageDispatch.h"
#include "PageMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    static tessaro::InventorySchedule schedule(
        std::chrono::nanoseconds(0),
        [](const std::string&, const std::function<void()>& settle) {
            settle();
            return navro::InventoryReport{{{"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 32, 512, 32},
                                           {"Unknown", "1812000XYZ", "", 0, 0, 0, 0}},
                                          {{"1812000XYZ", navro::Step::open, "Device could not be opened."}},
                                          {{"1723000ABC", 24}}};
        },
        [](std::function<void()> task) { task(); });
    static const tessaro::CommandBridge bridge([] { return std::optional<std::filesystem::path>("/opt/tessaro"); },
                                               schedule, [](std::function<void()> task) { task(); });
    static const tessaro::SystemFacts facts{"x86_64", "linux", "12", "Linux", "/tmp"};

    int settled = 0;
    std::string reply;
    const tessaro::Resolver resolve = [&](tessaro::Reply r) {
        ++settled;
        reply = tessaro::reply_text(r);
    };
    auto parsed = tessaro::parse_page_message(text);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        resolve(tessaro::Reply::error(*error));
    } else {
        tessaro::dispatch_page_call(std::get<tessaro::PageCall>(std::move(parsed)), resolve, facts,
                                    [](tessaro::PageCall call, tessaro::Resolver r) { bridge.handle(call, r); });
    }
    if (settled != 1) std::abort();

    const auto answer = nlohmann::json::parse(reply, nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || answer.size() != 1) std::abort();
    if (!answer.contains("ok") && !answer.contains("error")) std::abort();
    return 0;
}
