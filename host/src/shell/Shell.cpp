#include "Shell.h"

#include "ContentSecurityPolicy.h"
#include "PageOrigin.h"
#include "PageScript.h"

namespace tessaro {

std::optional<std::string> run_shell(Backend& backend, const ShellSetup& setup)
{
    const InstanceClaim claim = backend.claim_instance(setup.application_id, setup.window.test_automation);
    if (claim.failure) return claim.failure;
    if (!claim.first) return std::nullopt;
    if (setup.started) setup.started();

    if (auto failure = backend.open_window(setup.window)) return failure;

    backend.register_page_scheme(
        page_scheme,
        [table = setup.page, policy = content_security_policy(setup.page_script_hashes, setup.page_style_hashes)](
            std::string_view uri, std::optional<std::string_view> path) {
            return serve_page_file(table, uri, path, policy);
        });

    backend.install_page_script(
        page_script(backend.message_channel(), backend.post_function()),
        [&backend, &setup](std::optional<std::string_view> page_uri, std::optional<std::string_view> text,
                           ReplySender send) {
            // Settled on any thread; the webview is touched on its own.
            setup.calls.answer(page_uri, text, [&backend, send = std::move(send)](std::string reply) {
                backend.run_on_window_thread([send, reply = std::move(reply)] { send(reply); });
            });
        });

    if (setup.page_events) {
        setup.page_events([&backend](std::string_view event, const nlohmann::json& detail) {
            backend.run_on_window_thread(
                [&backend, script = raise_script(event, detail)] { backend.evaluate_script(script); });
        });
    }

    // Units plugged in or out (or a changed scenario) make the page refresh its list.
    backend.watch_units(setup.scenario_file, [&backend] { backend.evaluate_script(raise_script("units-changed")); });

    // The window's page, index.html, is the entry document the origin's root serves; the
    // page's router knows the root as its one route.
    backend.run(std::string(page_origin) + "/");
    return std::nullopt;
}

}  // namespace tessaro
