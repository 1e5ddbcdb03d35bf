#pragma once
// The rows of the data list over the document's records: row i shows record i
// of the list it is given. A row keeps only its ID and the formats it was
// appended with; its cells are formatted from the record when they are asked
// for, and the last screenfuls of rows are kept formatted.
//
// Cells of a row, as the list has always placed them: column 0 the 1-based row
// number, marked "not stored" while the row's test is pending (the document
// keeps it until the working database takes it); in bar-code mode column 1
// the bar code; then one column per value cell; then the ID. A record with fewer or more value cells than there are
// value columns moves the ID with its cells, as a row written cell by cell did.
#include <vector>

#include "DocumentLock.h"
#include "platform/CString.h"
#include "records/SpectDataInfo.h"

class DataListRows {
public:
    // The records the rows show, and how to hold them still while reading.
    void SetRecords(const std::vector<CSpectDataInfo>* records, DocumentLock lock);
    // A new column set: every row, those there and those appended from now
    // on, is shown with these formats and bar-code mode.
    void Reset(std::vector<CString> formats, bool barcode);
    // Rows appended from now on are formatted with these formats; the rows
    // already there keep theirs.
    void SetFormats(std::vector<CString> formats);

    int Count() const { return int(m_rows.size()); }
    void Append(int id, bool pending = false);
    // The tests of `count` rows from `row` on are stored now.
    void MarkStored(int row, int count);
    bool Pending(int row) const { return m_rows[std::size_t(row)].pending; }
    // Every row goes; the formats stay.
    void Clear();
    // Removes `count` rows from `row` on.
    void Remove(int row, int count);

    CString CellText(int row, int column) const;
    // The texts of columns 0 .. columns-1 of the row.
    std::vector<CString> RowTexts(int row, int columns) const;

private:
    struct Row {
        int id = 0;
        int formatSet = 0;
        bool pending = false;
    };
    struct CachedRow {
        int row = -1;
        std::vector<CString> cells;
    };

    // The bar code and value cells of the row's record, formatted once and kept for a while.
    const std::vector<CString>& Cells(int row) const;
    void Forget() const;

    const std::vector<CSpectDataInfo>* m_records = nullptr;
    DocumentLock m_lock;
    bool m_barcode = false;
    std::vector<std::vector<CString>> m_formatSets{{}};
    std::vector<Row> m_rows;
    mutable std::vector<CachedRow> m_cache;
};
