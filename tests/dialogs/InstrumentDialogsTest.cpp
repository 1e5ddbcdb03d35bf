// The calibration, lux calibration and correction dialogs against the
// instrument simulator, in both protocols.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/CDlgCalibration.h"
#include "dialogs/CDlgCalibrationLux.h"
#include "dialogs/CDlgCorrect.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "resources/ResourceIds.h"
#include "tests/dialogs/DialogActions.h"
#include "tests/link/LinkFixture.h"
#include "tests/platform_gui/QtTestApp.h"
#include "tests/support/DemoMeasurement.h"

namespace {

// A measurement body whose illuminance is the given value.
std::vector<uint8_t> BodyWithLux(float lux)
{
    std::vector<uint8_t> body = DemoMeasurementBody(0);
    // The illuminance is the four-byte float at offset 36 of the body. It is copied bytewise
    // because the vector holds plain bytes; the rest of the demo body stays as it was.
    std::memcpy(body.data() + 36, &lux, 4);
    return body;
}

// Each test runs against a simulated instrument, with the parameter choosing the protocol: true
// for framed, false for legacy. The tests look at three sides of an action: the dialog's controls,
// the requests the simulator received and the message boxes shown.
class InstrumentDialogs : public LinkFixture, public ::testing::WithParamInterface<bool> {
protected:
    InstrumentDialogs()
    {
        // Qt needs its application object before the first widget is built, so this comes ahead of
        // any dialog.
        EnsureQtApp();
        setenv("KOLM_SERIAL_SCAN", "0", 1);
        setenv("KOLM_SERIAL_PORTS", sim.Path().c_str(), 1);
        link.SetFramed(GetParam() ? 1 : 0);
        // The starting state the tests count on: a standard of 2856 K and 1000 lx, and a measured
        // 800 lx. A test that needs another reading configures the simulator again.
        sim.Configure([](SimInstrument& s) {
            s.calibrationCct = 2856;
            s.calibrationIlluminance = 1000.0f;
            s.integrationUs = 20000;
            s.ready = 1;
            s.measurementBody = BodyWithLux(800.0f);
        });
    }
    ~InstrumentDialogs() override
    {
        // The environment belongs to the whole process, so without this later tests would still
        // see this simulator's path.
        unsetenv("KOLM_SERIAL_SCAN");
        unsetenv("KOLM_SERIAL_PORTS");
    }
    // The last request of a command, as the simulator received it.
    Bytes LastRequestOf(uint8_t command)
    {
        // Later matches overwrite earlier ones. The result is empty if the command was not
        // received since the requests were last cleared, which is how a test shows that nothing
        // was sent.
        Bytes last;
        for (const SimRequest& r : sim.Requests())
            if (r.command == command)
                last = r.raw;
        return last;
    }

    // A fresh fixture is built for every test, so the box count starts at zero each time.
    ScriptedMessageBox boxes;
};

TEST_P(InstrumentDialogs, CalibrationReadsPollsWritesStopsAndSaves)
{
    CDlgCalibration dlg;
    dlg.m_pMeterLink = &link;
    dlg.m_pointCount = 901;
    dlg.Create(nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().front().ToUtf8();
    // Create has already entered calibration mode and read the standard from the instrument; the
    // checks below need no click.
    EXPECT_EQ(sim.Instrument().calibrationMode, 1);
    EXPECT_EQ(dlg.m_stdCct, 2856.0f);
    EXPECT_EQ(dlg.m_stdIlluminance, 1000.0f);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_CAL_STD_VALUE), CString(u"1000"));
    EXPECT_TRUE(Enabled(dlg, IDC_CAL_WRITE));
    EXPECT_FALSE(Enabled(dlg, IDC_CAL_SAVE));

