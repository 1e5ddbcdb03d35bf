/*
 * Holds four hand-typed numbers as texts and as parsed values, with m_appliedTexts as the copy to
 * go back to. The edits are found by control id, and the member arrays share the index order of
 * kEditIds. OK reads the edits into the arrays and passes the current on to the settings, while
 * each paint of the pane writes m_values into the edits through DoDataExchange.
 */
#include "panes/CDlgElectricalParam.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/NumberText.h"
#include "platform/gui/DialogDataExchange.h"
#include "resources/ResourceIds.h"

namespace {

// In the order of the members: voltage, current, power, power factor.
constexpr UINT kEditIds[] = {IDC_ELEC_VOLTAGE, IDC_ELEC_CURRENT, IDC_ELEC_POWER, IDC_ELEC_PF};
constexpr UINT kLabelIds[] = {IDC_ELEC_VOLTAGE_LABEL, IDC_ELEC_CURRENT_LABEL, IDC_ELEC_POWER_LABEL, IDC_ELEC_PF_LABEL};
constexpr int kCurrent = 1;

}  // namespace

CDlgElectricalParam::CDlgElectricalParam(QWidget* parent) : CDialog(IDD_ELECTRICAL, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    AddControl(group, IDC_ELEC_GROUP);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(group);
        AddControl(label, kLabelIds[i]);
        grid->addWidget(label, i, 0);
        auto* edit = new QLineEdit(group);
        AddControl(edit, kEditIds[i]);
        edit->installEventFilter(this);
        grid->addWidget(edit, i, 1);
    }
    // The lambda below copies the member pointer, since this array is gone once the constructor
    // returns.
    const std::pair<UINT, void (CDlgElectricalParam::*)()> buttons[] = {
        {IDC_ELEC_OK, &CDlgElectricalParam::OnBnClickedOk}, {IDC_ELEC_CANCEL, &CDlgElectricalParam::OnBnClickedCancel}};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(group);
        // An auto-default button in a QDialog would answer Enter.
        button->setAutoDefault(false);
        AddControl(button, buttons[i].first);
        connect(button, &QPushButton::clicked, this, [this, fn = buttons[i].second] { (this->*fn)(); });
        grid->addWidget(button, 4, i);
    }
    layout->addWidget(group);
}

void CDlgElectricalParam::DoDataExchange(CDataExchange* pDX)
{
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, kEditIds[i], m_values[std::size_t(i)]);
}

void CDlgElectricalParam::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    UpdateData(FALSE);
}

bool CDlgElectricalParam::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, so the edit never sees Return or the keypad's Enter.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return CDialog::eventFilter(watched, event);
}

void CDlgElectricalParam::OnBnClickedOk()
{
    for (std::size_t i = 0; i < 4; ++i) {
        m_texts[i] = GetDlgItemText(kEditIds[i]);
        m_values[i] = float(ParseDouble(m_texts[i]));
    }
    // Copied after all four edits are read, and also when m_pSetting is null, so Cancel restores
    // the same texts either way.
    m_appliedTexts = m_texts;
    if (m_pSetting) {
        m_pSetting->m_vfSet = 0.0f;
        m_pSetting->m_ifSet = m_values[kCurrent];
    }
}

// Touches the edits alone: m_texts and m_values keep what the last OK stored, or their initial
// zeros before the first.
void CDlgElectricalParam::OnBnClickedCancel()
{
    for (std::size_t i = 0; i < 4; ++i)
        SetDlgItemText(kEditIds[i], m_appliedTexts[i]);
}
