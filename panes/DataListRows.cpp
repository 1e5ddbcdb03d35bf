/*
 * Answers cell texts on demand from a light row table, the borrowed record vector and a cache of
 * formatted rows. CellText handles the row number and the ID itself and takes the rest from Cells,
 * which reads the record under the document's lock. The cache is keyed by row number, so whatever
 * changes the records, the column set or the position of rows has to call Forget.
 */
#include "DataListRows.h"

#include <algorithm>

#include "platform/Language.h"
#include "tables/FormatRecordCells.h"

namespace {

// Rows kept formatted: several screenfuls of the tallest list.
constexpr std::size_t kCachedRows = 256;

CString Number(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

}  // namespace

void DataListRows::SetRecords(const std::vector<CSpectDataInfo>* records, DocumentLock lock)
{
    m_records = records;
    m_lock = std::move(lock);
    Forget();
}

void DataListRows::Reset(std::vector<CString> formats, bool barcode)
{
    m_barcode = barcode;
    m_formatSets.assign(1, std::move(formats));
    for (Row& row : m_rows)
        row.formatSet = 0;
    Forget();
}

void DataListRows::SetFormats(std::vector<CString> formats)
{
    // Rows refer to a set by index, so a changed set is added and the old ones stay. There is
    // always at least one set, which keeps back() valid.
    if (formats != m_formatSets.back())
        m_formatSets.push_back(std::move(formats));
}

void DataListRows::Clear()
{
    std::vector<Row>().swap(m_rows);
    Forget();
}

// No Forget is needed: CellText refuses rows beyond Count(), so a new row cannot be in the cache
// yet.
void DataListRows::Append(int id, bool pending) { m_rows.push_back(Row{id, int(m_formatSets.size()) - 1, pending}); }

void DataListRows::MarkStored(int row, int count)
{
    // The range is clipped to the existing rows: row -1 with count 3 marks rows 0 and 1. The
    // pending mark is not cached.
    for (int i = std::max(row, 0); i < std::min(row + count, Count()); ++i)
        m_rows[std::size_t(i)].pending = false;
}

void DataListRows::Remove(int row, int count)
{
    // The range is not clipped here; the caller must pass rows that exist. Later rows move up,
    // which makes their cached numbers stale.
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    Forget();
}

CString DataListRows::CellText(int row, int column) const
{
    if (row < 0 || row >= Count() || column < 0)
        return CString();
    if (column == 0)
        return m_rows[std::size_t(row)].pending
                   ? Number(row + 1) + (g_english ? CString(u" (not stored)") : CString(u"（未保存）"))
                   : Number(row + 1);
    const std::vector<CString>& cells = Cells(row);
    const bool barcodeShown = m_barcode && !cells.empty();
    if (barcodeShown && column == 1)
        return cells[0];
    const int first = barcodeShown ? 2 : 1;
    // i indexes cells, where 0 is the bar code. With four cells and no bar code shown, columns 1
    // to 3 give cells 1 to 3 and column 4 gives i = 4, the ID.
    const int i = column - first + 1;
    if (i >= 1 && i < int(cells.size()))
        return cells[std::size_t(i)];
    if (i == std::max(int(cells.size()), 1))
        return Number(m_rows[std::size_t(row)].id);
    return CString();
}

std::vector<CString> DataListRows::RowTexts(int row, int columns) const
{
    std::vector<CString> texts;
    texts.reserve(std::size_t(std::max(columns, 0)));
    for (int column = 0; column < columns; ++column)
        texts.push_back(CellText(row, column));
    return texts;
}

const std::vector<CString>& DataListRows::Cells(int row) const
{
    if (m_cache.empty())
        m_cache.resize(kCachedRows);
    // Rows 256 apart share a slot, so row 259 replaces row 3. The returned reference holds only
    // until the slot is reused.
    CachedRow& cached = m_cache[std::size_t(row) % kCachedRows];
    if (cached.row == row)
        return cached.cells;
    cached.row = row;
    const std::vector<CString>& formats = m_formatSets[std::size_t(m_rows[std::size_t(row)].formatSet)];
    // Held to the end of the function, so that the size test and the formatting see the same
    // records.
    const auto lock = LockDocument(m_lock);
    if (m_records && std::size_t(row) < m_records->size()) {
        const CSpectDataInfo& record = (*m_records)[std::size_t(row)];
        FormatRecordCells(cached.cells, record.TypeCode, record, formats);
    } else {
        // The document holds no record here (yet): the row shows its number and ID only.
        cached.cells.assign(formats.size() + 1, CString());
    }
    return cached.cells;
}

void DataListRows::Forget() const
{
    for (CachedRow& cached : m_cache)
        cached.row = -1;
}
