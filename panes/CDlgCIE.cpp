/*
 * Stacks three chart surfaces in one place and shows the one picked by the tab strip. The
 * constructor creates them with their paint closures; dialog initialisation then fills the tabs
 * and lays everything out, and each resize repeats the layout. Diagram numbers double as tab
 * indexes and as indexes into the bitmap holders and the size table, so these orders must agree.
 */
#include "CDlgCIE.h"

#include "CieDiagramGeometry.h"
#include "DrawCieDiagram.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/UiThread.h"
#include "resources/ResourceIds.h"

CDlgCIE::CDlgCIE(const CSpectDataInfo* spectData, DocumentLock lock, ChartColors colors, QWidget* parent)
    : CDialog(IDD_CIE, parent), m_pSpectData(spectData), m_lock(std::move(lock)), m_colors(colors)
{
    m_cie1931 = MakeDiagram(IDC_CIE1931, kCie1931, IDB_CIE1931);
    m_cie1976 = MakeDiagram(IDC_CIE1976, kCie1976, IDB_CIE1976);
    m_cie1960 = MakeDiagram(IDC_CIE1960, kCie1960, IDB_CIE1960);
    m_diagramTab = new QTabBar(this);
    m_diagramTab->setShape(QTabBar::RoundedSouth);
    SetControlId(m_diagramTab, IDC_CIE_TAB);
    connect(m_diagramTab, &QTabBar::currentChanged, this, [this](int selection) { OnTcnSelchangeTab(selection); });
}

ChartSurface* CDlgCIE::MakeDiagram(UINT id, int diagram, UINT bitmap)
{
    return new ChartSurface(this, id, [this, diagram, bitmap](CDC& dc, const CRect& client) {
        // Decoded when the diagram is first drawn, not while the program starts.
        if (m_bitmaps[diagram].IsEmpty())
            m_bitmaps[diagram].LoadBitmapResource(bitmap);
        m_bitmaps[diagram].Draw(&dc, client.left, client.top, client.Width(), client.Height());
        // Taken only after the background is loaded and drawn, so the document is held just while
        // its record is read.
        auto hold = LockDocument(m_lock);
        DrawCieDiagram(diagram, client, &dc, m_pSpectData, 0, m_colors);
    });
}

BOOL CDlgCIE::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitDiagramTabs();
    OnSize();
    return TRUE;
}

void CDlgCIE::InitDiagramTabs()
{
    // The first tab added becomes current and would emit currentChanged; with signals blocked, the
    // ShowDiagram call below sets the initial state instead.
    const QSignalBlocker quiet(m_diagramTab);
    for (const char16_t* name : {u"CIE 1931", u"CIE 1960", u"CIE 1976"})
        m_diagramTab->addTab(QString::fromUtf16(name));
    ShowDiagram(0);
}

void CDlgCIE::Refresh()
{
    // The diagrams are opaque children: the pane's own repaint leaves them as they were.
    RunOnUiThread([this] {
        for (ChartSurface* diagram : {m_cie1931, m_cie1960, m_cie1976})
            diagram->update();
    });
}

void CDlgCIE::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    OnSize();
}

void CDlgCIE::OnSize()
{
    const QRect area = rect().adjusted(5, 5, -5, -5);
    const int th = m_diagramTab->sizeHint().height();
    // QRect::bottom() is the last row inside, hence the + 1: an area with top 5 and height 320 has
    // bottom 324, so a strip 20 high starts at 305.
    m_diagramTab->setGeometry(area.left(), area.bottom() + 1 - th, area.width(), th);
    const QRect d(area.left(), area.top(), area.width(), std::max(0, area.height() - th));
    // Each picture keeps its bitmap's proportions, centred in the free area.
    const auto place = [&d](QWidget* control, CieBitmapSize size) {
        const float ratio = float(size.width) / float(size.height);
        const float w = float(d.width()), h = float(d.height());
        // A bitmap narrower in proportion than the area takes its full height; testing h first
        // avoids dividing by zero. A square bitmap in a 400 x 300 area at left 5 gets left 5 + 50
        // = 55 and width 300.
        if (h <= 0 || ratio < w / h) {
            const int left = int(d.left() + (w - h * ratio) * 0.5);
            control->setGeometry(left, d.top(), int(left + h * ratio) - left, d.height());
        } else {
            const int top = int(d.top() + (h - w / ratio) * 0.5);
            control->setGeometry(d.left(), top, d.width(), int(top + w / ratio) - top);
        }
    };
    place(m_cie1931, g_cieBitmapSize[kCie1931]);
    place(m_cie1960, g_cieBitmapSize[kCie1960]);
    place(m_cie1976, g_cieBitmapSize[kCie1976]);
}

void CDlgCIE::OnTcnSelchangeTab(int selection)
{
    // QTabBar reports -1 when it has no current tab; m_curDiagram then keeps the last valid
    // diagram.
    if (selection < kCie1931 || selection > kCie1976)
        return;
    m_curDiagram = selection;
    ShowDiagram(selection);
}

void CDlgCIE::ShowDiagram(int diagram)
{
    m_cie1931->setVisible(diagram == kCie1931);
    m_cie1960->setVisible(diagram == kCie1960);
    m_cie1976->setVisible(diagram == kCie1976);
}
