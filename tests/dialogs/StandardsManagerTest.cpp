// The colour standards manager, its two editors, the preview and the bin editor.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>

#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "dialogs/CDlgBinEditer.h"
#include "dialogs/CDlgChromaEdit.h"
#include "dialogs/CDlgSDCMEdit.h"
#include "dialogs/CDlgSdcmManager.h"
#include "dialogs/DrawStandardsPreview.h"
#include "dialogs/StandardNameRule.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "resources/ResourceIds.h"
#include "tests/dialogs/DialogActions.h"
#include "tests/platform_gui/QtTestApp.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/ModalAnswers.h"

namespace {

// Binary mode keeps "\r\n" as two bytes, so line ends can be compared too. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The coefficients describe a real ellipse: 86 * 45 - 40 * 40 = 2270 is positive. The second point
// lies 0.015 and 0.02 below the centre, so a centre of 0.30, 0.31 is saved with xs = 0.285 and ys
// = 0.29.
SdcmEllipse Ellipse(const char* name, float x, float y, int checked = 1)
{
    SdcmEllipse s;
    s.m_name = CString(name);
    s.m_x = x;
    s.m_y = y;
    s.m_g11 = 86.0f;
    s.m_g12 = -40.0f;
    s.m_g22 = 45.0f;
    s.m_xs = x - 0.015f;
    s.m_ys = y - 0.02f;
    s.m_checked = checked;
    return s;
}

// Point 0 of a region is its centre and the corners follow, so a region with n corners has n + 1
// values in each vector.
ChromaRegion Region(const char* name, std::vector<float> xs, std::vector<float> ys, int checked = 1)
{
    ChromaRegion r = MakeChromaRegion(CString(name), std::move(xs), std::move(ys));
    r.m_checked = checked;
    return r;
}

// Gives five points: the centre, then the corners from (x0, y0) along the lower side and round to
// the upper left. For 0.30, 0.30 and side 0.02 the centre is 0.31, 0.31 and the opposite corner
// 0.32, 0.32.
ChromaRegion Square(const char* name, float x0, float y0, float side, int checked = 1)
{
    return Region(name, {x0 + side / 2, x0, x0 + side, x0 + side, x0}, {y0 + side / 2, y0, y0, y0 + side, y0 + side},
                  checked);
}

// The manager with its editors and file boxes answered by the test.
class ScriptedManager : public CDlgSdcmManager {
public:
    // Stands in for the editor: true means OK, false means Cancel, and changes are made on the
    // argument. It has to be set before Add or Edit is clicked, since calling an empty
    // std::function throws.
    std::function<bool(SdcmEllipse&)> editSdcm;
    std::function<bool(ChromaRegion&)> editChroma;
    // Answers for the file boxes, taken from the front, one for each Open or Save click that asks.
    // A test must queue enough of them: front() on an empty deque is undefined.
    std::deque<CString> files;

    void Init() { Create(nullptr); }

protected:
    bool RunSdcmEditor(SdcmEllipse& e) override { return editSdcm(e); }
    bool RunChromaEditor(ChromaRegion& r) override { return editChroma(r); }
    CString ChooseFile(bool, const CString&, const CString&) override
    {
        const CString next = files.front();
        files.pop_front();
        return next;
    }
};

// Starts with three ellipses and two square regions, all ticked. The manager works on sdcm and
// chroma through pointers, so a test clicks a button and then compares these lists with the two
// tables. QtAppInstance is a base class and is therefore constructed before the manager member.
class StandardsManager : public ::testing::Test, public QtAppInstance {
protected:
    // Lists and pointers are complete before Init, because creating the dialog fills the tables
    // from them.
    StandardsManager()
    {
        sdcm.m_ellipses = {Ellipse("A1", 0.30f, 0.31f), Ellipse("B2", 0.35f, 0.36f), Ellipse("C3", 0.40f, 0.39f)};
        chroma.m_regions = {Square("R1", 0.30f, 0.30f, 0.02f), Square("R2", 0.40f, 0.38f, 0.02f)};
        manager.m_pSdcmInfo = &sdcm;
        manager.m_pChromaInfo = &chroma;
        manager.Init();
    }

    // Ticks as the data holds them. SdcmBoxes gives what the table shows, and the tests compare
    // both because a button has to change the two together.
    std::vector<int> SdcmTicks() const
    {
        std::vector<int> ticks;
        for (const SdcmEllipse& e : sdcm.m_ellipses)
            ticks.push_back(e.m_checked);
        return ticks;
    }
    std::vector<int> SdcmBoxes() const
    {
        std::vector<int> boxes;
        for (int r = 0; r < manager.m_sdcmList->GetItemCount(); ++r)
            boxes.push_back(manager.m_sdcmList->GetCheckbox(r, 0));
        return boxes;
    }

