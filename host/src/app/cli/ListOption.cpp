/*
 * Carries out --list from start to end: it takes one inventory under the inventory lock, gathers
 * diagnostics and writes the listing. Waiting, progress and lock problems are told on the way,
 * apart from the listing text, which is built whole and written once at the end. A missing folder
 * or an untaken lock does not cut the function short: the records stay empty and the report
 * carries the reason into the same output path.
 */
#include "ListOption.h"

#include <thread>

#include "Advice.h"
#include "Diagnostics.h"
#include "ErrorLine.h"
#include "Inventory.h"
#include "InventoryLockPlace.h"
#include "ListingOutput.h"
#include "RecordsJson.h"
#include "ResourceFolder.h"
#include "StandardOutput.h"
#include "TerminalProgress.h"
#include "TerminalText.h"
#include "UnitBus.h"
#include "Utf8.h"
#include "navro/inventory.h"

namespace tessaro {

int list_units(const std::optional<std::filesystem::path>& folder, bool json,
               std::optional<std::chrono::milliseconds> timeout)
{
    const auto path = folder ? inventory_path(*folder) : std::nullopt;
    TakenInventory taken;
    // Stays empty when no inventory was tried, which the report can tell apart from a lock that
    // was refused or timed out.
    std::optional<InventoryLockOutcome> lock;
    // Without a resource folder, the advice under the table says why.
    if (folder && !path) {
        write_error_line("the resources folder's path is not valid UTF-8: " + terminal_text(utf8_of_path(*folder)));
    } else if (path) {
        const InventoryLockPlace place = inventory_lock_place(folder);
        // Lives only in this branch, so its destructor wipes the progress line before the listing
        // is written; on a shared terminal the table would otherwise start on that line.
        TerminalProgress progress(stderr);
        taken = take_inventory(
            *path, [] { std::this_thread::sleep_for(navro::settle_time); },
            [&progress](const navro::Progress& step) { progress.show(step); },
            {place, timeout, [&place] {
                 // Both callbacks refer to locals of this block, which outlive the call to
                 // take_inventory.
                 write_error_line("waiting for another inventory to let go of " + terminal_text(place.name) +
                                  " (a window or a listing, of any user); --timeout SECONDS bounds the wait");
             }});
        lock = taken.lock;
        using State = InventoryLockOutcome::State;
        if (lock->state == State::refused) {
            write_error_line("cannot take the inventory lock: " + terminal_text(lock->problem));
        } else if (lock->state == State::timed_out) {
            write_error_line("gave up waiting for the inventory lock: " + terminal_text(lock->problem));
        }
    }
    DiagnosticsReport report = diagnostics_report(taken.report, path, current_bus_facts(),
                                                  folder ? std::nullopt : std::optional(program_missing_resources()));
    report.lock = lock;
    const bool simulated = frontpanel_is_simulator(folder ? std::optional(*folder / "resources") : std::nullopt);
    const std::string text =
        json ? json_text(listing_json(taken.report.records, diagnostics_json(report, Audience::terminal), simulated))
             : listing_text(taken.report.records, advice(report, Audience::terminal), simulated);
    return write_output(text, listing_status(report));
}

}  // namespace tessaro
