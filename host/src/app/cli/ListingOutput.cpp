/*
 * Turns inventory records into what --list prints, either an aligned text table or a JSON
 * document. The table is built in two passes: the cells of headings and units are collected first,
 * then the widest cell of each column sets the padding for append_row. Widths are counted in
 * characters, not bytes, so that text outside ASCII keeps the columns straight. The functions
 * return their results and print nothing.
 */
#include "ListingOutput.h"

#include "Advice.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "CommandLine.h"
#include "RecordsJson.h"
#include "UnitTableWords.h"

namespace tessaro {
namespace {

namespace words = unit_table_words;

// The window's columns: each headstage line's title over its "Available / Supported".
const std::string available_supported = std::string(words::available) + " / " + std::string(words::supported);
// The views point into available_supported, so that string has to be defined before this array and
// stay unchanged.
const std::array<std::array<std::string_view, 4>, 2> headings = {{
    {"", "", words::dalo_headstage, words::mirel_headstage},
    {words::type, words::serial, available_supported, available_supported},
}};

// A count of 0 is shown empty, as in the window.
std::string shown_count(std::uint32_t count)
{
    return count > 0 ? std::to_string(count) : "";
}

std::string counts(std::uint32_t available, std::uint32_t supported)
{
    // The slash stays when a count is left out: 2 of 4 gives "2 / 4", 0 of 4 gives " / 4".
    return shown_count(available) + " / " + shown_count(supported);
}

// Display width of UTF-8 text: one column per character.
std::size_t width(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts as
    // 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void append_row(std::string& out, const std::array<std::string, 4>& cells, const std::array<std::size_t, 4>& widths)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        // Pads to the column's width plus a gap of 2; the last cell gets no trailing spaces. The
        // widths must come from these same cells, as a cell wider than its column would make the
        // unsigned subtraction wrap round.
        if (i + 1 < cells.size()) line += std::string(widths[i] - width(cells[i]) + 2, ' ');
    }
    out += line + "\n";
}

}  // namespace

std::string unit_table(const Records& records)
{
    std::vector<std::array<std::string, 4>> rows;
    for (const navro::NAVROInfo& record : records) {
        // Skipped before anything is measured, so placeholders do not widen a column, and records
        // made up only of them give the no-unit sentence.
        if (record.navro_type == "Unknown") continue;
        rows.push_back({record.navro_type, record.navro_serial, counts(record.rhd, record.max_rhd),
                        counts(record.rhs, record.max_rhs)});
    }
    if (rows.empty()) return std::string(words::no_unit) + ".\n";
    std::vector<std::array<std::string, 4>> lines;
    for (const auto& heading : headings) {
        lines.push_back(
            {std::string(heading[0]), std::string(heading[1]), std::string(heading[2]), std::string(heading[3])});
    }
    lines.insert(lines.end(), rows.begin(), rows.end());
    std::array<std::size_t, 4> widths{};
    for (const auto& line : lines) {
        // The headings are measured with the units, so a column is never narrower than its title.
        for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], width(line[i]));
    }
    std::string out;
    for (const auto& line : lines) append_row(out, line, widths);
    return out;
}

std::vector<std::string> diagnostics_lines(const std::vector<AdviceLine>& advice)
{
    std::vector<std::string> lines;
    for (const AdviceLine& line : advice) lines.push_back(advice_line_text(line));
    return lines;
}

nlohmann::json listing_json(const Records& records, const nlohmann::json& diagnostics)
{
    // Each inner pair begins with a string, which makes the JSON library build an object here and
    // not an array.
    return {{"diagnostics", diagnostics}, {"units", navro_info_json(records)}};
}

int listing_status(bool resource_folder_found, const navro::InventoryReport& report)
{
    return resource_folder_found && report.failures.empty() ? exit_listed : exit_not_listed;
}

}  // namespace tessaro
