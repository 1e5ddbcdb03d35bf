/*
 * Lays out the progress bar, the integration time controls and a painted link indicator, and moves
 * entries between controls and fields by control id, so the ids are set before the first exchange.
 * A Set click validates the entry and hands the setting to the callback; a setting coming the
 * other way is written to the fields first and then shown. Link status only updates fields and
 * asks for a repaint, and the indicator reads those fields when it paints. Until WireCommands is
 * called, the Set button calls its handler directly; afterwards it goes through the frame's
 * command.
 */
#include "CMyDlgBar.h"

#include <cmath>

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>

#include "KeptIntegrationTime.h"
#include "link/MeterLink.h"
#include "platform/Format.h"
#include "platform/gui/CDC.h"
#include "platform/gui/CommandManager.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/DialogDataExchange.h"
#include "platform/gui/DialogTexts.h"
#include "resources/ResourceIds.h"

namespace {

// The indicator static: paints the bar's indicator picture in its paint cycle.
class LinkIndicatorStatic : public QWidget {
public:
    explicit LinkIndicatorStatic(CMyDlgBar* bar) : QWidget(bar), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        CDC dc(this);
        dc.FillSolidRect(CRect::FromQRect(rect()), FromQColor(palette().color(QPalette::Window)));
        CMyDlgBar::DrawLinkIndicator(dc, CRect::FromQRect(rect()), m_bar->m_rssi, m_bar->m_charging, m_bar->m_battery);
    }

private:
    CMyDlgBar* m_bar;
};

constexpr COLORREF kGreen = RGB(0, 220, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// A bar lights only when the reading is strictly above its threshold, so the initial -127 lights
// none and -50 lights the first three.
constexpr int kSignalThresholds[5] = {-127, -80, -60, -40, -20};

}  // namespace

CMyDlgBar::CMyDlgBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(140);
    SetControlId(m_progress, IDC_TEST_PROGRESS);
    auto* label = new QLabel(this);
    SetControlId(label, IDC_INTEGRATION_LABEL);
    auto* edit = new QLineEdit(this);
    edit->setFixedWidth(70);
    SetControlId(edit, IDC_INTEGRATION_TIME);
    auto* unit = new QLabel(this);
    SetControlId(unit, IDC_INTEGRATION_UNIT);
    auto* autoCheck = new QCheckBox(this);
    SetControlId(autoCheck, IDC_AUTO_INTEGRATION);
    auto* setButton = new QPushButton(this);
    SetControlId(setButton, IDC_SET_INTEGRATION);
    m_indicator = new LinkIndicatorStatic(this);
    m_indicator->setFixedSize(110, 42);
    SetControlId(m_indicator, IDC_LINK_INDICATOR);
    // Stays hidden until OnShowIntegration finds a link whose Framed() is not zero.
    m_indicator->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_progress, label, edit, unit, autoCheck, setButton, m_indicator})
        layout->addWidget(w);
    layout->addStretch(1);
    ApplyDialogTexts(this, IDD_DLGBAR);

    connect(setButton, &QPushButton::clicked, this, &CMyDlgBar::OnSetButtonClicked);
    connect(autoCheck, &QCheckBox::clicked, this, &CMyDlgBar::OnAutoCheckClicked);
    UpdateData(FALSE);
}

// Runs in both directions: a load from the controls and a store to them both end with the field
// rewritten from the rounded value. After a refused entry the text is left as typed, so the
// operator can correct it.
void CMyDlgBar::DoDataExchange(CDataExchange* pDX)
{
    DDX_TextInRange(pDX, IDC_INTEGRATION_TIME, m_editIntegTime, 0.0, kMaxIntegrationMs);
    if (!pDX->Failed()) {
        // The field shows the time as it is kept, sent and stored.
        m_editIntegTime = KeptIntegrationTime(m_editIntegTime);
        SetControlText(FindControl(this, IDC_INTEGRATION_TIME), IntegrationTimeText(m_editIntegTime));
    }
    // Reached even when the time was refused, which lets OnAutoCheckClicked ignore the result of
    // UpdateData.
    DDX_Check(pDX, IDC_AUTO_INTEGRATION, m_checkAuto);
}

BOOL CMyDlgBar::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

void CMyDlgBar::WireCommands(CommandManager& commands)
{
    auto* button = FindControlAs<QPushButton>(this, IDC_SET_INTEGRATION);
    QAction* command = commands.Action(IDC_SET_INTEGRATION);
    commands.SetHandler(IDC_SET_INTEGRATION, [this] { OnSetButtonClicked(); });
    // The direct connection must go first, or one click would send the setting twice: once
    // directly and once through the command.
    disconnect(button, &QPushButton::clicked, this, &CMyDlgBar::OnSetButtonClicked);
    connect(button, &QPushButton::clicked, command, &QAction::trigger);
    connect(command, &QAction::changed, this, &CMyDlgBar::FollowSetCommand);
    m_setCommand = command;
    FollowSetCommand();
}

void CMyDlgBar::FollowSetCommand()
{
    // With no command wired yet, the button is simply enabled.
    FindControl(this, IDC_SET_INTEGRATION)->setEnabled(!m_setCommand || m_setCommand->isEnabled());
}