    Click(dlg, IDC_CAL_START);
    // Starting turns Write off while the worker polls, and stopping ends the worker before the
    // click returns. Save is off at first and on once a measurement was stopped.
    EXPECT_TRUE(dlg.WorkerRunning());
    EXPECT_FALSE(Enabled(dlg, IDC_CAL_WRITE));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Reading().Lx == 800.0f; }));
    Click(dlg, IDC_CAL_STOP);
    EXPECT_FALSE(dlg.WorkerRunning());
    EXPECT_TRUE(Enabled(dlg, IDC_CAL_SAVE));
    EXPECT_EQ(sim.Instrument().lastCalibrationControl, CAL_STOP);

    // 1500 lx goes out as the float 0x44BB8000, the CCT truncated to 16 bits.
    dlg.SetDlgItemText(IDC_CAL_STD_CCT, u"6500.7");
    dlg.SetDlgItemText(IDC_CAL_STD_VALUE, u"1500");
    Click(dlg, IDC_CAL_WRITE);
    // 6500.7 is cut to 6500 = 0x1964 and sent low byte first as 64 19, followed by the float as 00
    // 80 BB 44. The legacy request puts 8C 1C before these six bytes. The framed one has FC, the
    // length 00 06, the command 1C, the six bytes and a check byte: the XOR of everything between
    // FC and itself, here 0x18.
    const Bytes write = LastRequestOf(0x1C);
    if (GetParam())
        EXPECT_EQ(write, (Bytes{0xFC, 0x00, 0x06, 0x1C, 0x64, 0x19, 0x00, 0x80, 0xBB, 0x44, 0x18}));
    else
        EXPECT_EQ(write, (Bytes{0x8C, 0x1C, 0x64, 0x19, 0x00, 0x80, 0xBB, 0x44}));
    EXPECT_EQ(sim.Instrument().calibrationIlluminance, 1500.0f);

    // A CCT the instrument cannot hold is refused before anything is sent.
    sim.ClearRequests();
    dlg.SetDlgItemText(IDC_CAL_STD_CCT, u"40000");
    Click(dlg, IDC_CAL_WRITE);
    EXPECT_EQ(boxes.Count(), 1);
    // The accepted write was cleared above, so an empty result means that this click sent no 0x1C.
    EXPECT_TRUE(LastRequestOf(0x1C).empty());

    Click(dlg, IDC_CAL_SAVE);
    EXPECT_EQ(dlg.result(), IDOK);
    // The count is polled, so the test does not rely on the simulator having handled the save when
    // the click returns.
    EXPECT_TRUE(WaitUntil([&] { return sim.Instrument().savedCalibrations == 1; }));
}

TEST_P(InstrumentDialogs, ClosingEndsTheWorkerAndLeavesCalibrationMode)
{
    CDlgCalibration dlg;
    dlg.m_pMeterLink = &link;
    dlg.Create(nullptr);
    Click(dlg, IDC_CAL_START);
    // Were the worker not running here, finding it stopped after the close would prove nothing.
    ASSERT_TRUE(dlg.WorkerRunning());
    // reject() is virtual, so calling it through QDialog still runs the dialog's own handling of a
    // close.
    static_cast<QDialog&>(dlg).reject();
    EXPECT_FALSE(dlg.WorkerRunning());
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(sim.Instrument().calibrationMode, 0);
}

TEST_P(InstrumentDialogs, SilentInstrumentGivesAMessageAndNoInstrumentActions)
{
    SimFaults silent;
    silent.silentRequests = -1;
    sim.SetFaults(silent);
    CDlgCalibration dlg;
    dlg.m_pMeterLink = &link;
    dlg.Create(nullptr);
    // The failed entry is reported in one box, however many requests went unanswered.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Texts()[0], CString(u"Can't enter the calibration mode!"));
    EXPECT_FALSE(Enabled(dlg, IDC_CAL_WRITE));
    EXPECT_FALSE(Enabled(dlg, IDC_CAL_START));
    static_cast<QDialog&>(dlg).reject();

    // The faults still apply, so this dialog cannot read its block. Write sends the block as a
    // whole, and here it would replace corrections nobody has seen.
    CDlgCorrect correct;
    correct.m_pMeterLink = &link;
    correct.Create(nullptr);
    EXPECT_FALSE(Enabled(correct, IDC_COR_WRITE)) << "nothing unread is ever written";
}

