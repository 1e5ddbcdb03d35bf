// The data-list pane: columns by kind and bar-code mode, rows, boxes and the
// messages to the view, deletion, CSV export and the stored column order.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "PaneTestSupport.h"
#include "panes/CDlgDataList.h"
#include "platform/Language.h"
#include "platform/Profile.h"
#include "tables/BuildParameterTable.h"

namespace {

// Keeps the pane's calls as text in the order they came, so one comparison of the vector checks
// the kind, the row, the box state, the order and the number of messages together. A missing or
// doubled call fails it as well as a wrong one.
class ViewRecorder : public DataListListener {
public:
    void OnSelectRecord(int row) override { messages.push_back("select " + std::to_string(row)); }
    void OnCheckRecord(int row, int checked) override
    {
        messages.push_back("check " + std::to_string(row) + " " + std::to_string(checked));
    }
    // Grows until a test clears it. A test that checks two actions in turn clears it between them,
    // or the second comparison would still hold the first action's messages.
    std::vector<std::string> messages;
};

// Holds one prototype record that a test alters before each Append, and the list the pane reads
// from. SetUp creates no pane, because the type code, the bar-code option or the stored column
// order must often be set before CreatePane runs.
class DataListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The expected headings are English, so the language is set before a pane makes its
        // columns. TearDown puts back 0 for the tests that follow in the same process.
        g_english = 1;
        record.TypeCode = 0;
        record.Ver = 1210;
        record.HasData = 1;
        record.Lx = 123.456f;
        record.TestTime = u"09:30:05";
        record.TestDate = u"2024-05-17";
    }
    void TearDown() override
    {
        // The pane holds the addresses of the record, the settings, the list and the view, so it
        // is destroyed while they still exist.
        pane.reset();
        g_english = 0;
    }

    // Creates the pane the way the view does: window first, pointers afterwards, then InitList.
    void CreatePane(int barcode)
    {
        // Must be set before InitList, which chooses the columns from it. A later change of the
        // option shows after another InitList.
        settings.m_isBarcode = barcode;
        // When a test calls this twice, the new pane is constructed before the assignment destroys
        // the old one, and the old one saves its column order at that point.
        pane = std::make_unique<CDlgDataList>();
        pane->Create(nullptr);
        pane->SetListener(&view);
        pane->m_pSpectData = &record;
        pane->m_pSysSetting = &settings;
        // A new pane starts without rows, so records of an earlier round must go too, or the rows
        // and the list would no longer match.
        records.clear();
        pane->SetRecordList(&records, DocumentLock());
        pane->InitList();
    }

    // As the view does: the record is listed and current, then its row appended.
    void Append(const char16_t* barcode)
    {
        // The list receives a copy of the prototype, so changing the prototype afterwards leaves
        // the listed records as they are.
        record.BarCode = barcode;
        records.push_back(record);
        // The argument is the number of records just added at the end of the list, not a row
        // index. The record therefore has to be in the list before this call.
        pane->AppendTestRows(1);
    }

    std::vector<CString> Headers() const
    {
        std::vector<CString> headers;
        for (int c = 0; c < pane->m_list->GetColumnCount(); ++c)
            headers.push_back(pane->m_list->GetColumnHeading(c));
        return headers;
    }

    // Searches from the left and gives -1 when no heading matches. The heading is the one shown
    // now, so a column must be looked up before a retitle if the test wants its old place.
    int ColumnOf(const CString& heading) const
    {
        for (int c = 0; c < pane->m_list->GetColumnCount(); ++c)
            if (pane->m_list->GetColumnHeading(c) == heading)
                return c;
        return -1;
    }

    // Declared ahead of the pane, hence destroyed after it: the pane writes kolm.cfg into this
    // folder while it is being destroyed.
    TempProgramFolder folder;
    CSpectDataInfo record;
    std::vector<CSpectDataInfo> records;
    CSysSettingInfo settings;
    ViewRecorder view;
    std::unique_ptr<CDlgDataList> pane;
};

