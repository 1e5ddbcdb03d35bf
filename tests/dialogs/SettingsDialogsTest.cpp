// The system settings dialog against the instrument simulator, the product
// mark with the meter simulator, and the bar-code dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>
#include <vector>

#include "dialogs/CDlgBarCode.h"
#include "dialogs/CDlgMark.h"
#include "dialogs/CDlgSystemSet.h"
#include "dialogs/MarkDateTime.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "resources/ResourceIds.h"
#include "tests/dialogs/DialogActions.h"
#include "tests/link/LinkFixture.h"
#include "tests/platform_gui/QtTestApp.h"
#include "tests/support/MeterSimulator.h"

namespace {

// Links the dialog to the simulated instrument of LinkFixture. Create reads the test settings
// through the link and fills the edits. OK checks the edits, stores some values in settings and
// sends the others to the instrument, where the tests look at sim.Instrument(). Tests call Create
// themselves, so they can set faults before the first read.
class SystemSettingsDialog : public LinkFixture {
protected:
    SystemSettingsDialog()
    {
        // These members have to be set before Create, which already reads from the instrument
        // through them.
        dlg.m_pSetting = &settings;
        dlg.m_pMeterLink = &link;
        dlg.m_linkReady = 1;
        dlg.m_typeCode = 0;
        dlg.m_firmwareVersion = 1220;
    }