void CMyDlgBar::OnSetButtonClicked()
{
    // A refused entry (its message shown) sends nothing.
    if (!UpdateData(TRUE))
        return;
    if (m_hViewWnd)
        m_hViewWnd(IntegrationSetting{m_checkAuto, m_editIntegTime});
}

void CMyDlgBar::OnAutoCheckClicked()
{
    UpdateData(TRUE);
    FindControl(this, IDC_INTEGRATION_TIME)->setEnabled(m_checkAuto == 0);
    FollowSetCommand();
}

void CMyDlgBar::OnShowIntegration(const IntegrationSetting& value)
{
    m_checkAuto = value.autoInteg;
    // Rounds to two decimals by adding a half before truncating: 12.346 becomes 1234.6, then
    // 1235.1, then 1235, and shows as 12.35.
    m_editIntegTime = float(std::trunc(value.integTime * 100 + 0.5) / 100);
    UpdateData(FALSE);
    FindControl(this, IDC_INTEGRATION_TIME)->setEnabled(m_checkAuto == 0);
    m_indicator->setVisible(m_pMeterLink && m_pMeterLink->Framed() != 0);
}

void CMyDlgBar::OnLinkStatus(const LinkStatus& status)
{
    m_rssi = status.SignalDbm();
    m_charging = status.block[1];
    m_battery = status.block[2];
    DrawLinkIndicator();
}

// update() only queues a paint, so several status reports arriving before it are drawn once, with
// the latest values.
void CMyDlgBar::DrawLinkIndicator() { m_indicator->update(); }

void CMyDlgBar::DrawLinkIndicator(CDC& dc, const CRect& client, int rssi, int charging, int battery)
{
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    // The picture is laid out on a grid 22 units wide and 14 high, so it scales with the client.
    // At 110 by 42, g is 5 and u is 3.
    const float u = float(B - T) / 14;
    const float g = float(R - L) / 22;
    const int G2 = int(2 * g), G5 = int(5 * g), G10 = int(10 * g), Gs = int(g / 5);

    // The matching RestoreDC deselects the local pens, brushes and fonts before they are destroyed
    // at the end of the function.
    const int saved = dc.SaveDC();
    CPen black(PS_SOLID, 1, kBlack);
    dc.SelectObject(&black);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(L, T, R, B);
    CFont font14;
    font14.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    dc.SelectObject(&font14);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(L + 2, T + 2, u"Wifi");

    const int y0 = B - int(2 * u);
    const int x0 = L + G2;
    CBrush green(kGreen);
    int x = x0 + G5;
    for (int k = 1; k <= 5; ++k) {
        // Bars share the base y0 and grow by 2.1 units each: with u at 3 and y0 at 36, the first
        // top is at 30 and the fifth at 5.
        const int top = y0 - int(k * u * 2.1);
        if (rssi > kSignalThresholds[k - 1])
            dc.SelectObject(&green);
        else
            dc.SelectStockObject(NULL_BRUSH);
        dc.RoundRect(x, top, x + int(g), y0, 1, 3);
        x += int(g) + Gs;
    }
    dc.TextOut(x0 + G2, T + 2, FormatText(u"%d", rssi));

    const int bL = x0 + G10 + G2;
    const int bT = y0 - int(6 * u);
    const int w = G5;
    // Exactly 20 percent still counts as low and draws red.
    const COLORREF level = battery > 20 ? kGreen : kRed;
    CPen levelPen(PS_SOLID, 1, level);
    CBrush levelBrush(level);
    dc.SelectObject(&levelPen);
    dc.SelectObject(&levelBrush);
    // The fill is proportional to the charge: with g at 5, a battery of 50 fills 12 of the 25
    // pixels. The outline follows with a null brush, so it frames the fill without erasing it.
    dc.Rectangle(bL, bT, bL + int(5 * g * battery / 100), y0);
    dc.SelectObject(&black);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(bL, bT, bL + w, y0);

    CFont font12;
    font12.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    dc.SelectObject(&font12);
    dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
    dc.TextOut(bL + w / 2, bT + 2, FormatText(u"%d%%", battery));

    if (charging > 0) {
        const int h = y0 - bT;
        // Six corners of a bolt, the last three mirroring the first three through the middle of
        // the battery.
        const CPoint mark[] = {
            {bL + w / 5, bT + h / 2 - 1},     {bL + w / 2 - 2, bT + h / 2 - 1},     {bL + w / 2 - 2, bT + h / 5},
            {bL + w - w / 5, y0 - h / 2 + 1}, {bL + w - w / 2 + 2, y0 - h / 2 + 1}, {bL + w - w / 2 + 2, y0 - h / 5},
        };
        dc.SelectStockObject(WHITE_BRUSH);
        dc.Polygon(mark, 6);
    }

    CBrush blackBrush(kBlack);
    dc.SelectObject(&blackBrush);
    dc.Rectangle(bL + w, bT + int(1.5 * u), bL + w + int(0.4 * g), y0 - int(1.5 * u));
    dc.RestoreDC(saved);
}