TEST_F(DataListFixture, ColumnsWithAndWithoutBarcodeMode)
{
    for (int barcode : {0, 1}) {
        SCOPED_TRACE(barcode);
        CreatePane(barcode);
        const std::vector<CString> headers = Headers();
        // Stops the round if there are too few columns, because the checks below index from both
        // ends of the vector.
        ASSERT_GT(headers.size(), 5u);
        EXPECT_EQ(headers.front(), CString(u"No"));
        EXPECT_EQ(headers[1], CString(barcode ? u"Barcode" : u"Test time"));
        // The bar-code column pushes the test time one place to the right: index 1 without it,
        // index 2 with it.
        EXPECT_EQ(headers[std::size_t(1 + barcode)], CString(u"Test time"));
        EXPECT_EQ(headers[headers.size() - 2], CString(u"Test date"));
        EXPECT_EQ(headers.back(), CString(u"ID"));
        // The ID column is hidden by a width of 0 but still exists and holds text, which is why
        // the ID can be read from the last column further down.
        EXPECT_EQ(pane->m_list->GetColumnWidth(int(headers.size()) - 1), 0);
        EXPECT_EQ(pane->m_list->GetColumnWidth(1), 80);
        // Header state 1 is a box that is not checked, as the list is still empty; 0 is a heading
        // without a box. With all rows checked the state becomes 2.
        EXPECT_EQ(pane->m_list->GetHeaderCheckedState(0), 1);
        EXPECT_EQ(pane->m_list->GetHeaderCheckedState(1), 0);

        Append(u"BC-7");
        EXPECT_EQ(pane->m_list->GetItemText(0, 0), CString(u"1"));
        EXPECT_EQ(pane->m_list->GetItemText(0, 1), CString(barcode ? u"BC-7" : u"09:30:05"));
        EXPECT_EQ(pane->m_list->GetItemText(0, ColumnOf(u"E(lx)")), CString(u"123.46"));
        EXPECT_EQ(pane->m_list->GetItemText(0, int(headers.size()) - 1), CString(u"1"));
        EXPECT_EQ(pane->m_list->GetCheckbox(0, 0), 1);
        EXPECT_TRUE(view.messages.empty()) << "a new row is checked without telling the view";
    }
}

TEST_F(DataListFixture, KindWithoutTableShowsNumberBarcodeAndId)
{
    // Type 17 has no parameter table, so the list is left with No, ID and, by option, Barcode.
    // Other tests use this type to get column indexes that are known in advance.
    record.TypeCode = 17;
    for (int barcode : {0, 1}) {
        SCOPED_TRACE(barcode);
        CreatePane(barcode);
        Append(u"X1");
        Append(u"X2");
        if (barcode) {
            EXPECT_EQ(Headers(), (std::vector<CString>{u"No", u"Barcode", u"ID"}));
            EXPECT_EQ(pane->m_list->GetItemText(1, 1), CString(u"X2"));
        } else {
            EXPECT_EQ(Headers(), (std::vector<CString>{u"No", u"ID"}));
        }
        EXPECT_EQ(pane->m_list->GetItemText(1, 0), CString(u"2"));
        // The ID stands right after the optional bar-code column, at index 1 without it and at
        // index 2 with it.
        EXPECT_EQ(pane->m_list->GetItemText(1, 1 + barcode), CString(u"2"));
    }
}

TEST_F(DataListFixture, ListStaysClearOfThePaneBar)
{
    CreatePane(0);
    pane->show();
    const QSize initial = pane->size();
    // Narrower but taller: only the horizontal bar shows, along the bottom.
    pane->resize(initial.width() - 100, initial.height() + 100);
    // The thickness is asked of a fresh scroll bar, so the expected rectangle follows the style in
    // use instead of a fixed number.
    const int bar = QScrollBar(Qt::Vertical).sizeHint().width();
    ASSERT_TRUE(pane->BarState(SB_HORZ).Visible());
    // The list keeps 5 pixels free on each side. The width is the initial width less 100 for the
    // resize and 10 for the margins; the height also gives up the bar's thickness.
    EXPECT_EQ(pane->m_list->geometry(), QRect(5, 5, initial.width() - 110, initial.height() + 100 - bar - 10));
}

