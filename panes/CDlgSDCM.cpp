/*
 * Links a combo position to a drawn standard. Position 0 is "Auto" and the others count the ticked
 * standards in list order; m_nStandard keeps the position and DoDataExchange moves it to and from
 * the combo. Each chart paint passes it with the record's x and y to ChooseSdcmStandard, copies
 * the standard found into *m_pCurEllipse and draws it, so drawing also changes data outside the
 * pane. A new selection therefore needs just the exchange and a repaint.
 */
#include "CDlgSDCM.h"

#include <QMouseEvent>

#include "DrawSdcmEllipses.h"
#include "SdcmStandardChoice.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/DialogDataExchange.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"

namespace {

constexpr int kMargin = 5;
constexpr int kDrawMargin = 10;
constexpr int kLabelWidth = 90;
constexpr int kComboWidth = 220;

}  // namespace

CDlgSDCM::CDlgSDCM(QWidget* parent) : CDialog(IDD_SDCM, parent)
{
    m_label = new QLabel(this);
    SetControlId(m_label, IDC_SDCM_SELECT_LABEL);
    m_standardCombo = new QComboBox(this);
    SetControlId(m_standardCombo, IDC_SDCM_STANDARD);
    const int comboHeight = m_standardCombo->sizeHint().height();
    m_label->setGeometry(2 * kMargin, kMargin, kLabelWidth, comboHeight);
    m_standardCombo->setGeometry(3 * kMargin + kLabelWidth, kMargin, kComboWidth, comboHeight);
    // The activated signal comes from a user's choice, not from setting the index in code, so
    // refilling the combo does not call back here.
    connect(m_standardCombo, &QComboBox::activated, this, [this] { OnCbnSelchangeStandard(); });
    m_chart = new CChartStatic(this, IDC_SDCM_CHART);
    m_chart->SetPaint([this](CDC* dc, CRect client) {
        client.DeflateRect(kDrawMargin, kDrawMargin);
        DrawSdcmEllipses(client, dc, 0);
        // The fill asks for another paint; without the flag each paint would cause the next.
        if (m_comboFilled == 0) {
            m_comboFilled = 1;
            FillSdcmStandardCombo();
        }
    });
}

void CDlgSDCM::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_SDCM_STANDARD, m_nStandard);
}

void CDlgSDCM::FillSdcmStandardCombo()
{
    m_standardCombo->clear();
    m_standardCombo->addItem(QStringLiteral("Auto"));
    // Counts "Auto" too: with two ticked standards entries ends at 3, so a stored position of 3
    // falls back to 0.
    int entries = 1;
    if (m_pSdcmInfo)
        for (const SdcmEllipse& s : m_pSdcmInfo->m_ellipses)
            if (s.m_checked) {
                m_standardCombo->addItem(ToQString(s.m_name));
                ++entries;
            }
    // Fewer ticked standards than before: the old choice names no entry any more.
    if (m_nStandard >= entries)
        m_nStandard = 0;
    // Clearing the combo dropped its selection; this sets it again from m_nStandard.
    UpdateData(FALSE);
    m_chart->update();
}

int CDlgSDCM::ChosenStandard() const
{
    if (!m_pSdcmInfo || !m_pSpectData)
        return -1;
    return ChooseSdcmStandard(m_pSdcmInfo->m_ellipses, m_nStandard, m_pSpectData->x, m_pSpectData->y);
}

void CDlgSDCM::DrawSdcmEllipses(const CRect& r, CDC* dc, int print)
{
    // An index of 0 or more also means that m_pSdcmInfo and m_pSpectData are set, which the lines
    // below rely on.
    const int index = ChosenStandard();
    // An empty list leaves nothing to choose or draw.
    if (index < 0)
        return;
    const SdcmEllipse& standard = m_pSdcmInfo->m_ellipses[size_t(index)];
    if (m_pCurEllipse)
        *m_pCurEllipse = standard;
    ::DrawSdcmEllipses(r, dc, standard, *m_pSpectData, print);
}

void CDlgSDCM::OnCbnSelchangeStandard()
{
    UpdateData(TRUE);
    m_chart->update();
}

void CDlgSDCM::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    // QRect::bottom() is top + height - 1, hence the added 1: a combo at y 5 and 24 high gives 29.
    const int top = m_standardCombo->geometry().bottom() + 1;
    m_chart->setGeometry(QRect(0, top, width(), height() - top).adjusted(kMargin, kMargin, -kMargin, -kMargin));
}

QMenu* CDlgSDCM::CreatePopupMenu()
{
    auto* menu = new QMenu(this);
    const ResMenu* resource = FindMenuResource(IDR_SDCM_POPUP);
    if (!resource)
        return menu;
    // The items of the first popup.
    int popups = 0;
    // Depth 0 marks a popup's own entry: depths 0, 1, 1, 0, 1 give two items, as the second 0 ends
    // the loop.
    for (const ResMenuEntry& entry : resource->entries) {
        if (entry.depth == 0 && ++popups > 1)
            break;
        if (entry.depth == 0)
            continue;
        if (entry.text == nullptr || entry.text[0] == '\0') {
            menu->addSeparator();
            continue;
        }
        const UINT id = entry.id;
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setData(id);
        // Asked once per menu, which is enough because each right click builds a new one. Without
        // a listener the item is disabled.
        action->setEnabled(m_listener && m_listener->PaneCommandEnabled(id));
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_listener)
                m_listener->OnPaneCommand(id);
        });
    }
    return menu;
}

void CDlgSDCM::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        event->accept();
    else
        CDialog::mousePressEvent(event);
}

void CDlgSDCM::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        QMenu* menu = CreatePopupMenu();
        menu->exec(event->globalPosition().toPoint());
        // The menu is a child of the pane and would otherwise stay until the pane goes.
        menu->deleteLater();
    }
    CDialog::mouseReleaseEvent(event);
}