    AppTestFolder folder;
    ScriptedMessageBox boxes;
    CSDCMInfo sdcm;
    CChromaInfo chroma;
    ScriptedManager manager;
};

TEST_F(StandardsManager, AddsAnEllipseAndARegionFromTheFirstOnes)
{
    SdcmEllipse seen;
    manager.editSdcm = [&](SdcmEllipse& e) {
        // Keeps what the editor was given before the lines below change it.
        seen = e;
        e.m_name = u"D4";
        // Cleared on purpose: the tick found in the list afterwards can then only come from the
        // manager.
        e.m_checked = 0;
        return true;
    };
    Click(manager, IDC_STD_SDCM_ADD);
    EXPECT_EQ(seen.m_name, CString(u"A1")) << "the editor starts from the first ellipse";
    ASSERT_EQ(sdcm.m_ellipses.size(), 4u);
    EXPECT_EQ(sdcm.m_ellipses[3].m_name, CString(u"D4"));
    EXPECT_EQ(sdcm.m_ellipses[3].m_checked, 1) << "a new ellipse is ticked";
    ASSERT_EQ(manager.m_sdcmList->GetItemCount(), 4);
    EXPECT_EQ(manager.m_sdcmList->GetItemText(3, 0), CString(u"4"));
    EXPECT_EQ(manager.m_sdcmList->GetItemText(3, 1), CString(u"D4"));
    EXPECT_EQ(manager.m_sdcmList->GetCheckbox(3, 0), 1);

    manager.editChroma = [](ChromaRegion& r) {
        r.m_name = u"R3";
        return true;
    };
    Click(manager, IDC_STD_CHROMA_ADD);
    ASSERT_EQ(chroma.m_regions.size(), 3u);
    EXPECT_EQ(manager.m_chromaList->GetItemText(2, 0), CString(u"3"));
    EXPECT_EQ(manager.m_chromaList->GetItemText(2, 1), CString(u"R3"));
    // The copied square has five points, but the table counts the corners without the centre.
    EXPECT_EQ(manager.m_chromaList->GetItemText(2, 2), CString(u"4"));
    EXPECT_EQ(manager.m_chromaList->GetCheckbox(2, 0), 1);
    EXPECT_EQ(sdcm.m_ellipses.size(), 4u) << "the SDCM list is untouched";

    manager.editSdcm = [](SdcmEllipse&) { return false; };
    Click(manager, IDC_STD_SDCM_ADD);
    EXPECT_EQ(sdcm.m_ellipses.size(), 4u) << "Cancel in the editor adds nothing";
}

TEST_F(StandardsManager, EditsTheSelectedRowOrTheFirstAndDeletesOnlyASelection)
{
    manager.editSdcm = [](SdcmEllipse& e) {
        e.m_name += u"x";
        return true;
    };
    Click(manager, IDC_STD_SDCM_EDIT);
    EXPECT_EQ(sdcm.m_ellipses[0].m_name, CString(u"A1x")) << "no selection edits row 0";
    manager.m_sdcmList->SelectItem(1);
    Click(manager, IDC_STD_SDCM_EDIT);
    EXPECT_EQ(sdcm.m_ellipses[1].m_name, CString(u"B2x"));
    EXPECT_EQ(manager.m_sdcmList->GetItemText(1, 1), CString(u"B2x"));

    // Row 1 is still selected from the edit above, so B2x goes and C3 moves up to index 1.
    Click(manager, IDC_STD_SDCM_DELETE);
    ASSERT_EQ(sdcm.m_ellipses.size(), 2u);
    EXPECT_EQ(sdcm.m_ellipses[1].m_name, CString(u"C3"));
    EXPECT_EQ(manager.m_sdcmList->GetItemText(1, 0), CString(u"3")) << "numbers stay until the next refill";

    // Removes the current cell, so no row is selected. Edit would fall back to row 0 here; Delete
    // must not.
    manager.m_chromaList->setCurrentCell(-1, -1);
    Click(manager, IDC_STD_CHROMA_DELETE);
    EXPECT_EQ(chroma.m_regions.size(), 2u) << "Delete without a selection does nothing";
}

TEST_F(StandardsManager, TicksFollowTheBoxesAndTheSelectButtons)
{
    // All three start ticked. The click clears the middle one, and Invert then turns 1, 0, 1 into
    // 0, 1, 0.
    manager.m_sdcmList->ClickCheckbox(1, 0);
    EXPECT_EQ(SdcmTicks(), (std::vector<int>{1, 0, 1}));
    Click(manager, IDC_STD_SDCM_INVERT);
    EXPECT_EQ(SdcmTicks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(SdcmBoxes(), (std::vector<int>{0, 1, 0}));
    Click(manager, IDC_STD_SDCM_SELECT_ALL);
    EXPECT_EQ(SdcmTicks(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(SdcmBoxes(), (std::vector<int>{1, 1, 1}));

    manager.m_chromaList->ClickCheckbox(0, 0);
    EXPECT_EQ(chroma.m_regions[0].m_checked, 0);
    // The click left 0, 1 in the regions, so inverting gives 1, 0. That leaves the second region
    // for Select All to change.
    Click(manager, IDC_STD_CHROMA_INVERT);
    EXPECT_EQ(chroma.m_regions[0].m_checked, 1);
    EXPECT_EQ(chroma.m_regions[1].m_checked, 0);
    Click(manager, IDC_STD_CHROMA_SELECT_ALL);
    EXPECT_EQ(chroma.m_regions[1].m_checked, 1);
}

TEST_F(StandardsManager, SavesAndOpensBothListsInTheLoadersFormat)
{
    sdcm.m_ellipses.resize(1);
    // A centre and three corners. The file states 4, the number of points, while the table shows
    // 3, the number of corners.
    chroma.m_regions = {Region("R1", {0.31f, 0.3f, 0.32f, 0.32f}, {0.31f, 0.3f, 0.3f, 0.32f})};
    // The lists were changed behind the manager's back, so its tables are brought up to date
    // before it is used.
    manager.RefillStandardLists();
    // The order must match the clicks below: the ellipses are saved first, then the regions.
    manager.files = {folder.Path("s.txt"), folder.Path("c.txt")};
    Click(manager, IDC_STD_SDCM_SAVE);
    Click(manager, IDC_STD_CHROMA_SAVE);
    EXPECT_EQ(ReadBytes(folder.File("s.txt")), "1\r\nA1\r\nx=0.300000 y=0.310000\r\n"
                                               "g11=86.000000 g12=-40.000000 g22=45.000000\r\n"
                                               "xs=0.285000 ys=0.290000\r\n");
    EXPECT_EQ(ReadBytes(folder.File("c.txt")), "1\r\nR1\r\n4\r\nx0=0.310000\r\ny0=0.310000\r\nx1=0.300000\r\n"
                                               "y1=0.300000\r\nx2=0.320000\r\ny2=0.300000\r\nx3=0.320000\r\n"
                                               "y3=0.320000\r\n");
    EXPECT_EQ(boxes.Count(), 0);

    // Empties both lists, so whatever appears afterwards was read from the files.
    sdcm.m_ellipses.clear();
    chroma.m_regions.clear();
    manager.RefillStandardLists();
    // The saves used up the earlier answers, so the paths are queued again for the two opens.
    manager.files = {folder.Path("s.txt"), folder.Path("c.txt")};
    Click(manager, IDC_STD_SDCM_OPEN);
    Click(manager, IDC_STD_CHROMA_OPEN);
    ASSERT_EQ(sdcm.m_ellipses.size(), 1u);
    EXPECT_EQ(sdcm.m_ellipses[0].m_name, CString(u"A1"));
    EXPECT_FLOAT_EQ(sdcm.m_ellipses[0].m_g12, -40.0f);
    ASSERT_EQ(chroma.m_regions.size(), 1u);
    EXPECT_EQ(chroma.m_regions[0].m_xPoints.size(), 4u);
    EXPECT_EQ(manager.m_sdcmList->GetItemText(0, 1), CString(u"A1"));
    EXPECT_EQ(manager.m_chromaList->GetItemText(0, 2), CString(u"3"));
    EXPECT_EQ(manager.m_sdcmPath, folder.Path("s.txt"));
}

TEST_F(StandardsManager, AFileThatDoesNotParseKeepsTheListsAndSaysSo)
{
    // Announces two ellipses but ends in the middle of the first.
    std::ofstream(folder.File("bad.txt"), std::ios::binary) << "2\r\nA1\r\nx=0.3 y=0.3\r\n";
    // One answer for each of the three clicks: the bad file for both lists, then a path with no
    // file behind it. Each click adds one message and leaves the lists alone.
    manager.files = {folder.Path("bad.txt"), folder.Path("bad.txt"), folder.Path("missing.txt")};
    Click(manager, IDC_STD_SDCM_OPEN);
    Click(manager, IDC_STD_CHROMA_OPEN);
    Click(manager, IDC_STD_SDCM_OPEN);
    EXPECT_EQ(sdcm.m_ellipses.size(), 3u);
    EXPECT_EQ(chroma.m_regions.size(), 2u);
    EXPECT_EQ(manager.m_sdcmList->GetItemCount(), 3);
    EXPECT_EQ(boxes.Count(), 3);

    // The folder does not exist, so the file cannot be created.
    manager.files = {folder.Path("no-such-folder/s.txt")};
    Click(manager, IDC_STD_SDCM_SAVE);
    EXPECT_EQ(boxes.Count(), 4) << "a failed save is reported";

    // In both languages, like every tool message.
    const int english = g_english;
    for (const int language : {0, 1}) {
        g_english = language;
        // The answer is consumed by the click, so the queue is filled again for each language.
        manager.files = {folder.Path("missing.txt")};
        Click(manager, IDC_STD_CHROMA_OPEN);
        EXPECT_EQ(boxes.Texts().back(), language ? CString(u"The chroma file could not be read; the list is unchanged.")
                                                 : CString(u"无法读取色品区域文件，列表未改变。"));
    }
    g_english = english;
}

TEST_F(StandardsManager, AListHoldingWhatTheReaderRefusesIsNotSaved)
{
    // An earlier file is put in place to show that a refused save leaves its content alone instead
    // of emptying it first.
    std::ofstream(folder.File("s.txt"), std::ios::binary) << "0\r\n";
    // One infinite value in one ellipse is enough to refuse the whole list.
    sdcm.m_ellipses[1].m_g12 = INFINITY;
    manager.files = {folder.Path("s.txt")};
    Click(manager, IDC_STD_SDCM_SAVE);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ReadBytes(folder.File("s.txt")), "0\r\n");
}

// The preview is drawn on its width (a plot 35/50 of it, above a margin of
// 3/50): the surface is as high as that drawing, whatever the dialog's size,
// so the plot fills it rather than its bottom.
TEST_F(StandardsManager, ThePreviewKeepsTheProportionsItIsDrawnFor)
{
    manager.show();
    for (const QSize size : {QSize(900, 640), QSize(800, 1000), QSize(1400, 700)}) {
        manager.resize(size);
        // Layout follows through events. Without running them the preview would still have its
        // former size.
        QCoreApplication::processEvents();
        const QWidget* preview = manager.GetDlgItem(IDC_STD_PREVIEW);
        // Plot and margin together need 38/50 of the width, and 4/5 is 40/50, which leaves 2/50
        // above. At a width of 500 the height is 400, the plot's bottom 370 and its top 20, which
        // passes the limit of 400 / 40 = 10.
        EXPECT_NEAR(preview->height(), preview->width() * 4 / 5, 1) << size.width() << "x" << size.height();
        const PreviewPlot plot = StandardsPreviewPlot(CRect(0, 0, preview->width(), preview->height()));
        EXPECT_GE(plot.top, preview->height() / 40) << size.width() << "x" << size.height();
    }
}

// With KOLM_SCREENSHOT_DIR set, the manager is saved as a picture for a look by eye.
TEST_F(StandardsManager, Screenshot)
{
    const char* dir = std::getenv("KOLM_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "KOLM_SCREENSHOT_DIR not set";
    manager.resize(900, 640);
    manager.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager.grab().save(QString::fromUtf8(dir) + "/standards_manager.png"));
}

// Uses the manager without the scripted overrides, so the real editor opens. The click on Add does
// not return while that modal editor is open, so the answers have to be installed before it.
TEST(StandardsManagerEditors, AddRunsTheEllipseEditorOnACopyOfTheFirst)
{
    EnsureQtApp();
    AppTestFolder folder;
    ScriptedMessageBox boxes;
    CSDCMInfo sdcm;
    sdcm.m_ellipses = {Ellipse("A1", 0.30f, 0.31f)};
    CChromaInfo chroma;
    CDlgSdcmManager manager;
    manager.m_pSdcmInfo = &sdcm;
    manager.m_pChromaInfo = &chroma;
    manager.Create(nullptr);
    CString shownName;
    {
        const ModalAnswers answers([&](QWidget* modal, int) {
            auto* editor = qobject_cast<CDialog*>(modal);
            // A modal window that is no CDialog, such as a stray message box, is reported instead
            // of being filled in.
            if (editor == nullptr)
                return UnexpectedModalWindow(modal);
            shownName = editor->GetDlgItemText(IDC_EDIT_NAME);
            editor->SetDlgItemText(IDC_EDIT_NAME, u"A2");
            Click(*editor, IDC_OK);
        });
        Click(manager, IDC_STD_SDCM_ADD);
        // Counts the windows answered; a second one would mean an unexpected question.
        EXPECT_EQ(1, answers.Shown());
    }
    EXPECT_EQ(shownName, CString(u"A1"));
    ASSERT_EQ(sdcm.m_ellipses.size(), 2u);
    EXPECT_EQ(sdcm.m_ellipses[1].m_name, CString(u"A2"));
    // The answer changed the name only, so the other values still come from the first ellipse.
    EXPECT_FLOAT_EQ(sdcm.m_ellipses[1].m_g11, 86.0f);
}

TEST(StandardName, RefusesWhatTheFilesCannotHold)
{
    struct Case {
        CString name;
        bool accepted;
    };
    // The limit lies between 259 and 260 characters. The last name is one character outside the
    // basic plane, two UTF-16 units long, and it is refused although it is neither blank nor long.
    const Case cases[] = {
        {u"2700K", true},
        {u"色温2700", true},
        {u"", false},
        {u"2700 K", false},
        {u"a\tb", false},
        {CString(u'a', 259), true},
        {CString(u'a', 260), false},
        {u"\U0001F600", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StandardNameProblem(c.name).IsEmpty(), c.accepted) << c.name.ToUtf8();
}

TEST(StandardEditors, TheEllipseEditorStaysOpenOnABadNameOrNumber)
{
    EnsureQtApp();
    ScriptedMessageBox boxes;
    CDlgSDCMEdit editor;
    // Has to be set before Create, which fills the edits from it.
    editor.m_ellipse = Ellipse("A1", 0.3f, 0.31f);
    editor.Create(nullptr);
    editor.SetDlgItemText(IDC_EDIT_NAME, u"A 1");
    editor.setResult(0);
    Click(editor, IDC_OK);
    EXPECT_EQ(editor.result(), 0);
    EXPECT_EQ(boxes.Count(), 1);
    editor.SetDlgItemText(IDC_EDIT_NAME, u"A2");
    // The name is acceptable by now, so the number alone keeps the editor open.
    editor.SetDlgItemText(IDC_SDCM_EDIT_G11, u"abc");
    Click(editor, IDC_OK);
    EXPECT_EQ(editor.result(), 0);
    editor.SetDlgItemText(IDC_SDCM_EDIT_G11, u"90");
    editor.SetDlgItemText(IDC_SDCM_EDIT_R1, u"7");
    Click(editor, IDC_OK);
    EXPECT_EQ(editor.result(), IDOK);
    EXPECT_EQ(editor.m_ellipse.m_name, CString(u"A2"));
    EXPECT_FLOAT_EQ(editor.m_ellipse.m_g11, 90.0f);
    EXPECT_EQ(editor.m_ellipse.m_r1, 7);
}

TEST(StandardEditors, TheRegionEditorOnAnEmptyRegion)
{
    EnsureQtApp();
    ScriptedMessageBox boxes;
    CDlgChromaEdit editor;
    editor.Create(nullptr);
    EXPECT_EQ(editor.m_pointList->GetItemCount(), 0);
    for (UINT id : {IDC_CHROMA_EDIT_XC, IDC_CHROMA_EDIT_YC, IDC_CHROMA_EDIT_X, IDC_CHROMA_EDIT_Y})
        EXPECT_EQ(editor.GetDlgItemText(id), CString()) << id << ": nothing is shown that was not given";
    Click(editor, IDC_CHROMA_EDIT_ADD);
    Click(editor, IDC_CHROMA_EDIT_EDIT);
    Click(editor, IDC_CHROMA_EDIT_DELETE);
    // Point 0 is reserved for the centre even when the region came in empty, so corners added
    // later start at index 1.
    EXPECT_EQ(editor.m_region.m_xPoints.size(), 1u) << "only the centre, made before it was shown";
    // Three clicks give two messages: Delete without a selected row stays silent.
    EXPECT_EQ(boxes.Count(), 2) << "Add and Edit ask for the corner";

    editor.SetDlgItemText(IDC_CHROMA_EDIT_X, u"0.4");
    editor.SetDlgItemText(IDC_CHROMA_EDIT_Y, u"0.39");
    Click(editor, IDC_CHROMA_EDIT_ADD);
    ASSERT_EQ(editor.m_region.m_xPoints.size(), 2u);
    // Row 0 of the table is point 1 of the region. The table writes four decimals.
    EXPECT_EQ(editor.m_pointList->GetItemText(0, 1), CString(u"0.4000"));
    EXPECT_FLOAT_EQ(editor.m_region.m_xMax, 0.4f);

    editor.m_pointList->SelectItem(0);
    Click(editor, IDC_CHROMA_EDIT_DELETE);
    EXPECT_EQ(editor.m_region.m_xPoints.size(), 1u);
    EXPECT_EQ(editor.m_pointList->GetItemCount(), 0);

    // With a valid name given, the empty centre is the only reason left to refuse OK.
    editor.SetDlgItemText(IDC_EDIT_NAME, u"R9");
    editor.setResult(0);
    Click(editor, IDC_OK);
    EXPECT_EQ(editor.result(), 0) << "the centre is asked for";
    EXPECT_EQ(boxes.Count(), 3);
    editor.SetDlgItemText(IDC_CHROMA_EDIT_XC, u"0.35");
    editor.SetDlgItemText(IDC_CHROMA_EDIT_YC, u"0.36");
    Click(editor, IDC_OK);
    EXPECT_EQ(editor.result(), IDOK);
    EXPECT_FLOAT_EQ(editor.m_region.m_xPoints[0], 0.35f);
    EXPECT_FLOAT_EQ(editor.m_region.m_yPoints[0], 0.36f);
}

TEST(StandardEditors, TheEditorsRefuseWhatTheFilesCannotHold)
{
    EnsureQtApp();
    ScriptedMessageBox boxes;
    // The last two are ordinary numbers in a double but exceed the float range of about 3.4028e38,
    // so they would be stored as infinities.
    const char16_t* notFinite[] = {u"inf", u"-inf", u"nan", u"1e39", u"-3.5e38"};
    for (const char16_t* typed : notFinite) {
        CDlgSDCMEdit editor;
        editor.m_ellipse = Ellipse("A1", 0.3f, 0.31f);
        editor.Create(nullptr);
        editor.SetDlgItemText(IDC_SDCM_EDIT_G11, typed);
        editor.setResult(0);
        Click(editor, IDC_OK);
        EXPECT_EQ(editor.result(), 0) << CString(typed).ToUtf8();
        // A refused entry must not have reached the ellipse.
        EXPECT_FLOAT_EQ(editor.m_ellipse.m_g11, 86.0f) << CString(typed).ToUtf8();
    }
    CDlgSDCMEdit largest;
    largest.m_ellipse = Ellipse("A1", 0.3f, 0.31f);
    largest.Create(nullptr);
    // Just below the largest float, so it is still accepted.
    largest.SetDlgItemText(IDC_SDCM_EDIT_G22, u"3.4e38");
    Click(largest, IDC_OK);
    EXPECT_EQ(largest.result(), IDOK);

    // Region corners and centre lie in 0 ... 1: a slip such as 63.3 for 0.3633 is refused.
    const char16_t* outside[] = {u"63.3", u"-0.01", u"1.0001", u"inf", u"nan"};
    for (const char16_t* typed : outside) {
        CDlgChromaEdit editor;
        editor.m_region = Square("R1", 0.30f, 0.30f, 0.02f);
        editor.Create(nullptr);
        editor.SetDlgItemText(IDC_CHROMA_EDIT_X, typed);
        Click(editor, IDC_CHROMA_EDIT_ADD);
        // The region keeps its centre and four corners; the refused corner was not added.
        EXPECT_EQ(editor.m_region.m_xPoints.size(), 5u) << CString(typed).ToUtf8();
        // Restores a valid corner value, so the refusal of OK can only be due to the centre's y.
        editor.SetDlgItemText(IDC_CHROMA_EDIT_X, u"0.3");
        editor.SetDlgItemText(IDC_CHROMA_EDIT_YC, typed);
        editor.setResult(0);
        Click(editor, IDC_OK);
        EXPECT_EQ(editor.result(), 0) << CString(typed).ToUtf8();
        EXPECT_FLOAT_EQ(editor.m_region.m_yPoints[0], 0.31f) << CString(typed).ToUtf8();
    }
    // The limits themselves belong to the range: a corner at 0, 1 makes the sixth point.
    CDlgChromaEdit edges;
    edges.m_region = Square("R1", 0.30f, 0.30f, 0.02f);
    edges.Create(nullptr);
    edges.SetDlgItemText(IDC_CHROMA_EDIT_X, u"0");
    edges.SetDlgItemText(IDC_CHROMA_EDIT_Y, u"1");
    Click(edges, IDC_CHROMA_EDIT_ADD);
    EXPECT_EQ(edges.m_region.m_xPoints.size(), 6u);
}

TEST(StandardEditors, MessagesComeInTheInterfaceLanguage)
{
    EnsureQtApp();
    ScriptedMessageBox boxes;
    // Kept and put back at the end, because the language is shared by all tests of the process.
    const int english = g_english;
    g_english = 1;
    EXPECT_EQ(StandardNameProblem(u"A B"), CString(u"The name must not contain blanks."));
    g_english = 0;
    EXPECT_EQ(StandardNameProblem(u"A B"), CString(u"名称不能包含空格。"));
    EXPECT_EQ(StandardNameProblem(u""), CString(u"请输入名称。"));

    CDlgChromaEdit editor;
    editor.m_region = Square("R1", 0.30f, 0.30f, 0.02f);
    editor.Create(nullptr);
    editor.SetDlgItemText(IDC_CHROMA_EDIT_X, u"2");
    Click(editor, IDC_CHROMA_EDIT_ADD);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Texts().back(), CString(u"请输入0到1之间的数字。"));
    // The editor stays open and still holds the bad value. The same click now has to give the
    // English text, so the language is looked up for each message.
    g_english = 1;
    Click(editor, IDC_CHROMA_EDIT_ADD);
    EXPECT_EQ(boxes.Texts().back(), CString(u"Please enter a number between 0 and 1."));
    g_english = english;
}

TEST(StandardEditors, TheRegionEditorEditsTheClickedCornerAndWidensTheBox)
{
    EnsureQtApp();
    CDlgChromaEdit editor;
    editor.m_region = Square("R1", 0.30f, 0.30f, 0.02f);
    editor.Create(nullptr);
    // Five points less the centre leave four rows; row n shows point n + 1.
    ASSERT_EQ(editor.m_pointList->GetItemCount(), 4);
    EXPECT_EQ(editor.GetDlgItemText(IDC_CHROMA_EDIT_X), CString(u"0.3")) << "corner 1 shown at the start";
    // Row 2 is point 3, the corner at 0.32, 0.32.
    editor.m_pointList->SelectItem(2);
    // SelectItem moves the selection without a mouse click, so the click handler that loads the
    // corner into the edits is called by hand.
    editor.OnNMClickPointList();
    EXPECT_EQ(editor.GetDlgItemText(IDC_CHROMA_EDIT_X), CString(u"0.32"));
    editor.SetDlgItemText(IDC_CHROMA_EDIT_X, u"0.4");
    editor.SetDlgItemText(IDC_CHROMA_EDIT_Y, u"0.39");
    Click(editor, IDC_CHROMA_EDIT_EDIT);
    EXPECT_FLOAT_EQ(editor.m_region.m_xPoints[3], 0.4f);
    EXPECT_EQ(editor.m_pointList->GetItemText(2, 2), CString(u"0.3900"));
    // The corner moved from 0.32, 0.32 to 0.4, 0.39, so both maxima grow; the smallest x still
    // belongs to the corners at 0.3.
    EXPECT_FLOAT_EQ(editor.m_region.m_xMax, 0.4f);
    EXPECT_FLOAT_EQ(editor.m_region.m_yMax, 0.39f);
    EXPECT_FLOAT_EQ(editor.m_region.m_xMin, 0.3f);
}

// A 500-pixel surface: e = 10, the plot spans 50 … 400 by 120 … 470, one unit is 1400 pixels.
QImage Preview(const std::vector<SdcmEllipse>& ellipses, const std::vector<ChromaRegion>& regions, int selSdcm = -1,
               int selChroma = -1)
{
    EnsureQtApp();
    QImage image(500, 500, QImage::Format_RGB32);
    // White differs from each colour the tests count, so a counted pixel was painted by the
    // preview.
    image.fill(Qt::white);
    CDC dc(&image);
    // The last two arguments are indexes into the lists; -1 selects nothing.
    DrawStandardsPreview(CRect(0, 0, 500, 500), &dc, ellipses, regions, selSdcm, selChroma);
    return image;
}

// Counts exact matches only, so a pixel blended by smoothing is not counted. The right and lower
// limits are exclusive: 224 to 227 covers three columns.
int CountColour(const QImage& image, QColor colour, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

TEST(StandardsPreview, DrawsTickedEllipsesAndRegionsAndSkipsInvalidOnes)
{
    // A point x falls on pixel 50 + (x - 0.25) * 1400, and y on 470 - (y - 0.25) * 1400. So 0.30
    // and 0.32 give 120 and 148 across, 400 and 372 down. The windows searched below follow from
    // this.
    const PreviewPlot plot = StandardsPreviewPlot(CRect(0, 0, 500, 500));
    EXPECT_EQ(plot.left, 50);
    EXPECT_EQ(plot.right, 400);
    EXPECT_EQ(plot.top, 120);
    EXPECT_EQ(plot.bottom, 470);

    // Round ellipse at (0.37, 0.33): centre pixel (218, 358); g11 = g22 = 86 puts
    // the 5-step outline 7.5 pixels away, the 6-step one 9.1.
    SdcmEllipse round = Ellipse("E", 0.37f, 0.33f);
    // Equal coefficients and no mixed term make a circle. The radius fits 5 / sqrt(86 * 10000) =
    // 0.0054 units, times 1400 about 7.5 pixels.
    round.m_g12 = 0.0f;
    round.m_g22 = 86.0f;
    const QImage drawn = Preview({round}, {}, 0);
    // The outline crosses x = 218 + 7.5 = 225.5, inside the window 224 to 226. The next check
    // looks at 220 to 222, between the centre and the outline.
    EXPECT_GT(CountColour(drawn, Qt::black, 224, 355, 227, 362), 0) << "solid outline right of the centre";
    EXPECT_EQ(CountColour(drawn, Qt::black, 220, 355, 223, 362), 0) << "inside the outline";
    EXPECT_EQ(drawn.pixelColor(218, 358), QColor(0, 0, 255)) << "the selected centre is marked";

    SdcmEllipse flat = round;
    // A negative coefficient beside a positive one describes no ellipse, so there is no outline to
    // draw.
    flat.m_g11 = -86.0f;
    SdcmEllipse unticked = round;
    unticked.m_checked = 0;
    const QImage skipped = Preview({flat, unticked}, {Region("two", {0.4f, 0.39f, 0.41f}, {0.4f, 0.39f, 0.41f})});
    // Both ellipses share the centre 218, 358, so this one window would catch either of them.
    EXPECT_EQ(CountColour(skipped, Qt::black, 200, 340, 240, 380), 0);
    EXPECT_EQ(CountColour(skipped, QColor(255, 0, 0), 0, 0, 500, 500), 0) << "a two-corner region is skipped";

    // A square of 0.02 at (0.30, 0.30): pixels 120 … 148 by 372 … 400.
    const QImage regions = Preview({}, {Square("R", 0.30f, 0.30f, 0.02f), Square("S", 0.40f, 0.40f, 0.02f)}, -1, 1);
    // The square has sides of 28 pixels and an outline of about 112; half of it is enough, which
    // allows for smoothing at the edges.
    EXPECT_GT(CountColour(regions, QColor(255, 0, 0), 118, 370, 150, 402), 50);
    EXPECT_EQ(CountColour(regions, QColor(255, 0, 0), 125, 377, 143, 395), 0) << "framed, not filled";
    // Index 1 is the second square. Its corners at 0.40 and 0.42 fall on 260 to 288 across and 232
    // to 260 down, and the window adds two pixels all round.
    EXPECT_GT(CountColour(regions, QColor(0, 0, 255), 258, 230, 290, 262), 50) << "the selected region in blue";
}

TEST(StandardsPreview, ARegionFarOutsideTheChartIsCutToTheSurface)
{
    // Corners typed as 63.3 and 3633 for 0.3633 lie 88 thousand and 5 million pixels away.
    const ChromaRegion slip =
        Region("slip", {0.36f, 0.35f, 63.3f, 0.37f, 0.35f}, {0.36f, 0.35f, 0.35f, 3633.0f, 0.37f});
    // A steady clock is not moved by changes of the system time. The limit of two seconds is
    // generous for a chart of 500 pixels and catches drawing that follows the lines far outside
    // it.
    const auto start = std::chrono::steady_clock::now();
    // The second region has its corners far off the chart on several sides. In the first, the
    // closing edge from the last corner to the first stays visible: x = 0.35 is pixel 190, and y
    // from 0.35 to 0.37 runs from 330 up to 302.
    const QImage drawn =
        Preview({}, {slip, Region("far", {0.0f, -40.0f, 900.0f, 3633.0f}, {0.0f, -40.0f, 70.0f, -3633.0f})});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2));
    // The part on the chart is drawn as before: the edge at x = 0.35 from y = 0.35 to 0.37.
    EXPECT_GT(CountColour(drawn, QColor(255, 0, 0), 186, 302, 192, 330), 10);
}

TEST(BinEditer, ShowsTheParameterChoiceAndTwoEmptyLists)
{
    EnsureQtApp();
    ScriptedMessageBox boxes;
    // The language has to be English while the editor is built and created; the headings checked
    // below keep it after the switch back to 0.
    g_english = 1;
    CDlgBinEditer editer({u"No", u"BarCode", u"Test Time", u"E(lx)"});
    editer.Create(nullptr);
    g_english = 0;
    auto* combo = static_cast<QComboBox*>(editer.GetDlgItem(IDC_BIN_PARAM));
    // Four names go in and two choices come out: "No" and "BarCode" are left out, so "Test Time"
    // is first and selected.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Test Time"));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(editer.m_paramList->GetColumnCount(), 4);
    EXPECT_EQ(editer.m_paramList->GetColumnHeading(0), CString(u"Priority"));
    EXPECT_EQ(editer.m_paramList->GetColumnHeading(3), CString(u"Lower"));
    EXPECT_EQ(editer.m_binList->GetColumnCount(), 1);
    EXPECT_EQ(editer.m_binList->GetColumnHeading(0), CString(u"Class"));
    // The sum is 0 only if both lists are empty.
    EXPECT_EQ(editer.m_paramList->GetItemCount() + editer.m_binList->GetItemCount(), 0);

    editer.setResult(0);
    editer.SetDlgItemText(IDC_BIN_UPPER, u"x");
    Click(editer, IDC_OK);
    EXPECT_EQ(editer.result(), 0) << "a letter as the upper limit keeps it open";
    editer.SetDlgItemText(IDC_BIN_UPPER, u"2.5");
    Click(editer, IDC_OK);
    EXPECT_EQ(editer.result(), IDOK);
}

}  // namespace