// The rows are the records the pane is told of, a record without a
// measurement included; they go as they are removed or cleared.
TEST_F(DataListFixture, RowsFollowTheRecordsAppendedRemovedAndCleared)
{
    CreatePane(0);
    record.HasData = 0;
    for (int i = 0; i < 4; ++i)
        Append(u"");
    EXPECT_EQ(pane->m_list->GetItemCount(), 4);
    // Each pair is a first row and a count, and the rows are numbered as before the call. {0, 1}
    // takes row 0 and {2, 2} takes rows 2 and 3, so the old row 1 is left. Counted after the first
    // removal, {2, 2} would point elsewhere.
    pane->RemoveTestRows({{0, 1}, {2, 2}});
    ASSERT_EQ(pane->m_list->GetItemCount(), 1);
    const int id = pane->m_list->GetColumnCount() - 1;
    EXPECT_EQ(pane->m_list->GetItemText(0, 0), CString(u"1"));
    // The number in column 0 follows the position, but the ID stays with the row: the second row
    // appended is now number 1 and still has ID 2.
    EXPECT_EQ(pane->m_list->GetItemText(0, id), CString(u"2"));
    const int columns = pane->m_list->GetColumnCount();
    pane->ClearRows();
    EXPECT_EQ(pane->m_list->GetItemCount(), 0);
    EXPECT_EQ(pane->m_list->GetColumnCount(), columns);
}

// The columns made anew (another instrument, the bar-code option) leave the
// rows to the document's notices: they stay with their boxes and numbers,
// shown in the new columns.
TEST_F(DataListFixture, ColumnsMadeAnewKeepTheRowsAndTheirBoxes)
{
    CreatePane(0);
    for (int i = 0; i < 3; ++i)
        Append(u"BC-1");
    // New rows come checked, so this click clears the box of the middle row. That one odd box
    // shows below whether the states went with their rows.
    pane->m_list->ClickCheckbox(1, 0);
    settings.m_isBarcode = 1;
    pane->InitList();
    ASSERT_EQ(pane->m_list->GetItemCount(), 3);
    EXPECT_EQ(Headers()[1], CString(u"Barcode"));
    const int id = pane->m_list->GetColumnCount() - 1;
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(pane->m_list->GetCheckbox(row, 0), row == 1 ? 0 : 1) << row;
        EXPECT_EQ(pane->m_list->GetItemText(row, 0), CString(std::to_string(row + 1)));
        // These rows were added while there was no bar-code column, so the text has to be made for
        // the new columns and cannot be carried over from the old cells.
        EXPECT_EQ(pane->m_list->GetItemText(row, 1), CString(u"BC-1"));
        EXPECT_EQ(pane->m_list->GetItemText(row, id), CString(std::to_string(row + 1)));
    }
    // The rows still go with the notices.
    pane->RemoveTestRows({{0, 1}});
    ASSERT_EQ(pane->m_list->GetItemCount(), 2);
    // The row with the cleared box was row 1 and moves up to row 0, taking its box with it.
    EXPECT_EQ(pane->m_list->GetCheckbox(0, 0), 0);
}

