// The calibration and correction dialogs against the bundled simulator as it
// starts, its models' own blocks left as they are: each can be completed, in
// both protocols, as a newcomer would try it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/CDlgCalibration.h"
#include "dialogs/CDlgCalibrationLux.h"
#include "dialogs/CDlgCorrect.h"
#include "link/MeterLink.h"
#include "platform/ScriptedMessageBox.h"
#include "records/CorrectData.h"
#include "records/RecordGlobals.h"
#include "resources/ResourceIds.h"
#include "tests/dialogs/DialogActions.h"
#include "tests/platform_gui/QtTestApp.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/SimModel.h"

namespace {

// Runs every test in both protocols, with the parameter choosing framed or not. A test first calls
// Use, which starts a simulator of one model and points the link at it, then drives a dialog
// through its buttons, and finally looks at the simulator or reads the data back through the link.
// Use must come before the dialog is created, since the dialog talks to the instrument from then
// on.
class SimulatorCalibration : public ::testing::TestWithParam<bool> {
protected:
    void Use(const char* model)
    {
        // The name must be one that FindSimModel knows, because its result is dereferenced at
        // once.
        sim = std::make_unique<InstrumentSimulator>(SimulatedInstrument(*FindSimModel(model), 1220));
        // Environment variables hold for the whole process, so TearDown removes both for the tests
        // that follow.
        setenv("KOLM_SERIAL_SCAN", "0", 1);
        setenv("KOLM_SERIAL_PORTS", sim->Path().c_str(), 1);
        link.SetReadTimeoutSlack(400);  // a simulator on a loaded machine may answer late
        link.SetPeerBusyCheck([this] { return sim->Busy(); });
        link.SetPortName(CString::FromUtf8(sim->Path()));
        link.SetFramed(GetParam() ? 1 : 0);
    }
    void SetUp() override { EnsureQtApp(); }
    void TearDown() override
    {
        unsetenv("KOLM_SERIAL_SCAN");
        unsetenv("KOLM_SERIAL_PORTS");
        SetConnectedInstrument(saved);
    }
    // Joins the box texts, so a failed check shows what the dialog complained about.
    std::string Messages() const
    {
        std::string all;
        for (const CString& text : boxes.Texts())
            all += text.ToUtf8() + "\n";
        return all;
    }

    // System and UV calibration: a reading, stopped, the standard written, saved.
    void CompleteCalibration(bool uvBand)
    {
        CDlgCalibration dlg;
        dlg.m_pMeterLink = &link;
        dlg.m_pointCount = 901;
        dlg.Create(nullptr);
        ASSERT_EQ(boxes.Count(), 0) << Messages();
        EXPECT_EQ(dlg.m_stdCct, 2856.0f);
        EXPECT_EQ(dlg.m_stdIlluminance, 1000.0f);
        EXPECT_EQ(Enabled(dlg, IDC_CAL_UV_BAND), uvBand);
        if (uvBand) {
            Click(dlg, IDC_CAL_UV_BAND);
            EXPECT_TRUE(Enabled(dlg, IDC_CAL_STANDARD_BAND));
        }
        Click(dlg, IDC_CAL_START);
        // Polls because the spectrum arrives while the dialog runs. Ver becomes 1220, the firmware
        // given to the simulator in Use, once a reading has come in.
        ASSERT_TRUE(WaitUntil([&] { return dlg.Reading().Ver == 1220; })) << "a calibration spectrum";
        EXPECT_EQ(dlg.Reading().PeakWave, 450.0f);
        // The order matters: the reading is stopped, which must leave Save enabled, then the
        // standard is written and last the result is saved.
        Click(dlg, IDC_CAL_STOP);
        ASSERT_TRUE(Enabled(dlg, IDC_CAL_SAVE));
        Click(dlg, IDC_CAL_WRITE);
        Click(dlg, IDC_CAL_SAVE);
        EXPECT_EQ(dlg.result(), IDOK);
        // The simulator may count the save a little later than the dialog closes, so this waits
        // too.
        EXPECT_TRUE(WaitUntil([&] { return sim->Instrument().savedCalibrations == 1; }));
        EXPECT_EQ(boxes.Count(), 0) << Messages();
    }

    // Declared before link. Members are destroyed in reverse order, so the simulator is still
    // there while the link, whose busy check calls it, goes away.
    std::unique_ptr<InstrumentSimulator> sim;
    CMeterLink link;
    ScriptedMessageBox boxes;
    // Taken when the fixture is built, before a dialog can change the connected instrument;
    // TearDown puts it back.
    const ConnectedInstrument saved = TheConnectedInstrument();
};

TEST_P(SimulatorCalibration, SystemCalibrationCompletes)
{
    Use("VENK-470");
    CompleteCalibration(false);
}

TEST_P(SimulatorCalibration, UvCalibrationOfAUvModelCompletesInTheUvBand)
{
    Use("KOLM-630UV");
    CompleteCalibration(true);
}

TEST_P(SimulatorCalibration, LuxCalibrationProposesAndSavesACoefficient)
{
    Use("VENK-470");
    CDlgCalibrationLux dlg;
    dlg.m_pMeterLink = &link;
    dlg.Create(nullptr);
    EXPECT_EQ(dlg.m_coefficient, 1.0f);
    EXPECT_EQ(dlg.m_stdValue, 500.0f);
    Click(dlg, IDC_LUX_START);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Reading().Ver == 1220; })) << "a reading";
    Click(dlg, IDC_LUX_STOP);
    // New coefficient = standard / reading * old coefficient. With about 512 lx that is 500 / 512
    // * 1.0 = 0.977, within the 0.02 allowed around 0.98.
    const float proposed = 500.0f / dlg.Reading().Lx * 1.0f;
    EXPECT_FLOAT_EQ(dlg.m_coefficient, proposed);
    EXPECT_NEAR(proposed, 0.98f, 0.02f) << "the demo lamp gives about 512 lx";
    Click(dlg, IDC_LUX_SAVE);
    EXPECT_EQ(boxes.Count(), 0) << Messages();

    // Reading back through the link shows that the values reached the instrument and not only the
    // dialog.
    CorrectData back{};
    ASSERT_EQ(link.ReadCorrectData(back), 0);
    EXPECT_EQ(back.luxCoefficient, dlg.m_coefficient);
    EXPECT_EQ(back.luxStandard, 500.0f);
}

TEST_P(SimulatorCalibration, ParameterCorrectShowsTheBandsAndWritesThemBack)
{
    Use("VENK-470");
    CDlgCorrect dlg;
    dlg.m_pMeterLink = &link;
    dlg.Create(nullptr);
    EXPECT_EQ(dlg.GetDlgItemText(1301), CString(u"2000"));  // the first CCT limit
    EXPECT_EQ(dlg.GetDlgItemText(1337), CString(u"780"));   // the last wavelength limit
    dlg.SetDlgItemText(1312, u"0.002");
    Click(dlg, IDC_COR_WRITE);
    EXPECT_EQ(boxes.Count(), 0) << Messages();
    CorrectData back{};
    ASSERT_EQ(link.ReadCorrectData(back), 0);
    EXPECT_EQ(back.diffX[0], 0.002f);
    // This dialog changed one x difference only; the lux coefficient in the same data must survive
    // the write.
    EXPECT_EQ(back.luxCoefficient, 1.0f);
}

// The suffix names the protocol in the test's name: false is Legacy, true is Framed.
INSTANTIATE_TEST_SUITE_P(Protocols, SimulatorCalibration, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Framed" : "Legacy"; });

}  // namespace
