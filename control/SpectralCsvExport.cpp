#include "control/SpectralCsvExport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "control/KOLMDoc.h"
#include "platform/CsvLine.h"
#include "platform/Format.h"
#include "platform/Utf16LeFile.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

namespace {

// Photon flux per nm: spectrum x wavelength / K / 1000, with K the product of
// the speed of light (nm/s), Planck's constant and Avogadro's number / 10^6,
// kept as a float as the instrument's own software computes it.
const float kPhotonFluxK = float(2.99792458e17 * 6.626068801043303e-34 * 6.0221367e17);

bool IsFlickerKind(int typeCode) { return typeCode == 3 || typeCode == 23 || typeCode == 26; }

CString SpectrumCaption(const CSpectDataInfo& first, int transmittanceOption)
{
    if (first.TypeCode == 25)
        return transmittanceOption == 1 ? u"Transmittance Data(%)" : u"Reflectivity Data(%)";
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

// One line per label; each test appends one cell to every line.
class Table {
public:
    std::size_t AddLine(const CString& label)
    {
        m_lines.emplace_back();
        AppendCsvField(m_lines.back(), label.str());
        return m_lines.size() - 1;
    }
    void AppendCell(std::size_t line, const CString& cell)
    {
        m_lines[line] += u',';
        AppendCsvField(m_lines[line], cell.str());
    }
    std::u16string Text() const
    {
        std::u16string text;
        for (const std::u16string& line : m_lines)
            text += line + u"\r\n";
        return text;
    }

private:
    std::vector<std::u16string> m_lines;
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
Layout LayOut(Table& table, const CSpectDataInfo& first, const Grid& grid, const SpectralCsvOptions& options)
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

    layout.firstSpectrum = table.AddLine(SpectrumCaption(first, options.transmittanceOption)) + 1;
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

// A section's empty title cell and its cells; all empty without a record.
void AppendSection(Table& table, std::size_t first, std::span<const CellText> cells, const CSpectDataInfo* record)
{
    table.AppendCell(first - 1, u"");
    for (std::size_t i = 0; i < cells.size(); ++i)
        table.AppendCell(first + i, record != nullptr ? cells[i](*record) : CString());
}

void AppendColumn(Table& table, const Layout& layout, const Grid& grid, int position, const CSpectDataInfo* record,
                  const SpectralCsvOptions& options)
{
    table.AppendCell(layout.number, FormatText(u"%d", position));
    std::map<RowKey, CString> cellsByRow;
    if (record != nullptr) {
        std::vector<CString> formats;
        const ParameterRows rows = BuildRows(*record, options.language, formats);
        std::vector<CString> cells;
        FormatRecordCells(cells, InstrumentType(record->TypeCode), *record, formats);
        for (std::size_t i = 0; i < rows.keys.size() && i + 1 < cells.size(); ++i)
            cellsByRow[rows.keys[i]] = cells[i + 1];
    }
    table.AppendCell(layout.firstParameter - 1, u"");
    for (std::size_t i = 0; i < layout.parameterKeys.size(); ++i) {
        const auto found = cellsByRow.find(layout.parameterKeys[i]);
        table.AppendCell(layout.firstParameter + i, found != cellsByRow.end() ? found->second : CString());
    }
    AppendSection(table, layout.firstStatus, kStatusCells, record);
    AppendSection(table, layout.firstMark, kMarkCells, record);
    AppendSection(table, layout.firstElectrical, kElectricalCells, record);

    // Each value sits on the grid row of its own wavelength, so a test whose
    // range is narrower or off the grid cannot shift its column.
    table.AppendCell(layout.firstSpectrum - 1, u"");
    std::size_t line = layout.firstSpectrum;
    for (int w = grid.start; w <= grid.end; w += grid.step, ++line) {
        const std::optional<float> v = record != nullptr ? ValueAt(*record, w) : std::nullopt;
        CString text;
        if (v)
            text = record->TypeCode == 25 ? FormatText(u"%.1f", *v * 100) : FormatText(u"%.6f", *v);
        table.AppendCell(line, text);
    }
    if (layout.flicker) {
        table.AppendCell(layout.firstFlicker - 1, u"");
        line = layout.firstFlicker;
        for (int i = 0; i < kFlickerSize; i += grid.step, ++line)
            table.AppendCell(line, record != nullptr ? FormatText(u"%.6f", record->FlickerData[i]) : CString());
    }
    if (options.photonFlux) {
        table.AppendCell(layout.firstFlux - 1, u"");
        line = layout.firstFlux;
        for (int w = grid.start; w <= grid.end; w += grid.step, ++line) {
            const std::optional<float> v = record != nullptr ? ValueAt(*record, w) : std::nullopt;
            table.AppendCell(line, v ? FormatText(u"%.6f", *v * w / kPhotonFluxK / 1000) : CString());
        }
    }
}

}  // namespace

std::u16string BuildSpectralCsv(const std::vector<int>& ids, const SpectralCsvLoader& load,
                                const SpectralCsvOptions& options)
{
    Grid grid;
    grid.step = std::max(options.step, 1);
    CSpectDataInfo record;
    bool any = false;
    for (int id : ids) {
        if (!load(id, record))
            continue;
        any = true;
        grid.start = std::min(grid.start, record.WaveStart);
        grid.end = std::max(grid.end, record.WaveEnd);
    }
    if (!any)
        return {};

    Table table;
    std::optional<Layout> layout;
    int position = 0;
    for (int id : ids) {
        ++position;
        const bool loaded = load(id, record);
        if (!layout) {
            if (!loaded)
                continue;
            layout = LayOut(table, record, grid, options);
            // Tests before the first one returned keep their empty columns.
            for (int earlier = 1; earlier < position; ++earlier)
                AppendColumn(table, *layout, grid, earlier, nullptr, options);
        }
        AppendColumn(table, *layout, grid, position, loaded ? &record : nullptr, options);
    }
    return table.Text();
}

int SaveSpectralCsv(CKOLMDoc& doc, const CString& path, const SpectralCsvOptions& options)
{
    std::vector<int> ids;
    doc.BeginDatabaseBatch();
    doc.LoadTestIds(ids);
    const std::u16string text = BuildSpectralCsv(
        ids,
        [&doc](int id, CSpectDataInfo& record) {
            // A fresh record each time: nothing of the previous test can show
            // in a column whose read failed halfway.
            record = CSpectDataInfo();
            return doc.LoadTestRecords(id, record) == 1;
        },
        options);
    doc.EndDatabaseBatch();
    return WriteUtf16LeFile(path, text) ? 1 : 0;
}