TEST_F(DataListFixture, DeletingCheckedRowsRenumbersAndKeepsIds)
{
    record.TypeCode = 17;
    CreatePane(0);
    for (int i = 0; i < 5; ++i)
        Append(u"");
    for (int row : {0, 2, 4})
        pane->m_list->ClickCheckbox(row, 0);
    // A click on a box reports the zero-based row and the new state, here 0 for cleared.
    EXPECT_EQ(view.messages, (std::vector<std::string>{"check 0 0", "check 2 0", "check 4 0"}));

    // Removes the two rows still checked. Those left had IDs 1, 3 and 5, which is 2 * row + 1 for
    // rows 0 to 2.
    pane->RemoveTestRows({{1, 1}, {3, 1}});
    ASSERT_EQ(pane->m_list->GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(pane->m_list->GetItemText(row, 0), CString(std::to_string(row + 1)));
        EXPECT_EQ(pane->m_list->GetItemText(row, 1), CString(std::to_string(2 * row + 1)));
    }
    Append(u"");
    EXPECT_EQ(pane->m_list->GetItemText(3, 0), CString(u"4"));
    // The ID comes from a counter that removals do not lower. Five rows were added before, so the
    // new one gets 6 although it is the fourth row.
    EXPECT_EQ(pane->m_list->GetItemText(3, 1), CString(u"6"));
}

TEST_F(DataListFixture, HeaderBoxClearsEveryRowAndTellsTheViewOncePerRow)
{
    record.TypeCode = 17;
    CreatePane(0);
    for (int i = 0; i < 3; ++i)
        Append(u"");
    EXPECT_EQ(pane->m_list->GetHeaderCheckedState(0), 2);
    pane->m_list->ClickHeader(0);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(pane->m_list->GetCheckbox(row, 0), 0);
    EXPECT_EQ(view.messages, (std::vector<std::string>{"check 0 0", "check 1 0", "check 2 0"}));

    view.messages.clear();
    pane->m_list->ClickHeader(0);
    EXPECT_EQ(view.messages, (std::vector<std::string>{"check 0 1", "check 1 1", "check 2 1"}));
    view.messages.clear();
    // Column 1 has no header box, so clicking its heading must change no row and send nothing.
    pane->m_list->ClickHeader(1);
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(DataListFixture, DoubleClickSelectsTheRecordOfTheRow)
{
    record.TypeCode = 17;
    CreatePane(0);
    Append(u"");
    Append(u"");
    pane->m_list->DoubleClick(1, 0);
    pane->m_list->DoubleClick(-1, -1);
    // The selection is sent as row + 1, unlike the zero-based row of the check messages. Row 1
    // gives 2, and a double click outside the rows, with row -1, gives 0.
    EXPECT_EQ(view.messages, (std::vector<std::string>{"select 2", "select 0"}));
}

// Builds the expected file bytes: the mark FF FE, then each character as its low byte followed by
// a zero byte, so that A becomes 41 00. This holds for ASCII text only.
std::vector<unsigned char> Utf16LeWithBom(const std::string& ascii)
{
    std::vector<unsigned char> bytes{0xFF, 0xFE};
    for (char c : ascii) {
        bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(0x00);
    }
    return bytes;
}

TEST_F(DataListFixture, CsvHoldsCheckedRowsInUtf16WithCrLf)
{
    record.TypeCode = 17;
    CreatePane(1);
    Append(u"A1");
    Append(u"B2");
    Append(u"C,\"3");
    // Leaves the second row out of the export. The third row keeps number 3 and ID 3 in the file,
    // so exported rows are not renumbered.
    pane->m_list->ClickCheckbox(1, 0);

    ASSERT_EQ(pane->ExportDataListCsv(folder.Path("out.csv")), 1);
    const std::vector<unsigned char> bytes = folder.Read("out.csv");
    // The text C,"3 contains both the separator and a quote, so the field is put in quotes and its
    // inner quote is doubled. The ID is written although its column is hidden.
    EXPECT_EQ(bytes, Utf16LeWithBom("No,Barcode,ID\r\n1,A1,1\r\n3,\"C,\"\"3\",3\r\n"));
    // Guards the iterators below. The line end begins at byte 28: two bytes of mark and 13 header
    // characters of two bytes each.
    ASSERT_GE(bytes.size(), 34u);
    // The first line ends with CR LF as 0D 00 0A 00.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 28, bytes.begin() + 32),
              (std::vector<unsigned char>{0x0D, 0x00, 0x0A, 0x00}));
}