TEST_P(InstrumentDialogs, CorrectionBlockReadChangedAndWrittenBack)
{
    // Three fields far apart in the block are set and only diffX[0] is edited later. The other two
    // show that a write keeps what was read.
    CorrectData block{};
    block.diffX[0] = 0.001f;
    block.diffRi[8] = 2.5f;
    block.luxCoefficient = 1.0f;
    ASSERT_EQ(link.WriteCorrectData(block), 0);

    CDlgCorrect dlg;
    dlg.m_pMeterLink = &link;
    dlg.Create(nullptr);
    EXPECT_TRUE(Enabled(dlg, IDC_COR_WRITE));
    // The edits of diffRi have consecutive ids from 1394, so index 8 is R9. Id 1312 below is the
    // edit of diffX[0].
    EXPECT_EQ(dlg.GetDlgItemText(1394 + 8), CString(u"2.5"));  // R9
    dlg.SetDlgItemText(1312, u"0.0042");
    Click(dlg, IDC_COR_WRITE);
    EXPECT_EQ(boxes.Count(), 0);

    // Read back over the link and not from the dialog, so the values are those the instrument
    // holds.
    CorrectData back{};
    ASSERT_EQ(link.ReadCorrectData(back), 0);
    EXPECT_EQ(back.diffX[0], 0.0042f);
    EXPECT_EQ(back.diffRi[8], 2.5f);
    EXPECT_EQ(back.luxCoefficient, 1.0f);

    // Read discards an edit; Exit sends nothing.
    dlg.SetDlgItemText(1312, u"9");
    Click(dlg, IDC_COR_READ);
    EXPECT_EQ(dlg.GetDlgItemText(1312), CString(u"0.0042"));
    dlg.SetDlgItemText(1312, u"9");
    Click(dlg, IDC_OK);
    EXPECT_EQ(dlg.result(), IDOK);
    ASSERT_EQ(link.ReadCorrectData(back), 0);
    EXPECT_EQ(back.diffX[0], 0.0042f);
}

TEST_P(InstrumentDialogs, LuxCalibrationProposesKsAndSavesItInTheCorrectionBlock)
{
    sim.Configure([](SimInstrument& s) { s.measurementBody = BodyWithLux(1600.0f); });
    CorrectData block{};
    block.luxCoefficient = 2.0f;
    block.diffY[1] = 0.003f;
    // The block must be stored before Create, which reads the coefficient the reading is later
    // divided by.
    ASSERT_EQ(link.WriteCorrectData(block), 0);

    CDlgCalibrationLux dlg;
    dlg.m_pMeterLink = &link;
    dlg.Create(nullptr);
    EXPECT_EQ(dlg.m_coefficient, 2.0f);
    dlg.SetDlgItemText(IDC_LUX_STD_VALUE, u"1000");
    Click(dlg, IDC_LUX_START);
    EXPECT_EQ(sim.Instrument().sampling, 2);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Reading().Lx == 1600.0f; }));
    Click(dlg, IDC_LUX_STOP);
    // 1600 lx under the stored Ks of 2 is a test value of 800, and the standard of 1000 over 800
    // proposes 1.25.
    EXPECT_EQ(dlg.m_testValue, 800.0f);
    EXPECT_FLOAT_EQ(dlg.m_coefficient, 1.25f);
    Click(dlg, IDC_LUX_SAVE);
    EXPECT_EQ(boxes.Count(), 0);

    CorrectData back{};
    ASSERT_EQ(link.ReadCorrectData(back), 0);
    EXPECT_FLOAT_EQ(back.luxCoefficient, 1.25f);
    // Saving stores the standard and the test value beside Ks. diffY[1] has no part in this and
    // must survive the write.
    EXPECT_EQ(back.luxStandard, 1000.0f);
    EXPECT_EQ(back.luxTest, 800.0f);
    EXPECT_EQ(back.diffY[1], 0.003f);

    // A typed Ks that is not a positive number is refused.
    dlg.SetDlgItemText(IDC_LUX_KS, u"-1");
    Click(dlg, IDC_LUX_SAVE);
    EXPECT_EQ(boxes.Count(), 1);
    ASSERT_EQ(link.ReadCorrectData(back), 0);
    EXPECT_FLOAT_EQ(back.luxCoefficient, 1.25f);
}

