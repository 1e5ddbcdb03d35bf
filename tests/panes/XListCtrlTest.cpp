// The check-box list's rules for cell boxes, header boxes, combo cells and the column order.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>

#include "PaneTestSupport.h"
#include "platform/gui/XListCtrl.h"

namespace {

// Records every notification with the box states the list had at that moment.
class Recorder : public XListCtrlNotify {
public:
    explicit Recorder(CXListCtrl& list) : m_list(list) {}

    void OnCheckboxClicked(int row, int column) override
    {
        events.push_back("box " + std::to_string(row) + "," + std::to_string(column) + " state " +
                         std::to_string(m_list.GetCheckbox(row, column)) + " header " +
                         std::to_string(m_list.GetHeaderCheckedState(column)));
    }
    void OnColumnClick(int column) override
    {
        std::string boxes;
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            boxes += std::to_string(m_list.GetCheckbox(r, column));
        events.push_back("column " + std::to_string(column) + " boxes " + boxes);
    }
    void OnComboSelection(int row, int column) override
    {
        events.push_back("combo " + std::to_string(row) + "," + std::to_string(column));
    }
    bool OnHeaderEndDrag(int column, int newPosition) override { return column != 0 && newPosition != 0; }

    std::vector<std::string> events;

private:
    CXListCtrl& m_list;
};

class XListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetNotify(&recorder);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
        for (int c = 0; c < 3; ++c)
            list.InsertColumn(c, CString(u"Col"), LVCFMT_CENTER, 80);
        list.SetHeaderCheckedState(0, 1);
        for (int r = 0; r < 3; ++r) {
            list.InsertItem(r, CString(u"row"));
            list.SetCheckbox(r, 0, 1);
        }
    }

    QApplication* app = EnsureQtApp();
    CXListCtrl list;
    Recorder recorder{list};
};

TEST_F(XListFixture, BoxSetFromCodeTellsNobodyButMovesTheHeaderBox)
{
    EXPECT_EQ(list.GetHeaderCheckedState(0), 2);
    list.SetCheckbox(1, 0, 0);
    EXPECT_EQ(list.GetHeaderCheckedState(0), 1);
    EXPECT_FALSE(list.GetModified(1, 0));
    EXPECT_TRUE(recorder.events.empty());
    // A column whose header has no box keeps none.
    list.SetCheckbox(0, 2, 1);
    EXPECT_EQ(list.GetHeaderCheckedState(2), 0);
}

TEST_F(XListFixture, BoxClickTogglesMarksAndReportsBeforeTheHeaderFollows)
{
    list.ClickCheckbox(1, 0);
    EXPECT_EQ(list.GetCheckbox(1, 0), 0);
    EXPECT_TRUE(list.GetModified(1, 0));
    EXPECT_FALSE(list.GetModified(0, 0));
    EXPECT_TRUE(list.GetListModified());
    list.ClickCheckbox(1, 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"box 1,0 state 0 header 2", "box 1,0 state 1 header 1"}));
    EXPECT_EQ(list.GetHeaderCheckedState(0), 2);
    // A cell without a box ignores clicks.
    list.ClickCheckbox(1, 1);
    EXPECT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(list.GetCheckbox(1, 1), -1);
}

TEST_F(XListFixture, HeaderBoxClickSetsTheWholeColumnBeforeTheClickIsReported)
{
    list.ClickHeader(0);
    EXPECT_EQ(list.GetHeaderCheckedState(0), 1);
    list.ClickHeader(0);
    EXPECT_EQ(list.GetHeaderCheckedState(0), 2);
    list.ClickHeader(1);
    // A header without a box only reports the click.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"column 0 boxes 000", "column 0 boxes 111", "column 1 boxes -1-1-1"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(list.GetModified(r, 0));
}

TEST_F(XListFixture, MouseClickOnTheBoxToggles)
{
    list.resize(400, 200);
    list.show();
    QCoreApplication::processEvents();
    const QRect cell = list.visualRect(list.model()->index(2, 0));
    const QPointF at(cell.left() + 4, cell.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &press);
    EXPECT_EQ(list.GetCheckbox(2, 0), 0);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"box 2,0 state 0 header 2"});
}

TEST_F(XListFixture, ComboCellWritesTheChoiceAndMarksOnlyAChange)
{
    list.SetComboBox(0, 1, {CString(u"E(lx)"), CString(u"CCT(K)"), CString(u"Ra")}, 25, 1, FALSE);
    EXPECT_EQ(list.GetItemText(0, 1), CString(u"CCT(K)"));
    EXPECT_EQ(list.GetComboSelection(0, 1), 1);
    list.SetListModified(FALSE);

    list.ChooseComboItem(0, 1, 1);
    EXPECT_FALSE(list.GetModified(0, 1));
    EXPECT_FALSE(list.GetListModified());
    list.ChooseComboItem(0, 1, 2);
    EXPECT_EQ(list.GetItemText(0, 1), CString(u"Ra"));
    EXPECT_EQ(list.GetComboSelection(0, 1), 2);
    EXPECT_TRUE(list.GetModified(0, 1));
    EXPECT_TRUE(list.GetListModified());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"combo 0,1", "combo 0,1"}));
    EXPECT_EQ(list.GetComboSelection(1, 1), -1);
}

