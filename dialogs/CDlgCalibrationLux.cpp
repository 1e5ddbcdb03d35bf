/*
 * Runs a calibration session in which the meter samples continuously and each reading yields a
 * test value and a proposed coefficient. Opening the dialog reads the integration settings and the
 * correction block; Start sends the settings, starts sampling and then the worker, and OnReading
 * handles what arrives until Stop ends both. Save merges the results into a copy of the block and
 * writes it. The block read at opening stays the reference for the readings until a write
 * succeeds, and m_blockRead decides whether Save may be used at all.
 */
#include "dialogs/CDlgCalibrationLux.h"

#include <QGridLayout>
#include <QTreeWidget>

#include "dialogs/CalibrationChartView.h"
#include "dialogs/CalibrationRules.h"
#include "dialogs/ToolDialogControls.h"
#include "link/MeterLink.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"
#include "records/StandardListFile.h"
#include "records/TestSetting.h"
#include "resources/ResourceIds.h"

namespace {

// Controls usable only while nothing is sampled; Stop is left out because it takes the opposite
// state.
constexpr UINT kIdleControls[] = {IDC_LUX_START, IDC_LUX_SAVE,       IDC_LUX_EXIT,      IDC_LUX_STD_VALUE,
                                  IDC_LUX_KS,    IDC_LUX_AUTO_INTEG, IDC_LUX_INTEG_TIME};

}  // namespace

CDlgCalibrationLux::CDlgCalibrationLux(QWidget* parent) : CalibrationDialogBase(IDD_CALIBRATION_LUX, parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_chart, 0, 0, 8, 1);
    layout->addWidget(m_valueList, 0, 1, 8, 1);
    layout->addWidget(AddLabel(this, IDC_LUX_STD_LABEL), 0, 2);
    layout->addWidget(AddEdit(this, IDC_LUX_STD_VALUE), 0, 3);
    layout->addWidget(AddLabel(this, IDC_LUX_TEST_LABEL), 1, 2);
    AddEdit(this, IDC_LUX_TEST_VALUE)->setReadOnly(true);
    layout->addWidget(GetDlgItem(IDC_LUX_TEST_VALUE), 1, 3);
    layout->addWidget(AddLabel(this, IDC_LUX_KS_LABEL), 2, 2);
    layout->addWidget(AddEdit(this, IDC_LUX_KS), 2, 3);
    layout->addWidget(AddCheck(this, IDC_LUX_AUTO_INTEG), 3, 2, 1, 2);
    layout->addWidget(AddEdit(this, IDC_LUX_INTEG_TIME), 4, 2);
    layout->addWidget(AddLabel(this, IDC_LUX_MS_LABEL), 4, 3);
    layout->addWidget(AddButton(this, IDC_LUX_START, [this] { OnBnClickedStart(); }), 5, 2);
    layout->addWidget(AddButton(this, IDC_LUX_STOP, [this] { OnBnClickedStop(); }), 5, 3);
    layout->addWidget(AddButton(this, IDC_LUX_SAVE, [this] { OnBnClickedSave(); }), 6, 2);
    layout->addWidget(AddButton(this, IDC_LUX_EXIT, [this] { OnCancel(); }), 6, 3);
    EnableDlgItem(IDC_LUX_STOP, FALSE);
}

void CDlgCalibrationLux::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_LUX_STD_VALUE, m_stdValue);
    // The test value is shown, never taken back: the edit is read-only.
    if (!pDX->m_bSaveAndValidate) {
        // Without a test value the edit is blanked, so the 0 that OnReading stores in that case is
        // not taken for a measurement.
        if (m_hasTestValue)
            DDX_Text(pDX, IDC_LUX_TEST_VALUE, m_testValue);
        else
            SetDlgItemText(IDC_LUX_TEST_VALUE, CString());
    }
    DDX_Text(pDX, IDC_LUX_KS, m_coefficient);
    DDX_Check(pDX, IDC_LUX_AUTO_INTEG, m_autoInteg);
    DDX_Text(pDX, IDC_LUX_INTEG_TIME, m_integTime);
}

// Save is switched on here even when the block was not read, so a caller passing true must
// afterwards set it from m_blockRead, as OnBnClickedStop does.
void CDlgCalibrationLux::EnableIdleControls(bool idle)
{
    for (UINT id : kIdleControls)
        EnableDlgItem(id, idle);
    EnableDlgItem(IDC_LUX_STOP, !idle);
}

