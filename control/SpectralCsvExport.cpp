#include "control/SpectralCsvExport.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "control/KOLMDoc.h"
#include "platform/CodePage.h"
#include "platform/CsvLine.h"
#include "platform/Format.h"
#include "platform/ReplaceFile.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

namespace {

// Photon flux per nm: spectrum x wavelength / K / 1000, with K the product of
// the speed of light (nm/s), Planck's constant and Avogadro's number / 10^6,
// kept as a float as the instrument's own software computes it.
const float kPhotonFluxK = float(2.99792458e17 * 6.626068801043303e-34 * 6.0221367e17);

bool IsFlickerKind(int typeCode) { return typeCode == 3 || typeCode == 23 || typeCode == 26; }

CString SpectrumCaption(const CSpectDataInfo& first)
{
    if (first.TypeCode == 25)
        return first.TransmittanceOption == 1 ? u"Transmittance Data(%)" : u"Reflectivity Data(%)";
    if (first.TypeCode == 31 && first.TestType == 2)
        return u"Spectrum Data(mW/nm)";
    return u"Spectrum Data(mW/m2/nm)";
}

// The parameter rows of one test, by row name: a name that appears several
// times is told apart by its occurrence.
using RowKey = std::pair<std::u16string, int>;

struct ParameterRows {
    std::vector<RowKey> keys;
    std::vector<CString> sectionTitles, statusNames, markNames, electricalNames;
};

ParameterRows BuildRows(const CSpectDataInfo& record, int language, std::vector<CString>& formats)
{
    ParameterRows rows;
    std::vector<CString> names;
    BuildParameterTable(formats, names, InstrumentType(record.TypeCode), language, rows.sectionTitles, rows.statusNames,
                        rows.markNames, rows.electricalNames, 0, &record);
    std::map<std::u16string, int> seen;
    for (const CString& name : names)
        rows.keys.emplace_back(name.str(), seen[name.str()]++);
    return rows;
}

// The label column, one label per line.
class Labels {
public:
    std::size_t AddLine(const CString& label)
    {
        m_labels.push_back(label);
        return m_labels.size() - 1;
    }
    const std::vector<CString>& All() const { return m_labels; }

private:
    std::vector<CString> m_labels;
};

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

bool WriteAll(FILE* file, const void* data, std::size_t bytes)
{
    return bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes;
}

// The cells of a run of tests, one text per line (",cell,cell..."); each run
// is kept in a scratch file of its own, so only one run is ever in memory.
class Columns {
public:
    explicit Columns(std::size_t lines) : m_lines(lines) {}