// A typed value that is no finite number of the field's type stops the write
// with the message of a field without a number; a computed one that overflowed
// stops it as well. Nothing reaches the instrument either way.
TEST_P(InstrumentDialogs, NonFiniteValuesReachNoInstrument)
{
    CorrectData block{};
    block.luxCoefficient = 2.0f;
    ASSERT_EQ(link.WriteCorrectData(block), 0);
    CDlgCalibrationLux lux;
    lux.m_pMeterLink = &link;
    lux.Create(nullptr);
    CDlgCalibration cal;
    cal.m_pMeterLink = &link;
    cal.Create(nullptr);
    ASSERT_EQ(boxes.Count(), 0);

    struct Field {
        // A reference, so both dialogs have to outlive the table.
        CDialog& dialog;
        UINT edit;
        UINT button;
    };
    const Field fields[] = {{lux, IDC_LUX_STD_VALUE, IDC_LUX_SAVE},
                            {lux, IDC_LUX_KS, IDC_LUX_SAVE},
                            {cal, IDC_CAL_STD_VALUE, IDC_CAL_WRITE},
                            {cal, IDC_CAL_STD_CCT, IDC_CAL_WRITE}};
    for (const Field& f : fields) {
        // 1e39 is a valid number in text but lies above the largest float, about 3.4e38, so it
        // must be refused like a typed infinity.
        for (const char16_t* typed : {u"inf", u"-inf", u"nan", u"1e39"}) {
            // The old text is put back after each round, so just one field is bad at a time and
            // the refusal can be laid to it.
            const CString before = f.dialog.GetDlgItemText(f.edit);
            f.dialog.SetDlgItemText(f.edit, typed);
            sim.ClearRequests();
            // Boxes add up over the sixteen rounds, so each one is checked against the count just
            // before its click.
            const int shown = boxes.Count();
            Click(f.dialog, f.button);
            EXPECT_TRUE(sim.Requests().empty()) << f.edit << " " << CString(typed).ToUtf8();
            ASSERT_EQ(boxes.Count(), shown + 1) << f.edit << " " << CString(typed).ToUtf8();
            EXPECT_EQ(boxes.Texts().back(), CString(u"请输入数字。"));
            f.dialog.SetDlgItemText(f.edit, before);
        }
    }
    EXPECT_EQ(sim.Instrument().calibrationIlluminance, 1000.0f);

    // A reading far beyond the stored Ks makes a test value no float holds.
    sim.Configure([](SimInstrument& s) { s.measurementBody = BodyWithLux(3e38f); });
    // 3e38 still fits a float, but 3e38 / 1e-3 = 3e41 does not, so the test value becomes
    // infinite.
    block.luxCoefficient = 1e-3f;
    ASSERT_EQ(link.WriteCorrectData(block), 0);
    // A new dialog is needed because the coefficient is read in Create; the first one still works
    // with 2.
    CDlgCalibrationLux overflow;
    overflow.m_pMeterLink = &link;
    overflow.Create(nullptr);
    overflow.SetDlgItemText(IDC_LUX_STD_VALUE, u"1000");
    Click(overflow, IDC_LUX_START);
    ASSERT_TRUE(WaitUntil([&] { return overflow.Reading().Lx == 3e38f; }));
    Click(overflow, IDC_LUX_STOP);
    ASSERT_TRUE(std::isinf(overflow.m_testValue));
    // Cleared after Stop, so the requests of the measurement do not count against Save.
    sim.ClearRequests();
    const int shown = boxes.Count();
    Click(overflow, IDC_LUX_SAVE);
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(boxes.Count(), shown + 1);
    CorrectData back{};
    ASSERT_EQ(link.ReadCorrectData(back), 0);
    EXPECT_EQ(back.luxCoefficient, 1e-3f);
    EXPECT_EQ(back.luxTest, 0.0f);
}

