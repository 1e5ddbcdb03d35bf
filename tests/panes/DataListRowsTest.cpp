// The data list's rows over the document's records: where each cell of a row
// goes, which formats a row uses, and rows whose record is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "panes/DataListRows.h"
#include "platform/Language.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

namespace {

class DataListRowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        record.TypeCode = 0;
        record.Ver = 1210;
        record.HasData = 1;
        record.Lx = 123.456f;
        record.BarCode = u"BC-1";
        std::vector<CString> names, titles, status, mark, electrical;
        BuildParameterTable(formats, names, 0, 1, titles, status, mark, electrical, 0, &record);
        rows.SetRecords(&records, DocumentLock());
        std::vector<CString> cells;
        FormatRecordCells(cells, record.TypeCode, record, formats);
        values = int(cells.size()) - 1;
    }

    CSpectDataInfo record;
    std::vector<CSpectDataInfo> records;
    std::vector<CString> formats;
    int values = 0;  // value cells of the record, after its bar code
    DataListRows rows;
};

TEST_F(DataListRowsFixture, CellsFollowTheColumnsWithAndWithoutBarcode)
{
    // Column 1 holds the first value (the test time) or, in bar-code mode, the
    // bar code; the ID follows the last value.
    for (bool barcode : {false, true}) {
        SCOPED_TRACE(barcode);
        rows.Clear();
        rows.Reset(formats, barcode);
        records.assign(2, record);
        rows.Append(41);
        rows.Append(42);
        const int first = barcode ? 2 : 1;
        const int idColumn = first + values;
        EXPECT_EQ(rows.CellText(1, 0), CString(u"2"));
        if (barcode) {
            EXPECT_EQ(rows.CellText(1, 1), CString(u"BC-1"));
        }
        EXPECT_EQ(rows.CellText(1, idColumn), CString(u"42"));
        EXPECT_EQ(rows.CellText(1, idColumn + 1), CString());
        EXPECT_EQ(rows.CellText(2, 0), CString()) << "no third row";
        const std::vector<CString> texts = rows.RowTexts(0, idColumn + 1);
        ASSERT_EQ(texts.size(), std::size_t(idColumn + 1));
        EXPECT_EQ(texts.front(), CString(u"1"));
        EXPECT_EQ(texts.back(), CString(u"41"));
        EXPECT_NE(std::find(texts.begin(), texts.end(), CString(u"123.46")), texts.end());
    }
}

TEST_F(DataListRowsFixture, ARecordWithFewerCellsMovesTheIdWithThem)
{
    // A kind without a table has only its bar code: the ID comes right after
    // it, as the row written cell by cell had it.
    rows.Reset(formats, false);
    record.TypeCode = 17;
    records.assign(1, record);
    rows.Append(7);
    EXPECT_EQ(rows.CellText(0, 1), CString(u"7"));
    EXPECT_EQ(rows.CellText(0, 2), CString());
}

TEST_F(DataListRowsFixture, RowsKeepTheFormatsTheyWereAddedWith)
{
    rows.Reset(formats, false);
    records.assign(2, record);
    rows.Append(1);
    std::vector<CString> coarse = formats;
    for (CString& format : coarse)
        if (format == CString(u"%.2f"))
            format = u"%.0f";
    ASSERT_NE(coarse, formats);
    rows.SetFormats(coarse);
    rows.Append(2);
    const int columns = 2 + values;
    const std::vector<CString> older = rows.RowTexts(0, columns);
    const std::vector<CString> newer = rows.RowTexts(1, columns);
    EXPECT_NE(std::find(older.begin(), older.end(), CString(u"123.46")), older.end());
    EXPECT_EQ(std::find(newer.begin(), newer.end(), CString(u"123.46")), newer.end());
    EXPECT_NE(std::find(newer.begin(), newer.end(), CString(u"123")), newer.end());
}

TEST_F(DataListRowsFixture, RemovedRowsRenumberTheRestAndAMissingRecordLeavesEmptyValues)
{
    rows.Reset(formats, false);
    for (int i = 0; i < 5; ++i) {
        record.Lx = float(i);
        records.push_back(record);
        rows.Append(i + 1);
    }
    const int idColumn = 1 + values;
    // Rows 1 and 2 go, as their records do.
    rows.Remove(1, 2);
    records.erase(records.begin() + 1, records.begin() + 3);
    ASSERT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.CellText(1, 0), CString(u"2"));
    EXPECT_EQ(rows.CellText(1, idColumn), CString(u"4"));
    const std::vector<CString> texts = rows.RowTexts(1, idColumn);
    EXPECT_NE(std::find(texts.begin(), texts.end(), CString(u"3.00")), texts.end());

    // A row without its record shows only its number and ID, never another test's values.
    records.pop_back();
    rows.Append(6);
    const std::vector<CString> missing = rows.RowTexts(3, 2 + int(formats.size()));
    EXPECT_EQ(missing.front(), CString(u"4"));
    EXPECT_EQ(missing.back(), CString(u"6"));
    for (std::size_t c = 1; c + 1 < missing.size(); ++c)
        EXPECT_TRUE(missing[c].IsEmpty()) << c;
}

}  // namespace
