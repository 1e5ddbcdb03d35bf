/*
 * Checks how a stored record becomes one row of text cells: the bar code first, then the record's
 * values, printed with a list of printf formats that the caller supplies. The tests build a tagged
 * record, take formats from BuildParameterTable and pass both to the cell formatter. Because the
 * bar code fills cell 0, table row i lands in cell i + 1, and the indexes below are shifted by one
 * accordingly. Later tests pass formats from other records, lists that already hold text and an
 * empty bar code.
 */
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "TaggedRecord.h"
#include "platform/Format.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

namespace {

using Texts = std::vector<CString>;

Texts FormatsOf(const CSpectDataInfo& record)
{
    Texts names, formats, titles, status, marks, electrical;
    // Language 1 is English, and the 0 before the record asks for labels without values. The
    // formats list goes before the names; both have the same type, so a swap would still compile.
    BuildParameterTable(formats, names, record.TypeCode, 1, titles, status, marks, electrical, 0, &record);
    return formats;
}

CSpectDataInfo KindRecord(InstrumentType code, int version)
{
    CSpectDataInfo record = TaggedRecord();
    record.TypeCode = code;
    record.Ver = version;
    return record;
}

Texts Cells(const CSpectDataInfo& record, const Texts& formats)
{
    Texts cells;
    // A fatal ASSERT cannot be used in a function that returns a value, so a wrong result is
    // reported here and the cells are still returned.
    EXPECT_EQ(FormatRecordCells(cells, record.TypeCode, record, formats), 1);
    return cells;
}

}  // namespace

TEST(FormatRecordCells, IlluminanceCellsFollowTheFirmware)
{
    const CSpectDataInfo old = KindRecord(0, 1209);
    const Texts oldCells = Cells(old, FormatsOf(old));
    // 47 table rows plus the bar code; the integral time is row 42 and so cell 43.
    ASSERT_EQ(oldCells.size(), 48u);
    EXPECT_EQ(oldCells[0], CString(u"BC-0001"));
    EXPECT_EQ(oldCells[1], CString(u"09:30:05"));
    EXPECT_EQ(oldCells[43], FormatText(u"%.0f", old.IntegTime));
    EXPECT_EQ(oldCells[47], CString(u"2024-05-17"));

    const CSpectDataInfo recent = KindRecord(0, 1210);
    const Texts cells = Cells(recent, FormatsOf(recent));
    // Firmware 1210 adds the TLCI row at row 42, which moves the integral time from cell 43 to 44
    // and the date from 47 to 48.
    ASSERT_EQ(cells.size(), 49u);
    EXPECT_EQ(cells[2], FormatText(u"%.2f", recent.Lx));
    EXPECT_EQ(cells[29], FormatText(u"%.3f", recent.Ee));
    EXPECT_EQ(cells[30], FormatText(u"%.3f", recent.SP));
    EXPECT_EQ(cells[43], FormatText(u"%.0f", recent.fTlci));
    EXPECT_EQ(cells[44], FormatText(u"%.0f", recent.IntegTime));
    EXPECT_EQ(cells[48], CString(u"2024-05-17"));
}

TEST(FormatRecordCells, IntegerRiKindsDifferOnlyInRenderingIndexFormats)
{
    CSpectDataInfo record = KindRecord(0, 1210);
    record.Ri[0] = 97.6f;
    const Texts illuminance = Cells(record, FormatsOf(record));
    for (InstrumentType code : {12, 112, 212, 500}) {
        record.TypeCode = code;
        const Texts integer = Cells(record, FormatsOf(record));
        ASSERT_EQ(integer.size(), illuminance.size()) << code;
        for (std::size_t i = 0; i < integer.size(); ++i) {
            // Cells 14 to 28 are rows 13 to 27, R1 to R15, so cell i shows Ri[i - 14].
            if (i >= 14 && i <= 28)
                EXPECT_EQ(integer[i], FormatText(u"%.0f", record.Ri[i - 14])) << i;
            else
                EXPECT_EQ(integer[i], illuminance[i]) << i;
        }
        EXPECT_EQ(integer[14], CString(u"98"));
    }
    EXPECT_EQ(illuminance[14], CString(u"97.6"));
}