TEST_F(XListFixture, ColumnOrderTakesOnlyPermutationsAndTheOwnerMayRefuseADrop)
{
    EXPECT_TRUE(list.SetColumnOrderArray({0, 2, 1}));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 2, 1}));
    EXPECT_FALSE(list.SetColumnOrderArray({0, 1, 1}));
    EXPECT_FALSE(list.SetColumnOrderArray({0, 1}));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 2, 1}));

    EXPECT_FALSE(list.DragHeader(0, 2));
    EXPECT_FALSE(list.DragHeader(1, 0));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(list.DragHeader(1, 1));
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{0, 1, 2}));
}

TEST_F(XListFixture, CellsKeepTextsColoursAndFollowRowDeletion)
{
    list.SetItemText(1, 2, CString(u"middle"));
    list.SetItemColors(1, 2, RGB(255, 0, 0), RGB(0, 0, 255));
    list.DeleteItem(0);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 2), CString(u"middle"));
    EXPECT_EQ(list.GetItemTextColor(0, 2), RGB(255, 0, 0));
    EXPECT_EQ(list.GetItemBackColor(0, 2), RGB(0, 0, 255));
    EXPECT_EQ(list.GetItemTextColor(1, 2), kXListDefaultColor);
    EXPECT_FALSE(list.SetItemText(5, 0, CString(u"none")));
    list.InsertColumn(3, CString(u"ID"), LVCFMT_CENTER, 0);
    EXPECT_EQ(list.GetColumnWidth(3), 0);
    EXPECT_EQ(list.GetColumnWidth(1), 80);
}

// The header box follows the rows that stay: deleted rows, cleared lists and
// removed columns take their boxes with them.
TEST_F(XListFixture, HeaderBoxCountsOnlyTheRowsThatStay)
{
    list.SetCheckbox(1, 0, 0);
    EXPECT_EQ(1, list.GetHeaderCheckedState(0));
    list.DeleteItem(1);
    list.SetCheckbox(0, 0, 1);
    EXPECT_EQ(2, list.GetHeaderCheckedState(0));
    list.DeleteItem(0);
    list.InsertItem(1, CString(u"new"));
    list.SetCheckbox(1, 0, 0);
    list.SetCheckbox(1, 0, 1);
    EXPECT_EQ(2, list.GetHeaderCheckedState(0));

    list.DeleteAllItems();
    list.InsertItem(0, CString(u"again"));
    list.SetCheckbox(0, 0, 1);
    EXPECT_EQ(2, list.GetHeaderCheckedState(0));

    list.InsertColumn(0, CString(u"First"), LVCFMT_CENTER, 80);
    list.SetHeaderCheckedState(0, 1);
    list.SetCheckbox(0, 0, 1);
    EXPECT_EQ(2, list.GetHeaderCheckedState(0));
    list.DeleteColumn(0);
    list.InsertItem(1, CString(u"unboxed"));
    list.SetCheckbox(0, 0, 1);
    EXPECT_EQ(1, list.GetHeaderCheckedState(0));
}

class RowColumnSource : public XListCellSource {
public:
    CString CellText(int row, int column) const override
    {
        return CString(std::to_string(row) + ":" + std::to_string(column));
    }
};

// Cells given no text of their own show the source's; rows come and go in
// blocks, and the header box counts them as it counts single rows.
TEST_F(XListFixture, CellsWithoutTextShowTheSourceAndRowsComeInBlocks)
{
    RowColumnSource source;
    list.SetCellSource(&source);
    EXPECT_EQ(list.GetItemText(1, 2), CString(u"1:2"));
    EXPECT_EQ(list.GetItemText(1, 0), CString(u"row"));
    EXPECT_EQ(list.model()->data(list.model()->index(2, 1)).toString(), QStringLiteral("2:1"));
    EXPECT_EQ(list.GetItemText(3, 0), CString());

    EXPECT_EQ(list.InsertItems(3, 1000), 3);
    ASSERT_EQ(list.GetItemCount(), 1003);
    EXPECT_EQ(list.GetCheckbox(500, 0), -1);
    EXPECT_EQ(list.GetItemText(500, 1), CString(u"500:1"));
    EXPECT_TRUE(list.SetCheckboxes(3, 1000, 0, 1));
    EXPECT_EQ(list.GetHeaderCheckedState(0), 2);
    EXPECT_FALSE(list.GetModified(500, 0));
    EXPECT_TRUE(recorder.events.empty());
    list.SetCheckbox(500, 0, 0);
    EXPECT_EQ(list.GetHeaderCheckedState(0), 1);

    EXPECT_TRUE(list.DeleteItems(400, 200));
    ASSERT_EQ(list.GetItemCount(), 803);
    list.SetCheckbox(0, 0, 1);
    EXPECT_EQ(list.GetHeaderCheckedState(0), 2);
    EXPECT_FALSE(list.DeleteItems(800, 4));
    EXPECT_FALSE(list.SetCheckboxes(800, 4, 0, 1));
    EXPECT_EQ(list.InsertItems(0, 0), -1);
}