TEST_F(DataListFixture, CsvExportFailsWhenTheFileCannotBeCreated)
{
    record.TypeCode = 17;
    CreatePane(0);
    Append(u"");
    // The folder in the path does not exist, and the export reports the failure with 0 where
    // success gives 1.
    EXPECT_EQ(pane->ExportDataListCsv(folder.Path("no-such-folder/out.csv")), 0);
}

TEST_F(DataListFixture, StoredColumnOrderIsUsedOnlyWhenItFitsTheColumns)
{
    record.TypeCode = 17;
    // A stored order counts only as a permutation of the columns that begins with column 0. The
    // third case is a permutation but moves No from the front; the next three have a duplicate, an
    // index too large and a negative one. A refused order falls back to the natural one as a
    // whole.
    const struct {
        const char* stored;
        std::vector<int> expected;
    } cases[] = {
        {"Index1=0\r\nIndex2=2\r\nIndex3=1\r\n", {0, 2, 1}},
        {"Index2=2\r\nIndex3=1\r\n", {0, 2, 1}},  // a missing key is its own position
        {"Index1=1\r\nIndex2=0\r\nIndex3=2\r\n", {0, 1, 2}},
        {"Index1=0\r\nIndex2=1\r\nIndex3=1\r\n", {0, 1, 2}},
        {"Index1=0\r\nIndex2=7\r\nIndex3=1\r\n", {0, 1, 2}},
        {"Index1=0\r\nIndex2=-1\r\nIndex3=1\r\n", {0, 1, 2}},
        {nullptr, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no section");
        pane.reset();  // it saves its own order when it goes
        folder.WriteText("kolm.cfg", c.stored ? std::string("[DATANAME]\r\n") + c.stored : "[SETTING]\r\n");
        CreatePane(1);
        EXPECT_EQ(pane->m_list->GetColumnOrderArray(), c.expected);
    }
}

TEST_F(DataListFixture, HeaderDragKeepsNoFirstAndTheOrderIsSavedWithTheWindow)
{
    record.TypeCode = 17;
    CreatePane(1);
    // Neither moving the No column away nor putting another column in front of it is accepted. The
    // third drag swaps the two columns behind it.
    EXPECT_FALSE(pane->m_list->DragHeader(0, 2));
    EXPECT_FALSE(pane->m_list->DragHeader(2, 0));
    EXPECT_TRUE(pane->m_list->DragHeader(2, 1));
    pane.reset();
    const CString cfg = folder.Path("kolm.cfg");
    // Index1 to Index3 are the places from left to right, and each value is the column shown
    // there. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(GetPrivateProfileIntW(u"DATANAME", u"Index1", -1, cfg), 0);
    EXPECT_EQ(GetPrivateProfileIntW(u"DATANAME", u"Index2", -1, cfg), 2);
    EXPECT_EQ(GetPrivateProfileIntW(u"DATANAME", u"Index3", -1, cfg), 1);

    CreatePane(1);
    EXPECT_EQ(pane->m_list->GetColumnOrderArray(), (std::vector<int>{0, 2, 1}));
}

TEST_F(DataListFixture, RetitlingRenamesHeadersOnly)
{
    CreatePane(0);
    Append(u"");
    const int columns = pane->m_list->GetColumnCount();
    CSpectDataInfo other = record;
    other.TypeCode = 504;
    pane->RetitleColumns(other);

    std::vector<CString> formats, names, titles, status, mark, electrical;
    // Builds the table for type 504 independently of the pane, to get the names that the headings
    // must show after the retitle.
    BuildParameterTable(formats, names, 504, 1, titles, status, mark, electrical, 0, &other);
    // The test needs the new table to be shorter than the old one, with at least one column to
    // spare beside No and ID. Otherwise it would not show that surplus columns stay.
    ASSERT_LT(names.size() + 2, std::size_t(columns));
    EXPECT_EQ(pane->m_list->GetColumnCount(), columns);
    EXPECT_EQ(pane->m_list->GetItemCount(), 1);
    EXPECT_EQ(pane->m_list->GetColumnHeading(0), CString(u"No"));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(pane->m_list->GetColumnHeading(int(i) + 1), names[i]);
    EXPECT_EQ(pane->m_list->GetColumnHeading(int(names.size()) + 1), CString(u"ID"));
    EXPECT_GE(pane->m_list->GetColumnWidth(1), 80);
    EXPECT_EQ(pane->m_list->GetColumnWidth(columns - 1), 0);
    EXPECT_EQ(pane->m_columnNames.back(), CString(u"ID"));
}

// A row keeps the formats it was added with: a retitle changes the rows added after it only.
TEST_F(DataListFixture, RowsAddedBeforeARetitleKeepTheirTexts)
{
    CreatePane(0);
    Append(u"");
    // Looked up before the retitle, since the heading at this place may be another one afterwards.
    const int lx = ColumnOf(u"E(lx)");
    ASSERT_GT(lx, 0);
    const std::vector<CString> before = {pane->m_list->GetItemText(0, lx), pane->m_list->GetItemText(0, 1)};
    CSpectDataInfo other = record;
    other.TypeCode = 504;
    pane->RetitleColumns(other);
    EXPECT_EQ(pane->m_list->GetItemText(0, lx), before[0]);
    EXPECT_EQ(pane->m_list->GetItemText(0, 1), before[1]);
}

TEST_F(DataListFixture, ABatchOfRowsIsListedCheckedWithItsIdsInOrder)
{
    constexpr int kRows = 1000;
    CreatePane(0);
    for (int i = 0; i < kRows; ++i) {
        // Gives each record a value equal to its row, so the text shows which record a row was
        // made from: row 517 must read 517.00.
        record.Lx = float(i);
        records.push_back(record);
    }
    pane->AppendTestRows(kRows);
    ASSERT_EQ(pane->m_list->GetItemCount(), kRows);
    const int lx = ColumnOf(u"E(lx)");
    const int id = pane->m_list->GetColumnCount() - 1;
    for (int row : {0, 517, kRows - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(pane->m_list->GetItemText(row, 0), CString(std::to_string(row + 1)));
        EXPECT_EQ(pane->m_list->GetItemText(row, lx), CString(std::to_string(row) + ".00"));
        EXPECT_EQ(pane->m_list->GetItemText(row, id), CString(std::to_string(row + 1)));
        EXPECT_EQ(pane->m_list->GetCheckbox(row, 0), 1);
    }
    EXPECT_EQ(pane->m_list->GetHeaderCheckedState(0), 2);
    EXPECT_EQ(pane->m_list->currentRow(), kRows - 1);
    EXPECT_EQ(pane->m_idCounter, kRows);
    EXPECT_TRUE(view.messages.empty());

    // Every row removed: none is left, and numbering starts again.
    pane->RemoveTestRows({{0, kRows}});
    EXPECT_EQ(pane->m_list->GetItemCount(), 0);
    // The pane was told of the removal but the list belongs to the test, so it is emptied here
    // before a record is added again.
    records.clear();
    Append(u"");
    EXPECT_EQ(pane->m_list->GetItemText(0, 0), CString(u"1"));
    // The number starts again at 1, while the ID goes on from the counter: after 1000 rows the
    // next ID is 1001.
    EXPECT_EQ(pane->m_list->GetItemText(0, id), CString(std::to_string(kRows + 1)));
}

// No header is cut: each shown column is at least as wide as its header text
// needs, and never narrower than the usual 80 pixels.
TEST_F(DataListFixture, ColumnsAreWideEnoughForTheirHeaders)
{
    for (int english : {1, 0}) {
        SCOPED_TRACE(english);
        g_english = english;
        CreatePane(1);
        const int n = pane->m_list->GetColumnCount();
        ASSERT_GT(n, 10);
        int wider = 0;
        // Leaves out the last column, the ID, whose width of 0 is checked on its own below.
        for (int c = 0; c < n - 1; ++c) {
            SCOPED_TRACE(pane->m_list->GetColumnHeading(c).ToUtf8());
            EXPECT_GE(pane->m_list->GetColumnWidth(c), pane->m_list->GetHeaderWidth(c));
            EXPECT_GE(pane->m_list->GetColumnWidth(c), 80);
            wider += pane->m_list->GetColumnWidth(c) > 80 ? 1 : 0;
        }
        // Without this check the test could pass with columns that all have the minimum width, and
        // would say nothing about long headers.
        EXPECT_GT(wider, 0) << "some headers need more than 80 pixels";
        EXPECT_EQ(pane->m_list->GetColumnWidth(n - 1), 0);
    }
}

// A test appended to a long list scrolled to its end: the list scrolls to
// the new row, and only the new row and the one that lost the selection are
// drawn again; nothing behind the list, no scroll-bar frame, neither the
// header nor the horizontal scroll bar, which did not change.
TEST_F(DataListFixture, AppendingToAScrolledListDrawsOnlyTheRowsThatChanged)
{
    CreatePane(0);
    QWidget window;
    auto* tabs = new QTabWidget;
    (new QVBoxLayout(&window))->addWidget(tabs);
    tabs->addTab(pane.get(), QStringLiteral("Data List"));
    window.resize(1000, 500);
    window.show();
    records.assign(1000, record);
    pane->AppendTestRows(1000);
    // Lets the first layout and paint finish, so that the recorders below see what an append
    // causes and not what showing the window caused.
    SettleEvents();
    CXListCtrl& list = *pane->m_list;
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), bar->maximum());
    ASSERT_TRUE(list.horizontalScrollBar()->isVisible());

    const std::vector<const QWidget*> unchanged = {&window,
                                                   tabs,
                                                   pane.get(),
                                                   &list,
                                                   bar->parentWidget(),
                                                   list.horizontalHeader()->viewport(),
                                                   list.horizontalScrollBar(),
                                                   list.horizontalScrollBar()->parentWidget()};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // A new recorder for each round, so the regions of an earlier append do not count in this
        // one.
        PaintRecorder paints;
        Append(u"");
        SettleEvents();
        const int last = list.GetItemCount() - 1;
        const auto rowRect = [&](int row) {
            // Read after the list has scrolled, in viewport coordinates, so the rectangles are
            // where the rows stand now and can be compared with the painted region.
            return QRect(0, list.rowViewportPosition(row), list.viewport()->width(), list.rowHeight(row));
        };
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(list.viewport()->rect().contains(rowRect(last)));
        EXPECT_EQ(list.currentRow(), last);
        EXPECT_EQ(list.GetCheckbox(last, 0), 1);

        const QRegion drawn = paints.Region(list.viewport());
        EXPECT_TRUE((QRegion(rowRect(last)) - drawn).isEmpty()) << "the new row is drawn";
        // The row before the last was the current one until this append, so its highlight has to
        // be removed. What is left of the painted region after taking away both rows must be
        // empty.
        EXPECT_TRUE((drawn - rowRect(last) - rowRect(last - 1)).isEmpty()) << "no other row is drawn";
        for (const QWidget* widget : unchanged)
            EXPECT_FALSE(paints.Painted(widget)) << widget->metaObject()->className();
    }
    // Adding the tab made the pane a child of the window, which deletes its children. The pane has
    // to go first, while its smart pointer is still the one to delete it.
    pane.reset();
}

TEST_F(DataListFixture, WorkerThreadAppendsThroughTheUiThread)
{
    record.TypeCode = 17;
    CreatePane(0);
    std::atomic<int> done{0};
    std::thread worker([&] {
        pane->AppendTestRows(1);
        pane->AppendTestRows(1);
        done = 1;
    });
    QElapsedTimer timer;
    timer.start();
    // The worker's calls are carried out on this thread, so events must be processed while it
    // runs; joining at once would leave both waiting. The limit of 30 seconds ends the loop if no
    // answer comes.
    while (!done && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(pane->m_list->GetItemCount(), 2);
    EXPECT_EQ(pane->m_idCounter, 2);
}

}  // namespace