// The data list and the CSV writer format later records with the formats of
// an earlier one, which may come from another firmware or another kind.
TEST(FormatRecordCells, FormatsOfAnotherRecordNeverMisformatOrOverrun)
{
    const CSpectDataInfo old = KindRecord(0, 1209);
    const CSpectDataInfo recent = KindRecord(0, 1210);

    // 47 formats for 48 rows: the row ends early; the date's "%s" falls on
    // the compensation level, which keeps its own float format.
    const Texts shortRow = Cells(recent, FormatsOf(old));
    ASSERT_EQ(shortRow.size(), 48u);
    // Row 42 holds the TLCI here but the integral time in the older table; both use "%.0f", so the
    // shifted format changes nothing.
    EXPECT_EQ(shortRow[43], FormatText(u"%.0f", recent.fTlci));
    EXPECT_EQ(shortRow[47], FormatText(u"%.0f", recent.VDarkDAC));

    // 48 formats for 47 rows: the surplus format stays unused; the date meets
    // a float format and is shown as text.
    const Texts longRow = Cells(old, FormatsOf(recent));
    ASSERT_EQ(longRow.size(), 48u);
    EXPECT_EQ(longRow[47], CString(u"2024-05-17"));

    // Formats of another kind (43 rows) on an Illuminance record.
    const Texts basic = Cells(recent, FormatsOf(KindRecord(600, 1210)));
    ASSERT_EQ(basic.size(), 44u);
    EXPECT_EQ(basic[12], FormatText(u"%.1f", recent.Sdcm)) << "the list's precision is kept when it fits";
    // Row 41 of the other kind is the compensation level, so its "%.0f" replaces the three
    // decimals that CIE Z has in its own table. The next cell meets "%s" and falls back to its own
    // format.
    EXPECT_EQ(basic[42], FormatText(u"%.0f", recent.fZ));
    EXPECT_EQ(basic[43], FormatText(u"%.0f", recent.fTlci));

    // Formats that fit no value of the row.
    const Texts odd = Cells(recent, {u"%d", u"%s", u"%.2f %.2f", u"%*.1f", u"%%", u"plain"});
    // Six formats give six value cells after the bar code. "%d" cannot print the test time and
    // "%s" cannot print a float, so those rows use their own formats, as do the four after them.
    ASSERT_EQ(odd.size(), 7u);
    EXPECT_EQ(odd[1], CString(u"09:30:05"));
    EXPECT_EQ(odd[2], FormatText(u"%.2f", recent.Lx));
    for (std::size_t i = 3; i < odd.size(); ++i)
        EXPECT_EQ(odd[i], Cells(recent, FormatsOf(recent))[i]) << i;

    // With no formats the row ends right after the bar code, and the call still returns 1.
    EXPECT_EQ(Cells(recent, {}), Texts{CString(u"BC-0001")});
}

TEST(FormatRecordCells, RowStartsWithTheBarCodeAndReplacesTheList)
{
    CSpectDataInfo record = KindRecord(13, 1220);
    record.BarCode = u"";
    const Texts formats = FormatsOf(record);
    Texts cells{u"left over", u"from before"};
    EXPECT_EQ(FormatRecordCells(cells, 13, record, formats), 1);
    ASSERT_EQ(cells.size(), 49u);
    // An empty bar code still takes up cell 0, so the other cells keep their positions.
    EXPECT_EQ(cells[0], CString());
    EXPECT_EQ(cells[1], CString(u"09:30:05"));
    const Texts once = cells;
    FormatRecordCells(cells, 13, record, formats);
    EXPECT_EQ(cells, once);
}

TEST(FormatRecordCells, IlluminanceFormatterAppendsValueCellsOnly)
{
    const CSpectDataInfo record = KindRecord(0, 1210);
    Texts cells{u"kept"};
    EXPECT_EQ(FormatRecordCellsIlluminance(cells, record, FormatsOf(record)), 1);
    // One kept cell plus 48 values: this formatter neither clears the list nor writes the bar
    // code.
    ASSERT_EQ(cells.size(), 49u);
    EXPECT_EQ(cells[0], CString(u"kept"));
    EXPECT_EQ(cells[1], CString(u"09:30:05"));
    EXPECT_EQ(cells[48], CString(u"2024-05-17"));
}