// Many rows asked to show before the events run scroll once, to the last.
TEST_F(XListFixture, EnsureVisibleScrollsToTheLastRowAskedFor)
{
    list.resize(300, 200);
    list.show();
    for (int r = 3; r < 200; ++r) {
        list.InsertItem(r, CString(u"row"));
        list.EnsureVisible(r);
    }
    EXPECT_EQ(0, list.verticalScrollBar()->value());
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(199, 0)).center()));
}

// Where the style draws a scroll bar's slider.
QRect SliderRect(const QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

// Rows appended one by one to a list kept at its end: the vertical scroll bar
// is drawn again when its slider moves, and only then; neither the list's
// frame nor the scroll bars' holders are drawn.
TEST_F(XListFixture, VerticalBarIsDrawnOnlyWhenItsSliderMoves)
{
    list.resize(300, 200);
    list.show();
    // A few rows more than fit: the slider first shrinks with each row, then stays at its least length.
    list.InsertItems(3, 12);
    list.EnsureVisible(14);
    SettleEvents();
    QScrollBar* bar = list.verticalScrollBar();
    int moved = 0;
    int still = 0;
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        const QRect before = SliderRect(*bar);
        PaintRecorder paints;
        const int row = list.InsertItems(list.GetItemCount(), 1);
        list.EnsureVisible(row);
        list.SelectItem(row);
        SettleEvents();
        EXPECT_EQ(bar->value(), bar->maximum());
        const bool sliderMoved = SliderRect(*bar) != before;
        EXPECT_EQ(paints.Painted(bar), sliderMoved);
        EXPECT_FALSE(paints.Painted(&list));
        EXPECT_FALSE(paints.Painted(bar->parentWidget()));
        EXPECT_FALSE(paints.Painted(list.horizontalScrollBar()->parentWidget()));
        ++(sliderMoved ? moved : still);
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(still, 0);
}

// The header shows whether rows are selected: it is drawn again when a
// selection starts or ends, not when it moves from one row to another.
TEST_F(XListFixture, HeaderIsDrawnAgainOnlyWhenItsLookOfTheSelectionChanges)
{
    list.resize(300, 200);
    list.show();
    SettleEvents();
    const QWidget* header = list.horizontalHeader()->viewport();
    const auto drawnAfter = [&](const std::function<void()>& change) {
        PaintRecorder paints;
        change();
        SettleEvents();
        return paints.Painted(header);
    };
    EXPECT_TRUE(drawnAfter([&] { list.SelectItem(0); }));
    EXPECT_FALSE(drawnAfter([&] { list.SelectItem(2); }));
    EXPECT_TRUE(drawnAfter([&] { list.clearSelection(); }));
}

// Plain text cells are drawn by the list itself, cheaper than the style's
// item drawing but pixel for pixel the same: every alignment, a selected row,
// a text too long for its column or of two lines, a cell's own colours, and
// a focused cell and boxes, which the style still draws.
TEST_F(XListFixture, PlainCellsLookExactlyAsTheStyleDrawsThem)
{
    list.InsertColumn(3, CString(u"Left"), LVCFMT_LEFT, 60);
    list.InsertColumn(4, CString(u"Right"), LVCFMT_RIGHT, 70);
    for (int r = 0; r < 3; ++r) {
        list.SetItemText(r, 1, CString(u"0.00069"));
        list.SetItemText(r, 3, CString(u"a text far too long for this column"));
        list.SetItemText(r, 4, CString(u"3992"));
    }
    list.SetItemText(2, 4, CString(u"1\n2"));
    list.SetItemText(1, 2, CString(u""));
    list.SetItemText(0, 2, CString(u"middle"));
    list.SetItemColors(0, 2, RGB(255, 0, 0), RGB(0, 0, 255));
    list.resize(420, 140);
    list.show();
    list.SelectItem(1);
    auto drawn = [&] { return list.viewport()->grab().toImage(); };

    const QImage own = drawn();
    QAbstractItemDelegate* ownDelegate = list.itemDelegate();
    QStyledItemDelegate styleDelegate;
    list.setItemDelegate(&styleDelegate);
    EXPECT_EQ(drawn(), own);

    list.setFocus();
    app->processEvents();
    const QImage styleFocused = drawn();
    list.setItemDelegate(ownDelegate);
    EXPECT_EQ(drawn(), styleFocused);
}

}  // namespace