    void AppendCell(std::size_t line, const CString& cell)
    {
        m_lines[line] += u',';
        AppendCsvField(m_lines[line], cell.str());
    }
    // Moves the run's lines to a new scratch file, each as its length and its units.
    bool Flush()
    {
        FilePtr file(std::tmpfile(), &std::fclose);
        if (!file)
            return false;
        for (std::u16string& line : m_lines) {
            const auto length = static_cast<std::uint32_t>(line.size());
            if (!WriteAll(file.get(), &length, sizeof length) ||
                !WriteAll(file.get(), line.data(), line.size() * sizeof(char16_t)))
                return false;
            line.clear();
        }
        if (std::fflush(file.get()) != 0)
            return false;
        std::rewind(file.get());
        m_runs.push_back(std::move(file));
        return true;
    }
    // Appends the next line of every run, in run order, to `out`.
    bool ReadLine(std::u16string& out, std::u16string& scratch)
    {
        for (const FilePtr& run : m_runs) {
            std::uint32_t length = 0;
            if (std::fread(&length, sizeof length, 1, run.get()) != 1)
                return false;
            scratch.resize(length);
            if (length > 0 && std::fread(scratch.data(), sizeof(char16_t), length, run.get()) != length)
                return false;
            out += scratch;
        }
        return true;
    }

private:
    std::vector<std::u16string> m_lines;
    std::vector<FilePtr> m_runs;
};

// The line numbers of the label column, laid out from the first test.
struct Layout {
    std::size_t number = 0;
    std::vector<RowKey> parameterKeys;
    std::size_t firstParameter = 0;
    std::size_t firstStatus = 0, firstMark = 0, firstElectrical = 0;
    std::size_t firstSpectrum = 0, firstFlicker = 0, firstFlux = 0;
    bool flicker = false;
};

struct Grid {
    int start = 2000, end = 0, step = 1;
};

// Each section's first line follows its title line.
Layout LayOut(Labels& table, const CSpectDataInfo& first, const Grid& grid, const SpectralCsvOptions& options)
{
    std::vector<CString> formats;
    const ParameterRows rows = BuildRows(first, options.language, formats);
    Layout layout;
    layout.number = table.AddLine(u"No");
    layout.firstParameter = table.AddLine(rows.sectionTitles[0]) + 1;
    layout.parameterKeys = rows.keys;
    for (const RowKey& key : rows.keys)
        table.AddLine(CString(key.first));
    layout.firstStatus = table.AddLine(rows.sectionTitles[1]) + 1;
    for (const CString& name : rows.statusNames)
        table.AddLine(name);
    layout.firstMark = table.AddLine(rows.sectionTitles[2]) + 1;
    for (const CString& name : rows.markNames)
        table.AddLine(name);
    layout.firstElectrical = table.AddLine(rows.sectionTitles[3]) + 1;
    for (const CString& name : rows.electricalNames)
        table.AddLine(name);

    layout.firstSpectrum = table.AddLine(SpectrumCaption(first)) + 1;
    for (int w = grid.start; w <= grid.end; w += grid.step)
        table.AddLine(FormatText(u"%dnm", w));
    layout.flicker = IsFlickerKind(first.TypeCode);
    if (layout.flicker) {
        layout.firstFlicker = table.AddLine(u"Flick[400Dot-100ms]") + 1;
        for (int i = 0; i < kFlickerSize; i += grid.step)
            table.AddLine(FormatText(u"%d", i + 1));
    }
    if (options.photonFlux) {
        layout.firstFlux = table.AddLine(u"PPF Data(umol/m2/s)") + 1;
        for (int w = grid.start; w <= grid.end; w += grid.step)
            table.AddLine(FormatText(u"%dnm", w));
    }
    return layout;
}

// The 1 nm value of the record at wavelength w, when it holds one.
std::optional<float> ValueAt(const CSpectDataInfo& record, int w)
{
    const int index = w - record.WaveStart;
    if (w > record.WaveEnd || index < 0 || index >= kSpect1nmSize)
        return std::nullopt;
    return record.Spect1nmData[index];
}

// The cells of the instrument-status, product-mark and electrical rows.
using CellText = CString (*)(const CSpectDataInfo&);
const CellText kStatusCells[] = {
    [](const CSpectDataInfo& r) { return r.SysType; },
    [](const CSpectDataInfo& r) { return FormatText(u"%d", r.SN); },
    [](const CSpectDataInfo& r) { return FormatText(u"%d", r.WaveStart); },
    [](const CSpectDataInfo& r) { return FormatText(u"%d", r.WaveEnd); },
};
const CellText kMarkCells[] = {
    [](const CSpectDataInfo& r) { return r.Mark.m_model; },
    [](const CSpectDataInfo& r) { return r.Mark.m_manufacturer; },
    [](const CSpectDataInfo& r) { return r.Mark.m_temperature; },
    [](const CSpectDataInfo& r) { return r.Mark.m_humidity; },
    [](const CSpectDataInfo& r) { return r.Mark.m_operator; },
};
const CellText kElectricalCells[] = {
    [](const CSpectDataInfo& r) { return FormatText(u"%.2f", r.Voltage); },
    [](const CSpectDataInfo& r) { return FormatText(u"%.2f", r.Current); },
    [](const CSpectDataInfo& r) { return FormatText(u"%.3f", r.Power); },
    [](const CSpectDataInfo& r) { return FormatText(u"%.3f", r.Pf); },
};

// A section's cells, all empty without a record; its title line has none.
void AppendSection(Columns& table, std::size_t first, std::span<const CellText> cells, const CSpectDataInfo* record)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        table.AppendCell(first + i, record != nullptr ? cells[i](*record) : CString());
}

