/*
 * Loads one CSV table into rows of floats, checking each line as it is read and the row count at
 * the end, and reports a failure on stderr with a false result.
 */
#pragma once
// Reads the public CIE tables kept in data/: a CSV of "wavelength,v1[,v2...]" rows
// with one header line, 380..780 nm in 1 nm steps. Shared by the generators.
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

inline constexpr int kFirstNm = 380;
// Both ends count: 380 + 401 - 1 = 780.
inline constexpr int kRows = 401;

// Every row must carry `columns` values and the wavelengths must run 380..780 nm.
inline bool ReadTable(const std::string& path, int columns, std::vector<std::vector<float>>& rows)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot open " << path << "\n";
        return false;
    }
    std::string line;
    // The header line is dropped without a look at its text.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF file, which would otherwise keep a blank
        // line from being skipped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');)
            cells.push_back(cell);
        if (static_cast<int>(cells.size()) != columns + 1) {
            std::cerr << path << ": bad row '" << line << "'\n";
            return false;
        }
        int nm = 0;
        auto r = std::from_chars(cells[0].data(), cells[0].data() + cells[0].size(), nm);
        // The rows read so far give the wavelength due next: after 20 rows it must be 400. The
        // caller therefore has to pass rows in empty.
        if (r.ec != std::errc() || nm != kFirstNm + static_cast<int>(rows.size())) {
            std::cerr << path << ": unexpected wavelength in '" << line << "'\n";
            return false;
        }
        std::vector<float> values;
        for (int c = 1; c <= columns; ++c) {
            float v = 0;
            auto rv = std::from_chars(cells[c].data(), cells[c].data() + cells[c].size(), v);
            if (rv.ec != std::errc()) {
                std::cerr << path << ": bad number in '" << line << "'\n";
                return false;
            }
            values.push_back(v);
        }
        rows.push_back(values);
    }
    // The loop accepts a table that stops early or runs on past 780, so the length is checked
    // here.
    if (static_cast<int>(rows.size()) != kRows) {
        std::cerr << path << ": expected " << kRows << " rows, found " << rows.size() << "\n";
        return false;
    }
    return true;
}