BOOL CDlgCalibrationLux::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pMeterLink == nullptr)
        return FALSE;
    // Models that report no multi-mode skip this query, so m_photoMode keeps its initial 0 and
    // OnReading uses Lx.
    const bool hasMeasureType = m_pMeterLink->MultiModeModel() != 0;
    CString model;
    if (hasMeasureType) {
        DWORD serial = 0;
        m_pMeterLink->ConnectMeter(model, serial);
        TestSetting setting;
        m_pMeterLink->ReadTestSetting(setting);
        m_photoMode = setting.testType;
    }
    // Indexed by the result of StandardUnit, so the order here must match the order of that
    // enumeration.
    static constexpr const char16_t* kUnits[] = {u"lx", u"lm", u"cd/m2"};
    const CString unit = kUnits[static_cast<int>(StandardUnit(hasMeasureType, model, m_photoMode))];
    SetDlgItemText(IDC_LUX_TEST_LABEL,
                   (g_english ? CString(u"Test Value(") : CString(u"测量值(")) + unit + CString(u")"));
    SetDlgItemText(IDC_LUX_STD_LABEL,
                   (g_english ? CString(u"Std Value(") : CString(u"标准值(")) + unit + CString(u")"));

    // Without the integration time no run is possible and only Exit stays usable.
    // EnableIdleControls(false) turns Stop on, which is why it is switched off again right after.
    if (m_pMeterLink->ReadIntegrationTime(m_integTime, m_autoInteg) != 0) {
        EnableIdleControls(false);
        EnableDlgItem(IDC_LUX_STOP, FALSE);
        EnableDlgItem(IDC_LUX_EXIT, TRUE);
        return FALSE;
    }
    // A failed read still allows sampling; it only blocks Save, since writing back would replace
    // corrections that were never read.
    m_blockRead = m_pMeterLink->ReadCorrectData(m_block) == 0;
    if (m_blockRead) {
        m_stdValue = m_block.luxStandard;
        m_testValue = m_block.luxTest;
        m_coefficient = m_block.luxCoefficient;
    } else {
        ToolMessage(u"Reading the correction data failed: Save stays off.", u"读取校正数据失败，无法保存。");
    }
    UpdateData(FALSE);
    InitValueList();
    EnableDlgItem(IDC_LUX_SAVE, m_blockRead);
    return TRUE;
}

// Sends the edited integration settings before sampling begins, with a 100 ms pause after each. If
// StartSample returns a negative code, neither the controls nor the worker change, so the dialog
// stays idle.
void CDlgCalibrationLux::OnBnClickedStart()
{
    if (!UpdateData(TRUE))
        return;
    m_pMeterLink->SetIntegrationTime(m_integTime);
    Sleep(100);
    m_pMeterLink->SetAutoIntegration(m_autoInteg);
    Sleep(100);
    if (m_pMeterLink->StartSample(2) < 0)
        return;
    EnableIdleControls(false);
    StartWorker();
}

void CDlgCalibrationLux::OnReading(const CSpectDataInfo& reading)
{
    m_integTime = reading.IntegTime;
    const float value = m_photoMode != 0 ? reading.Flux : reading.Lx;
    // The coefficient from the block, not the one proposed by the last reading, is passed as the
    // stored one, so proposals do not shift the basis of later test values.
    const LuxReading result = ComputeLuxReading(value, m_stdValue, m_block.luxCoefficient, m_coefficient);
    m_hasTestValue = result.testValue.has_value();
    m_testValue = result.testValue.value_or(0.0f);
    m_coefficient = result.coefficient;
    ShowReading(reading);
    // Refreshing all edits overwrites no typing, because the editable ones are disabled during a
    // run.
    UpdateData(FALSE);
}

// The worker ends first, so that it no longer polls while the instrument is told to stop. After
// three failed attempts the controls stay in the running state, which leaves Stop available for
// another try.
void CDlgCalibrationLux::OnBnClickedStop()
{
    StopWorker();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int r = m_pMeterLink->StopSample();
        if (r >= 0) {
            EnableIdleControls(true);
            EnableDlgItem(IDC_LUX_SAVE, m_blockRead);
            return;
        }
        AfxMessageBox(FormatText(u"Calibration stop failed!\nError code is %d!", r));
    }
}

// Takes the edited standard value and Ks, while the test value remains that of the last reading.
// Each check returns before anything is sent, so a refused value leaves the instrument and m_block
// unchanged.
void CDlgCalibrationLux::OnBnClickedSave()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_blockRead || m_block.luxCoefficient == 0.0f) {
        ToolMessage(u"No coefficient was read from the instrument, so nothing can be saved.",
                    u"未从仪器读取系数，无法保存。");
        return;
    }
    if (!IsUsableCoefficient(m_coefficient)) {
        ToolMessage(u"Ks must be a positive number.", u"系数Ks必须为正数。");
        return;
    }
    if (!AllFinite({m_testValue, m_stdValue})) {
        ToolMessage(u"The test value and the standard value must be finite numbers.", u"测量值和标准值必须为有限数。");
        return;
    }
    // Working on a copy carries the other corrections along unchanged and keeps m_block intact if
    // the write fails. After success the new Ks becomes the stored coefficient for the next
    // readings.
    CorrectData block = m_block;
    block.luxTest = m_testValue;
    block.luxStandard = m_stdValue;
    block.luxCoefficient = m_coefficient;
    if (m_pMeterLink->WriteCorrectData(block) != 0) {
        AfxMessageBox(u"Write correct data failed!");
        return;
    }
    m_block = block;
}