// The column's number, as the data list numbers the test's row; a test
// that cannot be read says so there, its cells left empty.
CString NumberCell(int position, bool read, const SpectralCsvOptions& options)
{
    const CString number = FormatText(u"%d", position);
    if (read)
        return number;
    return number + (options.language == 1 ? u" (cannot be read)" : u"（无法读取）");
}

void AppendColumn(Columns& table, const Layout& layout, const Grid& grid, int position, const CSpectDataInfo* record,
                  const SpectralCsvOptions& options)
{
    table.AppendCell(layout.number, NumberCell(position, record != nullptr, options));
    std::map<RowKey, CString> cellsByRow;
    if (record != nullptr) {
        std::vector<CString> formats;
        const ParameterRows rows = BuildRows(*record, options.language, formats);
        std::vector<CString> cells;
        FormatRecordCells(cells, InstrumentType(record->TypeCode), *record, formats);
        for (std::size_t i = 0; i < rows.keys.size() && i + 1 < cells.size(); ++i)
            cellsByRow[rows.keys[i]] = cells[i + 1];
    }
    for (std::size_t i = 0; i < layout.parameterKeys.size(); ++i) {
        const auto found = cellsByRow.find(layout.parameterKeys[i]);
        table.AppendCell(layout.firstParameter + i, found != cellsByRow.end() ? found->second : CString());
    }
    AppendSection(table, layout.firstStatus, kStatusCells, record);
    AppendSection(table, layout.firstMark, kMarkCells, record);
    AppendSection(table, layout.firstElectrical, kElectricalCells, record);

    // Each value sits on the grid row of its own wavelength, so a test whose
    // range is narrower or off the grid cannot shift its column.
    std::size_t line = layout.firstSpectrum;
    for (int w = grid.start; w <= grid.end; w += grid.step, ++line) {
        const std::optional<float> v = record != nullptr ? ValueAt(*record, w) : std::nullopt;
        CString text;
        if (v)
            text = record->TypeCode == 25 ? FormatText(u"%.1f", *v * 100) : FormatText(u"%.6f", *v);
        table.AppendCell(line, text);
    }
    if (layout.flicker) {
        line = layout.firstFlicker;
        for (int i = 0; i < kFlickerSize; i += grid.step, ++line)
            table.AppendCell(line, record != nullptr ? FormatText(u"%.6f", record->FlickerData[i]) : CString());
    }
    if (options.photonFlux) {
        line = layout.firstFlux;
        for (int w = grid.start; w <= grid.end; w += grid.step, ++line) {
            const std::optional<float> v = record != nullptr ? ValueAt(*record, w) : std::nullopt;
            table.AppendCell(line, v ? FormatText(u"%.6f", *v * w / kPhotonFluxK / 1000) : CString());
        }
    }
}

// Tests whose cells are kept in memory at a time before they go to a scratch file.
constexpr int kRunLength = 256;

// The UTF-16LE bytes of the text, appended to `bytes`.
void AppendLittleEndian(std::string& bytes, std::u16string_view text)
{
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
}

// Writes the label column beside the runs' cells, line by line.
bool WriteLines(FILE* out, const Labels& labels, Columns& columns)
{
    std::u16string line;
    std::u16string scratch;
    std::string bytes;
    for (const CString& label : labels.All()) {
        line.clear();
        AppendCsvField(line, label.str());
        if (!columns.ReadLine(line, scratch))
            return false;
        line += u"\r\n";
        bytes.clear();
        AppendLittleEndian(bytes, line);
        if (!WriteAll(out, bytes.data(), bytes.size()))
            return false;
    }
    return true;
}

