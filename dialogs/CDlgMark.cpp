/*
 * Lets the user edit the product mark and one test's electrical values, the latter also readable
 * from a power meter. Two tables of control ids and member pointers drive both the building of the
 * controls and the data exchange, so a new entry takes part in both. The caller sets m_pMark and
 * m_pSetting before the dialog is shown; a null one leaves its part idle. Mark fields are written
 * through m_pMark whenever the controls are read back, while the test time reaches the shared
 * globals only in OnOK.
 */
#include "dialogs/CDlgMark.h"

#include <QGridLayout>

#include <cmath>

#include "dialogs/MarkDateTime.h"
#include "dialogs/ToolDialogControls.h"
#include "link/GetPhotoEle.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"
#include "resources/ResourceIds.h"

namespace {

struct MarkText {
    UINT label;
    UINT id;
    CString CMarkInfo::*field;
};
constexpr MarkText kMarkTexts[] = {
    {IDC_MARK_MODEL_LABEL, 1061, &CMarkInfo::m_model},     {IDC_MARK_MANU_LABEL, 1062, &CMarkInfo::m_manufacturer},
    {IDC_MARK_TESTER_LABEL, 1065, &CMarkInfo::m_operator}, {IDC_MARK_TEMP_LABEL, 1063, &CMarkInfo::m_temperature},
    {IDC_MARK_HUMI_LABEL, 1064, &CMarkInfo::m_humidity},   {IDC_MARK_REMARK_LABEL, 1377, &CMarkInfo::m_remark},
};

struct ElectricalEdit {
    UINT label;
    UINT id;
    float CDlgMark::*field;
};
constexpr ElectricalEdit kElectricalEdits[] = {
    {IDC_MARK_VOLTAGE_LABEL, 1146, &CDlgMark::m_voltage},
    {IDC_MARK_CURRENT_LABEL, 1147, &CDlgMark::m_current},
    {IDC_MARK_POWER_LABEL, 1148, &CDlgMark::m_power},
    {IDC_MARK_PF_LABEL, 1149, &CDlgMark::m_powerFactor},
};

// A meter value kept to the decimals the dialog shows, the half rounded up.
float KeepDecimals(float value, double scale)
{
    // Adding a half before truncating rounds a positive reading to the nearest step: 229.96 at
    // scale 10 becomes 2299.6, then 2300.1, then 2300, giving 230.0.
    return static_cast<float>(std::trunc(static_cast<double>(value) * scale + 0.5) / scale);
}

}  // namespace

CDlgMark::CDlgMark(QWidget* parent) : CDialog(IDD_MARK, parent), m_testTime(g_markDateTime)
{
    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const MarkText& t : kMarkTexts) {
        layout->addWidget(AddLabel(this, t.label), row, 0);
        layout->addWidget(AddEdit(this, t.id), row++, 1);
    }
    // The remark is kept in the mark but not shown.
    GetDlgItem(IDC_MARK_REMARK_LABEL)->hide();
    // The hidden edit must still exist, because DoDataExchange walks the whole table and carries
    // the remark through this control.
    GetDlgItem(1377)->hide();
    for (const ElectricalEdit& e : kElectricalEdits) {
        layout->addWidget(AddLabel(this, e.label), row, 0);
        layout->addWidget(AddEdit(this, e.id), row++, 1);
    }
    layout->addWidget(AddButton(this, 1150, [this] { OnBnClickedComm(); }), row++, 1);
    layout->addWidget(AddCheck(this, 1233, [this] { OnBnClickedEnterTestTime(); }), row++, 0, 1, 2);
    layout->addWidget(AddEdit(this, 1066), row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(this, IDC_OK, [this] { OnOK(); });
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(AddButton(this, IDC_CANCEL, [this] { OnCancel(); }));
    layout->addLayout(buttons, row, 0, 1, 2);
}

void CDlgMark::DoDataExchange(CDataExchange* pDX)
{
    if (m_pMark != nullptr) {
        for (const MarkText& t : kMarkTexts)
            DDX_Text(pDX, t.id, (*m_pMark).*t.field);
    }
    for (const ElectricalEdit& e : kElectricalEdits)
        DDX_Text(pDX, e.id, this->*e.field);
    DDX_Check(pDX, 1233, m_useTestTime);
    DDX_Text(pDX, 1066, m_testTime);
}

BOOL CDlgMark::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool meter = m_pSetting != nullptr && m_pSetting->m_enableEle != 0;
    EnableDlgItem(1150, meter);
    for (const ElectricalEdit& e : kElectricalEdits)
        EnableDlgItem(e.id, meter);
    // The time text starts locked, matching a check box that is clear by default;
    // OnBnClickedEnterTestTime unlocks it.
    EnableDlgItem(1066, FALSE);
    return TRUE;
}

void CDlgMark::OnBnClickedEnterTestTime()
{
    // The new tick has to be read into m_useTestTime before the next line can act on it.
    UpdateData(TRUE);
    EnableDlgItem(1066, m_useTestTime != 0);
}

void CDlgMark::OnBnClickedComm()
{
    if (m_pSetting == nullptr)
        return;
    float voltage = 0, current = 0, power = 0, powerFactor = 0;
    CGetPhotoEle meter;
    // The readings land in locals first, so a failed read (any result but 0) leaves the values
    // shown as they were.
    if (meter.ReadMeterValues(m_pSetting->m_eleType, m_pSetting->m_eleComPort, voltage, current, power, powerFactor) !=
        0) {
        AfxMessageBox(u"Can't connect the device!");
        return;
    }
    m_voltage = KeepDecimals(voltage, 10.0);
    m_current = KeepDecimals(current, 1000.0);
    m_power = KeepDecimals(power, 1000.0);
    m_powerFactor = KeepDecimals(powerFactor, 1000.0);
    UpdateData(FALSE);
}

void CDlgMark::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Reached only after a good exchange, so a refused value leaves both globals alone.
    g_markDateTime = m_testTime;
    g_useMarkDateTime = m_useTestTime;
    EndDialog(IDOK);
}
