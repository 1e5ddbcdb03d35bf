// The three panes the view keeps without showing: the trend pane's rows and
// chart, the colour-difference judgement, and the electrical set points.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include <string>

#include "ChartTestSupport.h"
#include "panes/CDlgElectricalParam.h"
#include "panes/CDlgTCM.h"
#include "panes/CDlgWave.h"
#include "panes/ColourDifference.h"
#include "panes/TrendQuantity.h"
#include "panes/WaveItems.h"
#include "platform/Format.h"
#include "resources/ResourceIds.h"

namespace {

// Yields P0, P1 and so on up to count - 1. The tests pass 74 names and the pane drops the first
// two, which leaves 72 choices: choice 0 is P2 and choice 3 is P5.
std::vector<CString> ParamNames(int count)
{
    std::vector<CString> names;
    for (int i = 0; i < count; ++i)
        names.push_back(FormatText(u"P%d", i));
    return names;
}

std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// The lines of a row file after the count line.
std::vector<std::string> RowLines(const std::string& text)
{
    std::vector<std::string> lines;
    // Skips the count line and its two line-end characters.
    std::size_t start = text.find("\r\n") + 2;
    // A row counts when its own CR LF is found, so a tail without a line end is not returned.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Bases are constructed in the order listed, so QtAppFirst is complete before the test base and
// the folder member, and is destroyed after both.
struct TrendPane : QtAppFirst, ::testing::Test {
    TempProgramFolder folder;
};

TEST_F(TrendPane, WithoutAFileTheDefaultRowsAreWrittenAtShutDown)
{
    {
        // The inner braces end the pane's life before the file is read, because the pane writes
        // waveitem.cfg as it is destroyed.
        CDlgWave pane(ParamNames(74));
        ASSERT_EQ(pane.m_items.size(), 72u);
        EXPECT_EQ(pane.m_comboNames.front(), CString(u"P2"));
        EXPECT_EQ(pane.m_items[0].colour, RGB(253, 251, 247));
        // Rows 7 and 8 lie on either side of the default limit between shown and hidden rows.
        EXPECT_EQ(pane.m_items[7].visible, 1);
        EXPECT_EQ(pane.m_items[8].visible, 0);
    }
    const std::string text = Text(folder.Read("waveitem.cfg"));
    EXPECT_EQ(text.substr(0, 4), "72\r\n");
    const auto lines = RowLines(text);
    ASSERT_EQ(lines.size(), 72u);
    // The colour is written as one decimal COLORREF with red in the low byte: 253 + 251 * 256 +
    // 247 * 65536 = 16251901.
    EXPECT_EQ(lines[0], "0,16251901,1");
    EXPECT_EQ(lines[8].substr(0, 2), "8,");
    EXPECT_EQ(lines[8].back(), '0');
}

TEST_F(TrendPane, ReadsWithinTheTableAndWritesBackInBounds)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> firstRows;  // rows as written back
    };
    // Indices start again at 0 after 71, so each of the 100 lines is valid by itself and the count
    // alone is out of range.
    std::string many = "100\r\n";
    for (int i = 0; i < 100; ++i)
        many += std::to_string(i % 72) + ",255,1\r\n";
    // In the second case index -3 comes back as 0, and row 5, which the file does not give,
    // becomes 5,0,0. In the third the skipped lines leave no hole: 6,6,1 is the third line but
    // lands in row 0.
    const Case cases[] = {
        {"a count above the table reads 72 rows", many, {"0,255,1", "1,255,1"}},
        {"five rows, then the rest with their own index, black and hidden",
         "5\r\n3,255,1\r\n-3,65280,0\r\n1,1,1\r\n2,2,1\r\n4,4,1\r\n",
         {"3,255,1", "0,65280,0", "1,1,1", "2,2,1", "4,4,1", "5,0,0"}},
        {"a malformed line and an index past the table are skipped",
         "3\r\n7,9\r\n72,1,1\r\n6,6,1\r\n",
         {"6,6,1", "1,0,0", "2,0,0"}},
        {"a negative count reads no row", "-4\r\n9,9,1\r\n", {"0,0,0", "1,0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteText("waveitem.cfg", c.file);
        {
            // Constructing the pane reads the file and leaving the braces writes it back, so the
            // text read below is a full round trip.
            CDlgWave pane(ParamNames(74));
            EXPECT_EQ(pane.m_items.size(), 72u);
        }
        const std::string text = Text(folder.Read("waveitem.cfg"));
        EXPECT_EQ(text.substr(0, 4), "72\r\n");
        const auto lines = RowLines(text);
        ASSERT_EQ(lines.size(), 72u);
        for (std::size_t i = 0; i < c.firstRows.size(); ++i)
            EXPECT_EQ(lines[i], c.firstRows[i]) << "row " << i;
    }
}

// An unreadable count leaves the coloured default rows in place, whereas a readable but negative
// one gives black, hidden rows.
TEST_F(TrendPane, AMalformedCountKeepsTheDefaults)
{
    folder.WriteText("waveitem.cfg", "rows\r\n1,2,3\r\n");
    CDlgWave pane(ParamNames(74));
    EXPECT_EQ(pane.m_items[0].colour, RGB(253, 251, 247));
}

TEST_F(TrendPane, DrawsOneCurvePerVisibleRowScaledToItsMaximum)
{
    CDlgWave pane(ParamNames(74));
    // Several default rows are visible; hiding them all leaves just the two curves set up below.
    for (WaveItem& item : pane.m_items)
        item.visible = 0;
    pane.m_items[0] = {0, 0, RGB(255, 0, 0), 1};  // Lx
    pane.m_items[1] = {1, 1, RGB(0, 255, 0), 1};  // CCT, all 0: maximum taken as 1
    for (float lx : {0.0f, 50.0f, 100.0f}) {
        CSpectDataInfo record;
        record.Lx = lx;
        pane.m_records.push_back(record);
    }
    // Plot 20 … 380 by 20 … 220; points (20, 220), (200, 120), (380, 20).
    QImage image = RenderChart(400, 240, [&](CDC* dc) { pane.DrawTrendAxes(CRect(0, 0, 400, 240), dc); });
    const QColor red(255, 0, 0), green(0, 255, 0);
    EXPECT_TRUE(ColourNear(image, 200, 120, red));
    // Halfway between (20, 220) and (200, 120), so this checks the line joining two records and
    // not only its end points.
    EXPECT_TRUE(ColourNear(image, 110, 170, red));
    EXPECT_TRUE(ColourNear(image, 290, 70, red));
    // With the maximum taken as 1, each 0 maps to y = 220 without a division by zero. The plot is
    // 360 pixels wide, so more than 300 green ones means a nearly unbroken line.
    EXPECT_GT(CountColour(image, green, 20, 218, 380, 222), 300) << "a zero quantity lies on the axis";

    // A curve needs at least two points to join.
    pane.m_records.resize(1);
    image = RenderChart(400, 240, [&](CDC* dc) { pane.DrawTrendAxes(CRect(0, 0, 400, 240), dc); });
    EXPECT_EQ(CountColour(image, red, 0, 0, 400, 240), 0) << "one record draws no curve";
    EXPECT_GT(CountColour(image, QColor(255, 255, 255), 18, 0, 22, 220), 150) << "the axes stay";
}

TEST_F(TrendPane, TheRowListEditsTheRows)
{
    CDlgWave pane(ParamNames(74));
    pane.Create(nullptr);
    ASSERT_EQ(pane.m_list->GetItemCount(), 72);
    EXPECT_EQ(pane.m_list->GetItemText(0, 0), CString(u"1"));
    // Row 3 has choice 3 by default, and the two dropped names make that P5.
    EXPECT_EQ(pane.m_list->GetItemText(3, 1), CString(u"P5"));
    EXPECT_EQ(pane.m_list->GetItemBackColor(0, 2), RGB(253, 251, 247));
    EXPECT_EQ(pane.m_list->GetCheckbox(0, 0), 1);
    EXPECT_EQ(pane.m_list->GetCheckbox(9, 0), 0);

    // Row 9 starts hidden, so one click must turn it on in the pane's own data as well as in the
    // list.
    pane.m_list->ClickCheckbox(9, 0);
    EXPECT_EQ(pane.m_items[9].visible, 1);
    pane.m_list->ChooseComboItem(0, 1, 5);
    // The chosen combo position is stored as it is, without adding the two dropped names.
    EXPECT_EQ(pane.m_items[0].paramIndex, 5);
    // Whatever the header click changes, each item must still agree with its own check box, found
    // through item.row and not through its position in m_items.
    pane.m_list->ClickHeader(0);
    for (const WaveItem& item : pane.m_items)
        EXPECT_EQ(item.visible, pane.m_list->GetCheckbox(item.row, 0));
}

TEST(TrendQuantityTable, NamesTheRecordValuesAndTheWholeOnes)
{
    CSpectDataInfo record;
    record.Lx = 1.5f;
    record.CCT = 2700.9f;
    record.Rg = 99.0f;
    EXPECT_DOUBLE_EQ(TrendQuantity(record, 0)->value, 1.5);
    EXPECT_TRUE(TrendQuantity(record, 1)->whole);
    EXPECT_FALSE(TrendQuantity(record, 2)->whole);
    EXPECT_TRUE(TrendQuantity(record, 25)->whole);
    EXPECT_DOUBLE_EQ(TrendQuantity(record, 43)->value, 99.0);
    // Index 43 still has a value, while 44 and -1 give an empty result. The pane's choices run to
    // 71, so a caller has to test the result before dereferencing it.
    EXPECT_FALSE(TrendQuantity(record, 44));
    EXPECT_FALSE(TrendQuantity(record, -1));
}

TEST(ColourDifferenceJudgement, RangesAndTexts)
{
    struct Case {
        int axis;
        float difference;
        const char16_t* text;
        COLORREF colour;
    };
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    // The limit belongs to the failing side: 0.49 passes, while 0.5 and -0.5 fail. Axes 0 to 2
    // choose their text by sign; axis 3 has a single failing text.
    const Case cases[] = {
        {0, 0.0f, u"合  格", green},  {0, 0.6f, u"偏  亮", red},   {0, -0.5f, u"偏  暗", red},
        {0, 0.49f, u"合  格", green}, {0, 0.5f, u"偏  亮", red},   {1, 1.0f, u"偏  红", red},
        {1, -1.0f, u"偏  绿", red},   {2, 2.0f, u"偏  黄", red},   {2, -2.0f, u"偏  蓝", red},
        {3, 0.7f, u"不合格", red},    {3, 0.0f, u"合  格", green},
    };
    for (const Case& c : cases) {
        const Judgement j = JudgeDifference(c.axis, c.difference);
        EXPECT_EQ(j.text, CString(c.text)) << c.axis << " " << c.difference;
        EXPECT_EQ(j.colour, c.colour) << c.axis << " " << c.difference;
    }
    // The standard comes first and the sample second: 53 - 50 = 3, 5 - 1 = 4 and 2 - 2 = 0, so dE
    // = sqrt(9 + 16) = 5.
    const LabDifference d = DifferenceOf({50, 1, 2}, {53, 5, 2});
    EXPECT_FLOAT_EQ(d.dL, 3.0f);
    EXPECT_FLOAT_EQ(d.dE, 5.0f);
    // Values are limited to 0 … 255 and the fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(ColourByte(300.7f), 255);
    EXPECT_EQ(ColourByte(-4.0f), 0);
    EXPECT_EQ(ColourByte(12.9f), 12);
}

TEST(ColourDifferencePane, TakesTheStandardThenJudgesTheSample)
{
    EnsureQtApp();
    CDlgTCM pane;
    CSpectDataInfo record;
    record.CIE_L = 50.0f;
    record.CIE_a = 10.0f;
    record.CIE_b = 20.0f;
    record.Red = 300.0f;
    pane.m_pSpectData = &record;
    // State 2 makes the next paint take the record as the standard, after which the state falls
    // back to 0; state 1 makes it judge the record against that standard.
    pane.m_state = 2;
    pane.OnPaint();
    EXPECT_EQ(pane.m_state, 0);
    EXPECT_FLOAT_EQ(pane.m_standard.L, 50.0f);
    EXPECT_EQ(pane.m_standardColour[0], 300) << "the stored colour is not limited";
    EXPECT_EQ(pane.GetDlgItemText(IDC_TCM_ILLUMINANT), CString(u"D65"));

    // The pane holds a pointer to the record, so this change reaches it without setting
    // m_pSpectData again.
    record.CIE_L = 49.0f;
    pane.m_state = 1;
    pane.OnPaint();
    EXPECT_FLOAT_EQ(pane.m_difference.dL, -1.0f);
    EXPECT_EQ(pane.GetDlgItemText(IDC_TCM_DL), CString(u"-1"));
    EXPECT_EQ(pane.GetDlgItemText(IDC_TCM_JUDGE_DL), CString(u"偏  暗"));
    // The verdict ids follow one another by axis. Only L moved, so this axis differs by 0 and
    // passes, while dE = 1 is past the limit and fails.
    EXPECT_EQ(pane.GetDlgItemText(IDC_TCM_JUDGE_DL + 1), CString(u"合  格"));
    EXPECT_EQ(pane.GetDlgItemText(IDC_TCM_JUDGE_DE), CString(u"不合格"));
}

TEST(ElectricalParamPane, OkSetsTheSupplySetPointsAndCancelRestoresTheTexts)
{
    EnsureQtApp();
    CDlgElectricalParam pane;
    CSysSettingInfo settings;
    settings.m_vfSet = 220.0f;
    pane.m_pSetting = &settings;
    pane.SetDlgItemText(IDC_ELEC_CURRENT, u"1.5");
    pane.SetDlgItemText(IDC_ELEC_POWER, u"abc");
    // The static_cast is not checked at run time, so the id must belong to a button.
    static_cast<QAbstractButton*>(pane.GetDlgItem(IDC_ELEC_OK))->click();
    EXPECT_FLOAT_EQ(settings.m_ifSet, 1.5f);
    // The voltage field was never filled in, and an empty field replaces the earlier 220 with 0,
    // just as the text abc gives 0 for the power.
    EXPECT_FLOAT_EQ(settings.m_vfSet, 0.0f);
    EXPECT_FLOAT_EQ(pane.m_values[2], 0.0f);

    pane.SetDlgItemText(IDC_ELEC_CURRENT, u"9");
    static_cast<QAbstractButton*>(pane.GetDlgItem(IDC_ELEC_CANCEL))->click();
    // Cancel returns to the text last accepted with OK, so the 9 reaches neither the field nor the
    // settings.
    EXPECT_EQ(pane.GetDlgItemText(IDC_ELEC_CURRENT), CString(u"1.5"));
    EXPECT_FLOAT_EQ(settings.m_ifSet, 1.5f);
}

}  // namespace