TEST_P(InstrumentDialogs, RefusedCalibrationModeLeavesEveryInstrumentActionOff)
{
    SimFaults refuse;
    // Only the command that enters calibration mode goes unanswered. The instrument still replies
    // to others, so the buttons must be off because of the refused mode and not for want of a
    // link.
    refuse.silentCommands = {0x19};
    sim.SetFaults(refuse);
    sim.Configure([](SimInstrument& s) { s.model = "QZT-180"; });
    CDlgCalibration dlg;
    dlg.m_pMeterLink = &link;
    dlg.m_pointCount = 4;
    dlg.Create(nullptr);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Texts()[0], CString(u"Can't enter the calibration mode!"));
    for (UINT id : {IDC_CAL_START, IDC_CAL_STOP, IDC_CAL_SAVE, IDC_CAL_WRITE, IDC_CAL_STANDARD_BAND, IDC_CAL_UV_BAND,
                    IDC_CAL_WRITE_FILE})
        EXPECT_FALSE(Enabled(dlg, id)) << id;

    // A calibration file still loads, but nothing of it reaches the instrument.
    const std::string path = ::testing::TempDir() + "refused.venk";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a", f);
    std::fclose(f);
    sim.ClearRequests();
    ASSERT_TRUE(dlg.LoadCalibrationFile(CString::FromUtf8(path)));
    EXPECT_FALSE(Enabled(dlg, IDC_CAL_WRITE_FILE));
    // The handlers are called directly because click() does nothing on a disabled button. This
    // shows that they check the mode themselves and do not rely on the button state.
    dlg.OnBnClickedWriteCal();
    dlg.OnBnClickedStandardBand();
    dlg.OnBnClickedUvBand();
    EXPECT_TRUE(sim.Requests().empty());
    // A handler may show a message of its own, but not one that claims success.
    for (const CString& text : boxes.Texts())
        EXPECT_NE(text, CString(u"Write File success!"));
    std::remove(path.c_str());
}

TEST_P(InstrumentDialogs, FailedExitFromCalibrationModeIsSaidInBothLanguages)
{
    // The language is a global shared with the other tests, some of which compare English texts,
    // so it is restored at the end.
    const int english = g_english;
    for (const bool inEnglish : {true, false}) {
        g_english = inEnglish ? 1 : 0;
        // Clears the fault of the previous round, so each dialog starts with a fully answering
        // instrument.
        sim.SetFaults({});
        CDlgCalibration dlg;
        dlg.m_pMeterLink = &link;
        dlg.Create(nullptr);
        ASSERT_EQ(sim.Instrument().calibrationMode, 1);
        SimFaults noExit;
        // Entering has succeeded by now; only the command that leaves the mode gets no answer, so
        // the close itself must report the failure.
        noExit.silentCommands = {0x1A};
        sim.SetFaults(noExit);
        const int before = boxes.Count();
        static_cast<QDialog&>(dlg).reject();
        ASSERT_EQ(boxes.Count(), before + 1);
        EXPECT_EQ(boxes.Texts().back(), inEnglish ? CString(u"The instrument did not leave the calibration mode!")
                                                  : CString(u"仪器未能退出定标模式！"));
    }
    g_english = english;
}

TEST_P(InstrumentDialogs, LuxCalibrationUnderAZeroCoefficientShowsNoValueAndProposesNoKs)
{
    CorrectData block{};
    block.luxCoefficient = 0.0f;
    ASSERT_EQ(link.WriteCorrectData(block), 0);

    CDlgCalibrationLux dlg;
    dlg.m_pMeterLink = &link;
    dlg.Create(nullptr);
    dlg.SetDlgItemText(IDC_LUX_STD_VALUE, u"1000");
    Click(dlg, IDC_LUX_START);
    // The raw reading arrives whatever the coefficient is; only the value derived from it, 800 /
    // 0, cannot be shown.
    ASSERT_TRUE(WaitUntil([&] { return dlg.Reading().Lx == 800.0f; }));
    Click(dlg, IDC_LUX_STOP);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_LUX_TEST_VALUE), CString());
    // The coefficient keeps the zero it was read with, although a standard was typed.
    EXPECT_EQ(dlg.m_coefficient, 0.0f);
    EXPECT_EQ(boxes.Count(), 0);

    // Start again: the empty test value is no typing error.
    Click(dlg, IDC_LUX_START);
    EXPECT_TRUE(dlg.WorkerRunning());
    Click(dlg, IDC_LUX_STOP);
    EXPECT_EQ(boxes.Count(), 0);
}

// One suite for each protocol, which ctest runs side by side: the silent
// instrument's cases wait out the link's time-outs.
INSTANTIATE_TEST_SUITE_P(Legacy, InstrumentDialogs, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Framed, InstrumentDialogs, ::testing::Values(true));

}  // namespace
