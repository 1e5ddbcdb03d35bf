#include "CScrollDialog.h"

#include <algorithm>

#include <QResizeEvent>

CScrollDialog::CScrollDialog(UINT templateId, QWidget* parent) : CDialog(templateId, parent)
{
    m_hWidget = new QScrollBar(Qt::Horizontal, this);
    m_vWidget = new QScrollBar(Qt::Vertical, this);
    m_hWidget->hide();
    m_vWidget->hide();
    // The bar computes line, page and drag moves itself; its new value arrives as a drag position.
    connect(m_hWidget, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_showingBars && value != m_hBar.Position())
            OnHScroll(SB_THUMBTRACK, UINT(value));
    });
    connect(m_vWidget, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_showingBars && value != m_vBar.Position())
            OnVScroll(SB_THUMBTRACK, UINT(value));
    });
}

CScrollDialog::~CScrollDialog() = default;

QSize CScrollDialog::DialogUnitsToPixels(int dluX, int dluY)
{
    // Average character 6 x 13 pixels: four horizontal and eight vertical units each.
    return QSize(dluX * 6 / 4, dluY * 13 / 8);
}

BOOL CScrollDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int w = width();
    const int h = height();
    m_hBar.SetInfo(1, w, w, 1);
    m_vBar.SetInfo(1, h, h, 1);
    ShowBars();
    return TRUE;
}

void CScrollDialog::OnSize(UINT type, int cx, int cy)
{
    if (type != SIZE_RESTORED && type != SIZE_MAXIMIZED)
        return;
    m_hBar.SetPage(cx);
    m_vBar.SetPage(cy);
    // A bar nobody set up (empty range) never moves the content.
    if (m_hBar.Maximum() > 0)
        FollowBar(SB_HORZ);
    if (m_vBar.Maximum() > 0)
        FollowBar(SB_VERT);
    ShowBars();
}

void CScrollDialog::OnHScroll(UINT code, UINT pos)
{
    m_hBar.SetTrackPosition(int(pos));
    Scroll(SB_HORZ, code);
}

void CScrollDialog::OnVScroll(UINT code, UINT pos)
{
    m_vBar.SetTrackPosition(int(pos));
    Scroll(SB_VERT, code);
}

int CScrollDialog::GetNewScrollPos(int bar, UINT code) const { return BarState(bar).NewPosition(code); }

void CScrollDialog::Scroll(int bar, UINT code)
{
    const int position = GetNewScrollPos(bar, code);
    if (position == -1)
        return;
    (bar == SB_HORZ ? m_hBar : m_vBar).SetPosition(position);
    FollowBar(bar);
    ShowBars();
}

void CScrollDialog::FollowBar(int bar)
{
    // The content follows the bar even when the bar's position was pulled back
    // because the pane grew, so no offset is left behind once the bar is gone.
    int& stored = bar == SB_HORZ ? m_hScrollPos : m_vScrollPos;
    const int position = BarState(bar).Position();
    const int delta = stored - position;
    stored = position;
    if (delta == 0)
        return;
    if (bar == SB_HORZ)
        scroll(delta, 0);
    else
        scroll(0, delta);
}

void CScrollDialog::ShowBars()
{
    m_showingBars = true;
    const int thickness = BarThickness();
    const bool hVisible = BarShown(SB_HORZ);
    const bool vVisible = BarShown(SB_VERT);
    m_hWidget->setRange(m_hBar.Minimum(), m_hBar.Last());
    m_hWidget->setPageStep(std::max(m_hBar.Page(), 1));
    m_hWidget->setValue(m_hBar.Position());
    m_vWidget->setRange(m_vBar.Minimum(), m_vBar.Last());
    m_vWidget->setPageStep(std::max(m_vBar.Page(), 1));
    m_vWidget->setValue(m_vBar.Position());
    m_hWidget->setGeometry(0, height() - thickness, width() - (vVisible ? thickness : 0), thickness);
    m_vWidget->setGeometry(width() - thickness, 0, thickness, height() - (hVisible ? thickness : 0));
    m_hWidget->setVisible(hVisible);
    m_vWidget->setVisible(vVisible);
    m_hWidget->raise();
    m_vWidget->raise();
    m_showingBars = false;
}

bool CScrollDialog::BarShown(int bar) const
{
    const ScrollBarState& state = BarState(bar);
    return state.Visible() && state.Maximum() > 0;
}

int CScrollDialog::BarThickness() const { return m_vWidget->sizeHint().width(); }

QRect CScrollDialog::ClientRect() const
{
    const int thickness = BarThickness();
    return QRect(0, 0, width() - (BarShown(SB_VERT) ? thickness : 0), height() - (BarShown(SB_HORZ) ? thickness : 0));
}

void CScrollDialog::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    // The bars take their room from the client area, as a window's own bars do,
    // so nothing lies under them out of reach; one bar appearing may bring the other.
    const int thickness = BarThickness();
    const int width = event->size().width();
    const int height = event->size().height();
    auto needs = [](const ScrollBarState& bar, int extent) {
        return bar.Maximum() > 0 && extent < bar.Maximum() - bar.Minimum() + 1;
    };
    bool hBar = false;
    bool vBar = false;
    for (int pass = 0; pass < 2; ++pass) {
        hBar = needs(m_hBar, width - (vBar ? thickness : 0));
        vBar = needs(m_vBar, height - (hBar ? thickness : 0));
    }
    OnSize(isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED, width - (vBar ? thickness : 0),
           height - (hBar ? thickness : 0));
}