    // Declared before dlg, so the application exists when the dialog member is built and outlives
    // it.
    QtAppInstance qt;
    ScriptedMessageBox boxes;
    CSysSettingInfo settings;
    CDlgSystemSet dlg;
};

TEST_F(SystemSettingsDialog, ReadsTheTestSettingsAndWritesTheChangedFields)
{
    dlg.Create(nullptr);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(dlg.GetDlgItemText(1376), CString(u"1"));
    EXPECT_EQ(dlg.GetDlgItemText(1381), CString(u"5000"));
    EXPECT_EQ(dlg.GetDlgItemText(1047), CString(u"380"));
    EXPECT_FALSE(dlg.GetDlgItem(1182)->isEnabled()) << "a plain meter has no measurement type";
    EXPECT_FALSE(dlg.GetDlgItem(1146)->isEnabled());

    // The two edits end up in different places: 1376 goes to the instrument as the count in byte
    // 9, while 1259 stays on this side in settings.m_addMinute.
    dlg.SetDlgItemText(1376, u"7");
    dlg.SetDlgItemText(1259, u"2");
    Click(dlg, IDC_OK);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(settings.m_addMinute, 2);
    // Firmware 1220, plain layout: 23 bytes, the count at byte 9.
    EXPECT_EQ(sim.Instrument().testSetting,
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0x88, 0x13, 0x07, 0, 0, 0, 0x7C, 0x01, 0x0C, 0x03, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SystemSettingsDialog, OutOfRangeValuesAreRefusedBeforeAnythingIsSent)
{
    dlg.Create(nullptr);
    // The largest (or, for the start, smallest) accepted value of each field
    // is sent: `at` is its first byte in the plain 23-byte block.
    const struct {
        UINT id;
        const char16_t* text;
        bool accepted;
        std::size_t at;
        // Numbers are sent low byte first, so this is the low byte: 380 is 0x017C and puts 0x7C at
        // byte 13, 780 is 0x030C and puts 0x0C at byte 15. 65535 gives 0xFF at byte 7.
        uint8_t sent;
    } cases[] = {{1376, u"300", false, 0, 0},     {1376, u"256", false, 0, 0},   {1376, u"0", false, 0, 0},
                 {1376, u"255", true, 9, 0xFF},   {1381, u"70000", false, 0, 0}, {1381, u"65536", false, 0, 0},
                 {1381, u"65535", true, 7, 0xFF}, {1047, u"370", false, 0, 0},   {1047, u"379", false, 0, 0},
                 {1047, u"380", true, 13, 0x7C},  {1048, u"790", false, 0, 0},   {1048, u"781", false, 0, 0},
                 {1048, u"780", true, 15, 0x0C}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        // All four edits return to accepted values before one is changed, so a refusal can only
        // come from the field of this case.
        dlg.SetDlgItemText(1376, u"4");
        dlg.SetDlgItemText(1381, u"5000");
        dlg.SetDlgItemText(1047, u"380");
        dlg.SetDlgItemText(1048, u"780");
        dlg.SetDlgItemText(c.id, c.text);
        // Clears the block left by the previous case. After a refusal it must still be all zeros,
        // which shows that nothing was sent.
        sim.Configure([](SimInstrument& s) { s.testSetting.assign(23, 0); });
        const int shown = boxes.Count();
        dlg.setResult(0);
        Click(dlg, IDC_OK);
        EXPECT_EQ(dlg.result(), c.accepted ? IDOK : 0);
        EXPECT_EQ(boxes.Count(), c.accepted ? shown : shown + 1);
        const std::vector<uint8_t> sent = sim.Instrument().testSetting;
        if (c.accepted) {
            ASSERT_EQ(sent.size(), 23u);
            EXPECT_EQ(sent[c.at], c.sent);
        } else {
            EXPECT_EQ(sent, std::vector<uint8_t>(23, 0));
        }
    }
    // Refusals are listed in the order of the cases: three for 1376 and two for 1381 take indexes
    // 0 to 4, so index 5 belongs to the wavelength 370.
    EXPECT_EQ(boxes.Texts()[5].Find(u"Start of wavelength should not less than 380nm!"), 0);
}

// A refusal's box is captioned in the interface's language, as its text is.
TEST_F(SystemSettingsDialog, ARefusalSpeaksTheInterfacesLanguage)
{
    dlg.Create(nullptr);
    const int english = g_english.load();
    const struct {
        int english;
        const char16_t* text;
        const char16_t* caption;
    } cases[] = {
        {1, u"Average times must lie between 1 and 255.", u"Error"},
        {0, u"光谱平均次数须在1到255之间。", u"错误"},
    };
    // The dialog is created once and stays open while the language changes, so text and caption
    // have to be chosen when the box is shown.
    for (const auto& c : cases) {
        g_english = c.english;
        dlg.SetDlgItemText(1376, u"300");
        const int shown = boxes.Count();
        Click(dlg, IDC_OK);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.AskedBoxes().back().text.ToUtf8(), CString(c.text).ToUtf8());
        EXPECT_EQ(boxes.AskedBoxes().back().caption.ToUtf8(), CString(c.caption).ToUtf8());
    }
    g_english = english;
}

TEST_F(SystemSettingsDialog, AFailedReadSendsNothingOnOk)
{
    SimFaults silent;
    silent.silentRequests = -1;
    // The fault must be in place before Create, because Create makes the read that is meant to
    // fail.
    sim.SetFaults(silent);
    dlg.Create(nullptr);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Texts()[0], CString(u"Read sys data failed!"));
    // The failed read clears this flag. OK then closes the dialog without using the link.
    EXPECT_EQ(dlg.m_linkReady, 0);
    // Drops the requests of the failed read, so the list below can only hold what OK sends.
    sim.ClearRequests();
    Click(dlg, IDC_OK);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST(ProductMarkDialog, MeterValuesAndTheTypedTestTime)
{
    EnsureQtApp();
    ScriptedMessageBox boxes;
    MeterSimulator meter;
    // Both replies are scripted before the click on 1150 asks for them. In the second, 0x59D8 is
    // 23000 for 230.00 V, 0x1388 is 5000 for 0.5000 A and 0x2CEC is 11500 for 115.00 W, which
    // agrees with 230 * 0.5.
    meter.Answer({0x6A}, {0x6A});
    meter.Answer({0x00, 0x00, 0x6A}, {0x6A, 0x00, 0x00, 0x00, 0x00, 0x59, 0xD8, 0x00, 0x00, 0x13,
                                      0x88, 0x00, 0x00, 0x2C, 0xEC, 0x03, 0xE8, 0x00, 0x64, 0x00});
    CSysSettingInfo settings;
    // The meter is used only when it is switched on here, and it is reached through the
    // simulator's port. All three settings precede Create.
    settings.m_enableEle = 1;
    settings.m_eleType = u"QM206";
    settings.m_eleComPort = CString::FromUtf8(meter.Path());
    CMarkInfo mark;
    CDlgMark dlg;
    dlg.m_pMark = &mark;
    dlg.m_pSetting = &settings;
    dlg.Create(nullptr);
    EXPECT_FALSE(dlg.GetDlgItem(1066)->isEnabled());
    Click(dlg, 1150);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(dlg.m_voltage, 230.0f);
    EXPECT_EQ(dlg.m_current, 0.5f);
    EXPECT_EQ(dlg.GetDlgItemText(1148), CString(u"115"));

    dlg.SetDlgItemText(1061, u"LED-9");
    dlg.CheckDlgButton(1233, 1);
    Click(dlg, 1233);
    // Accepts either state the click can leave: the edit is open, or the test time is not in use.
    EXPECT_TRUE(dlg.GetDlgItem(1066)->isEnabled() || dlg.m_useTestTime == 0);
    // Ticks the box again whichever way the click left it, so that OK takes over the typed time.
    dlg.CheckDlgButton(1233, 1);
    dlg.SetDlgItemText(1066, u"2024-05-01,08:00:00");
    Click(dlg, IDC_OK);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(mark.m_model, CString(u"LED-9"));
    EXPECT_EQ(g_markDateTime, CString(u"2024-05-01,08:00:00"));
    EXPECT_EQ(g_useMarkDateTime, 1);
    // The flag is global and outlives the dialog; left at 1 it would reach later tests.
    g_useMarkDateTime = 0;

    // Without the meter switched on, Comm and the electrical edits are off.
    settings.m_enableEle = 0;
    CDlgMark off;
    off.m_pMark = &mark;
    off.m_pSetting = &settings;
    off.Create(nullptr);
    EXPECT_FALSE(off.GetDlgItem(1150)->isEnabled());
    EXPECT_FALSE(off.GetDlgItem(1146)->isEnabled());
}

// Delivers the key straight to the edit, so neither focus nor a visible window is needed.
// sendEvent returns after the handlers have run, and results can be checked on the next line.
void PressEnter(QLineEdit* edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
}

TEST(BarCodeDialog, EachCodeRunsOneTest)
{
    EnsureQtApp();
    // The callbacks capture this list by reference, so it is declared before both dialogs and
    // outlives them.
    std::vector<CString> tested;
    CDlgBarCode continuous;
    continuous.m_autoClose = 0;
    continuous.m_runTest = [&](const CString& code) { tested.push_back(code); };
    continuous.Create(nullptr);
    auto* edit = static_cast<QLineEdit*>(continuous.GetDlgItem(1187));
    PressEnter(edit);
    EXPECT_TRUE(tested.empty()) << "an empty code starts nothing";
    EXPECT_EQ(continuous.result(), 0);
    edit->setText(QStringLiteral("A-100"));
    PressEnter(edit);
    // insert() adds to the text unless a selection is replaced. That exactly B-200 is tested next
    // shows that the earlier code is cleared or selected after its test.
    edit->insert(QStringLiteral("B-200"));
    PressEnter(edit);
    EXPECT_EQ(tested, (std::vector<CString>{u"A-100", u"B-200"}));
    EXPECT_EQ(continuous.result(), 0) << "a continuous test stays open";

    CDlgBarCode single;
    // m_autoClose keeps its initial value here; the dialog then ends with IDOK after one code.
    single.m_runTest = [&](const CString& code) { tested.push_back(code); };
    single.Create(nullptr);
    auto* singleEdit = static_cast<QLineEdit*>(single.GetDlgItem(1187));
    singleEdit->setText(QStringLiteral("C-300"));
    PressEnter(singleEdit);
    EXPECT_EQ(tested.back(), CString(u"C-300"));
    EXPECT_EQ(single.result(), IDOK);
}

TEST_F(SystemSettingsDialog, TimingEditsOutsideTheirRangeKeepTheDialogOpen)
{
    dlg.Create(nullptr);
    // Pairs each edit with the settings member it fills, so one loop covers all four.
    const std::pair<UINT, int CSysSettingInfo::*> edits[] = {{1259, &CSysSettingInfo::m_addMinute},
                                                             {1261, &CSysSettingInfo::m_addSecond},
                                                             {1254, &CSysSettingInfo::m_testHour},
                                                             {1256, &CSysSettingInfo::m_testMinute}};
    for (const auto& [id, field] : edits) {
        const int stored = settings.*field;
        // One value far above the limit, one below zero and one just past 99999.
        for (const char16_t* typed : {u"99999999", u"-1", u"100000"}) {
            const int before = boxes.Count();
            dlg.SetDlgItemText(id, typed);
            dlg.setResult(0);
            Click(dlg, IDC_OK);
            EXPECT_EQ(dlg.result(), 0) << id;
            ASSERT_EQ(boxes.Count(), before + 1) << id;
            // The expected text is the Chinese one, so g_english has to be 0 when this runs.
            EXPECT_EQ(boxes.Texts().back(), CString(u"请输入0到99999之间的整数。")) << id;
        }
        EXPECT_EQ(settings.*field, stored) << id << ": nothing out of range is stored";
        // Leaves this edit at its largest accepted value. Otherwise it would go on causing the
        // refusals meant for the next edit, and the last OK could not succeed.
        dlg.SetDlgItemText(id, u"99999");
    }
    Click(dlg, IDC_OK);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(settings.m_addMinute, 99999);
    EXPECT_EQ(settings.m_testHour, 99999);
}

}  // namespace
