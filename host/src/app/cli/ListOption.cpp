#include "ListOption.h"

#include <iostream>
#include <thread>

#include "Advice.h"
#include "CommandLine.h"
#include "Diagnostics.h"
#include "ErrorLine.h"
#include "Inventory.h"
#include "ListingOutput.h"
#include "RecordsJson.h"
#include "ResourceFolder.h"
#include "TerminalProgress.h"
#include "UnitBus.h"
#include "Utf8.h"
#include "navro/inventory.h"

namespace tessaro {

int list_units(const std::optional<std::filesystem::path>& folder, bool json)
{
    const auto path = folder ? inventory_path(*folder) : std::nullopt;
    navro::InventoryReport report;
    // Without a resource folder, the advice under the table says why.
    if (folder && !path) {
        write_error_line("the resources folder's path is not valid UTF-8: " + utf8_lossy(utf8_of_path(*folder)));
    } else if (path) {
        TerminalProgress progress(stderr);
        report = take_inventory(
            *path, [] { std::this_thread::sleep_for(navro::settle_time); },
            [&progress](const navro::Progress& step) { progress.show(step); });
    }
    const DiagnosticsReport diagnostics = diagnostics_report(
        report, path, current_bus_facts(), folder ? std::nullopt : std::optional(program_missing_resources()));
    if (json) {
        std::cout << listing_json(report.records, diagnostics_json(diagnostics, Audience::terminal)).dump(2) << "\n";
    } else {
        std::cout << unit_table(report.records);
        const std::vector<std::string> lines = diagnostics_lines(advice(diagnostics, Audience::terminal));
        if (!lines.empty()) std::cout << "\n";
        for (const std::string& line : lines) std::cout << line << "\n";
    }
    std::cout.flush();
    return listing_status(folder && path, report);
}

}  // namespace tessaro
