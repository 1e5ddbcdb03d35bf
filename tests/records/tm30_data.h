/*
 * ReadDataCsv turns a comma-separated file into named columns of doubles, and the other readers
 * select from them by name. ReadSampleTable transposes the sample columns into wavelength rows,
 * while Illuminant narrows one column to floats that ComputeFor can hand to the calculator.
 * Malformed rows, missing columns and unopened files end in exceptions.
 */
#pragma once

// Reads the colorimetric CSV tables of data/ for checks against published values.

#include "records/TM30Calculator.h"
#include "records/Tm30Tables.h"

#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tm30test {

// Column name -> values in row order (the wavelength column is "wavelength").
using CsvColumns = std::map<std::string, std::vector<double>>;

inline CsvColumns ReadDataCsv(const std::string& fileName)
{
    std::ifstream in(std::string(KOLM_SOURCE_DIR) + "/data/" + fileName);
    if (!in)
        throw std::runtime_error("cannot open data/" + fileName);
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            cells.push_back(line.substr(start, comma - start));
        // The text after the last comma is a cell too, so "a,b," gives three cells, the last one
        // empty.
        cells.push_back(line.substr(start));
        return cells;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(line);
    CsvColumns columns;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = split(line);
        // Equal cell counts keep all columns the same length, so one index means the same row in
        // each.
        if (cells.size() != header.size())
            throw std::runtime_error("bad row in data/" + fileName);
        for (size_t c = 0; c < cells.size(); ++c) {
            double value = 0.0;
            const char* end = cells[c].data() + cells[c].size();
            // from_chars skips no spaces and stops at the first character it cannot use, so "1.5x"
            // or " 1.5" ends short of the cell's end and throws.
            if (std::from_chars(cells[c].data(), end, value).ptr != end)
                throw std::runtime_error("bad number in data/" + fileName);
            columns[header[c]].push_back(value);
        }
    }
    return columns;
}

// A 99-sample reflectance table in the calculator's wavelength-major layout.
struct SampleTable {
    double rows[kTm30WavelengthCount][kTm30SampleCount];
};

inline std::unique_ptr<SampleTable> ReadSampleTable(const std::string& fileName)
{
    const CsvColumns csv = ReadDataCsv(fileName);
    auto table = std::make_unique<SampleTable>();
    for (int j = 0; j < kTm30SampleCount; ++j) {
        const std::vector<double>& column = csv.at("CES" + std::to_string(j + 1));
        // Rows are matched to wavelengths by position alone; at() throws if the column is too
        // short, and surplus rows are ignored.
        for (int i = 0; i < kTm30WavelengthCount; ++i)
            table->rows[i][j] = column.at(i);
    }
    return table;
}

// One spectrum column of cie_illuminants_5nm.csv as the calculator's input.
inline std::vector<float> Illuminant(const std::string& name)
{
    // Parsed on the first call and kept for later ones.
    static const CsvColumns csv = ReadDataCsv("cie_illuminants_5nm.csv");
    const std::vector<double>& column = csv.at(name);
    return std::vector<float>(column.begin(), column.end());
}

// What one Compute gives; rf and rg stay -1 where it gives nothing.
struct Result {
    bool ok = false;
    float rf = -1.0f;
    float rg = -1.0f;
    std::vector<GamutPoint> test;
    std::vector<GamutPoint> reference;
};

inline Result ComputeFor(const CTM30Calculator& calc, const std::vector<float>& spectrum, float cct)
{
    Result r;
    // Only the pointer is passed, without a length, so the spectrum must hold every value Compute
    // reads.
    r.ok = calc.Compute(spectrum.data(), cct, r.rf, r.rg, r.test, r.reference);
    return r;
}

}  // namespace tm30test