SpectralCsvResult WriteColumns(FILE* out, const std::vector<ListedTest>& tests, const Grid& grid,
                               const SpectralCsvLoader& load, const SpectralCsvOptions& options,
                               const SpectralCsvProgress& progress)
{
    const unsigned char bom[] = {0xFF, 0xFE};
    if (!WriteAll(out, bom, sizeof bom))
        return SpectralCsvResult::Failed;
    Labels labels;
    std::optional<Layout> layout;
    std::optional<Columns> columns;
    CSpectDataInfo record;
    int inRun = 0;
    const int total = static_cast<int>(tests.size());
    for (int position = 1; position <= total; ++position) {
        // A fresh record each time: nothing of the previous test can show in
        // a column whose read failed halfway.
        record = CSpectDataInfo();
        const bool loaded = load(tests[std::size_t(position - 1)], record);
        if (!layout && loaded) {
            layout = LayOut(labels, record, grid, options);
            columns.emplace(labels.All().size());
            // Tests before the first one returned keep their empty columns.
            for (int earlier = 1; earlier < position; ++earlier, ++inRun)
                AppendColumn(*columns, *layout, grid, earlier, nullptr, options);
        }
        if (layout) {
            AppendColumn(*columns, *layout, grid, position, loaded ? &record : nullptr, options);
            if (++inRun >= kRunLength) {
                if (!columns->Flush())
                    return SpectralCsvResult::Failed;
                inRun = 0;
            }
        }
        if (progress && !progress(position, total))
            return SpectralCsvResult::Cancelled;
    }
    if (!layout && total > 0) {
        // No test could be read, so there are no labels of its rows: the
        // numbers alone say which tests were left out.
        labels.AddLine(u"No");
        columns.emplace(1);
        for (int position = 1; position <= total; ++position)
            columns->AppendCell(0, NumberCell(position, false, options));
        inRun = total;
    }
    if (!columns)
        return SpectralCsvResult::Written;
    if ((inRun > 0 && !columns->Flush()) || !WriteLines(out, labels, *columns))
        return SpectralCsvResult::Failed;
    return SpectralCsvResult::Written;
}

}  // namespace

SpectralCsvResult WriteSpectralCsv(const CString& path, const std::vector<ListedTest>& tests, int gridStart,
                                   int gridEnd, const SpectralCsvLoader& load, const SpectralCsvOptions& options,
                                   const SpectralCsvProgress& progress)
{
    const Grid grid{.start = gridStart, .end = gridEnd, .step = std::max(options.step, 1)};
    // Written beside the target and renamed over it when whole; a failed or
    // cancelled export leaves the target as it was.
    SpectralCsvResult result = SpectralCsvResult::NotCreated;
    const bool replaced = ReplaceFileWith(path, [&](int fd, const std::string&) {
        const int own = dup(fd);
        FilePtr out(own >= 0 ? fdopen(own, "wb") : nullptr, &std::fclose);
        if (!out) {
            if (own >= 0)
                close(own);
            return false;
        }
        result = WriteColumns(out.get(), tests, grid, load, options, progress);
        if (std::fclose(out.release()) != 0 && result == SpectralCsvResult::Written)
            result = SpectralCsvResult::Failed;
        return result == SpectralCsvResult::Written;
    });
    if (!replaced && result == SpectralCsvResult::Written)
        result = SpectralCsvResult::Failed;
    return result;
}

SpectralCsvResult SaveSpectralCsv(CKOLMDoc& doc, const CString& path, const SpectralCsvOptions& options,
                                  const SpectralCsvProgress& progress)
{
    // The rows of the data list in its order, so that each column is
    // numbered as the list numbers the test's row.
    const std::vector<ListedTest> tests = doc.ListedTests(false);
    int gridStart = 2000;
    int gridEnd = 0;
    doc.BeginDatabaseBatch();
    doc.LoadWaveRange(gridStart, gridEnd);
    for (const ListedTest& test : tests)
        if (test.pending) {
            gridStart = std::min(gridStart, test.pending->WaveStart);
            gridEnd = std::max(gridEnd, test.pending->WaveEnd);
        }
    const SpectralCsvResult result = WriteSpectralCsv(
        path, tests, gridStart, gridEnd,
        [&doc](const ListedTest& test, CSpectDataInfo& record) { return doc.LoadListedTest(test, record); }, options,
        progress);
    doc.EndDatabaseBatch();
    return result;
}
