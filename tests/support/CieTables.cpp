/*
 * Turns the CSV text linked into the program into rows of doubles and shares them as one constant
 * object. Cie() parses the four tables on its first call and passes each through a row count
 * check. A bad cell, a row of the wrong width or a wrong count throws, so a damaged table is not
 * handed out.
 */
#include "tests/support/CieTables.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/CieTableText.h"

namespace {

double ParseNumber(std::string_view cell)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // The number must fill the cell: "1.5x", a leading space and an empty cell all throw.
    if (ec != std::errc() || end != cell.data() + cell.size())
        throw std::runtime_error("CIE table: bad number '" + std::string(cell) + "'");
    return value;
}

CieRows Expect(CieRows rows, size_t count)
{
    if (rows.size() != count)
        throw std::runtime_error("CIE table: " + std::to_string(rows.size()) + " rows, " + std::to_string(count) +
                                 " expected");
    return rows;
}

}  // namespace

CieRows ParseCieTable(std::string_view csv, int columns)
{
    CieRows rows;
    bool header = true;
    while (!csv.empty()) {
        const size_t eol = csv.find('\n');
        std::string_view line = csv.substr(0, eol);
        csv.remove_prefix(eol == std::string_view::npos ? csv.size() : eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Blank lines are tested first, so the header dropped is the first line with text.
        if (line.empty() || std::exchange(header, false))
            continue;
        std::vector<double> cells;
        while (true) {
            const size_t comma = line.find(',');
            cells.push_back(ParseNumber(line.substr(0, comma)));
            if (comma == std::string_view::npos)
                break;
            line.remove_prefix(comma + 1);
        }
        if (static_cast<int>(cells.size()) != columns + 1)
            throw std::runtime_error("CIE table: a row without " + std::to_string(columns) + " values");
        // The wavelength goes, so only a row's index tells it: at 1 nm, row 175 is 555 nm.
        cells.erase(cells.begin());
        rows.push_back(std::move(cells));
    }
    return rows;
}

const CieTables& Cie()
{
    static const CieTables tables{
        Expect(ParseCieTable(kCsv_cie1931_2deg_1nm, 3), 401),
        Expect(ParseCieTable(kCsv_cie_scotopic_v_1nm, 1), 401),
        Expect(ParseCieTable(kCsv_cie_tcs_5nm, 15), 81),
        Expect(ParseCieTable(kCsv_cie_daylight_components_5nm, 3), 81),
    };
    return tables;
}
