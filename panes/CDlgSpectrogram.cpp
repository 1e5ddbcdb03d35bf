/*
 * Turns the current record into one curve point per pixel column of the plot and lets the mouse
 * pick a column. OnSize lays out the chart, the plot rectangle and the radio buttons, then calls
 * ComputeCurvePoints, which needs the plot's width and the display range; Refresh and
 * CopyChartOptions call it again when record, range or options change. Painting goes through an
 * off-screen image, and mouse events move m_cursorX without building new points. The curve points,
 * the drawing and the Roll / Lock flag in the settings are handled with the document lock held.
 */
#include "CDlgSpectrogram.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>

#include "ChartFont.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/DialogDataExchange.h"
#include "platform/gui/UiThread.h"

namespace {

// Reference, current, then the further curves of the multi-spectrum chart.
const std::vector<COLORREF> kCurveColours = {
    RGB(255, 182, 193), RGB(220, 20, 60), RGB(255, 240, 245), RGB(255, 0, 255), RGB(139, 0, 139),
    RGB(0, 0, 128),     RGB(0, 255, 127), RGB(85, 107, 47),   RGB(255, 255, 0), RGB(255, 165, 0),
};

// The radio buttons' least distance from the chart's top edge.
constexpr int kRadioTop = 3;
// Shared by LegendTextHeight and DrawLegend, so the room reserved matches the text drawn.
constexpr int kLegendFontHeight = 16;

int LegendTextHeight()
{
    // A one-pixel image is enough to give the font a device to be measured on, with no paint under
    // way.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc(&scratch);
    CFont font;
    CreateVerdanaFont(font, kLegendFontHeight);
    dc.SelectObject(&font);
    return int(dc.GetTextExtent(u"Ref").cy);
}

}  // namespace

CDlgSpectrogram::CDlgSpectrogram(CSpectDataInfo* spectData, CSpectDataInfo* refSpectData,
                                 const std::vector<CSpectDataInfo>* dataList, CSysSettingInfo* sysSetting,
                                 DocumentLock lock, ChartColors colors, QWidget* parent)
    : CDialog(IDD_SPECTROGRAM, parent), m_pSpectData(spectData), m_pRefSpectData(refSpectData), m_pDataList(dataList),
      m_pSysSetting(sysSetting), m_curveColors(kCurveColours), m_documentLock(std::move(lock)), m_colors(colors)
{
    m_chart = new ChartSurface(this, IDC_SPECTRUM_CHART, [this](CDC& dc, const CRect&) { PaintChart(dc); });
    m_roll = new QRadioButton(this);
    m_lock = new QRadioButton(this);
    AddControl(m_roll, IDC_ROLL_REFERENCE);
    AddControl(m_lock, IDC_LOCK_REFERENCE);
    for (QRadioButton* radio : {m_roll, m_lock}) {
        // A button fills with its Button colour unless told otherwise: the
        // radio buttons stand on the chart, in its colours.
        radio->setBackgroundRole(QPalette::Window);
        radio->setAutoFillBackground(true);
        QPalette palette = radio->palette();
        palette.setColor(QPalette::Window, ToQColor(m_colors.bkColor));
        palette.setColor(QPalette::WindowText, ToQColor(m_colors.foreColor));
        radio->setPalette(palette);
        connect(radio, &QRadioButton::clicked, this, [this] { OnBnClickedRollLock(); });
    }
    // Without tracking, moves would come only while a button is down, and the cross cursor would
    // not show for a hovering mouse.
    setMouseTracking(true);
    CopyChartOptions();
}

// The options are copies: a change in the settings stays unseen until this runs again. Without
// settings the members keep their values.
void CDlgSpectrogram::CopyChartOptions()
{
    if (m_pSysSetting == nullptr)
        return;
    m_printColor = m_pSysSetting->m_printColor;
    m_multiSpect = m_pSysSetting->m_multiSpect;
    m_showRelative = m_pSysSetting->m_showRValue;
    m_showPpfRqe = m_pSysSetting->m_showPpfRqe;
    // The photon values behind the read-out depend on the PPF option.
    ComputeCurvePoints();
}

// m_rollLock is the position in the radio group: 0 for Roll, 1 for Lock.
void CDlgSpectrogram::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, IDC_ROLL_REFERENCE, m_rollLock); }

void CDlgSpectrogram::Refresh(float fullScale, int rangeStart, int rangeEnd)
{
    RunOnUiThread([this, fullScale, rangeStart, rangeEnd] {
        // The range has to be stored before ComputeCurvePoints, which reads it from the members.
        m_fullScale = fullScale;
        m_rangeStart = rangeStart;
        m_rangeEnd = rangeEnd;
        ComputeCurvePoints();
        update();
        m_chart->update();
    });
}

void CDlgSpectrogram::ComputeCurvePoints()
{
    RunOnUiThread([this] {
        m_curvePoints.clear();
        m_curvePoints.shrink_to_fit();
        const int W = m_plotRect.Width();
        // Both ends count: 380 to 780 gives 401.
        const int span = m_rangeEnd - m_rangeStart + 1;
        if (W < 1)
            return;
        // Stands in when there is no record, so the points are built all the same.
        CSpectDataInfo empty;
        auto hold = LockDocument(m_documentLock);
        const CSpectDataInfo& d = m_pSpectData ? *m_pSpectData : empty;
        m_curvePoints.reserve(std::size_t(W) + 1);
        for (int i = 0; i <= W; ++i)
            m_curvePoints.push_back(MakeCurvePoint(d, m_plotRect.left, W, m_rangeStart, span, i, m_showPpfRqe));
        // With a peak at 555, range 380 to 780, W 800 and left 40: 175 * 800 / 401 + 40 = 389.1,
        // so x is 389. The sum stays a double until the test below has passed, as converting a
        // value outside int's range is undefined; a result that is not a number fails the test
        // too.
        const double cursor = std::trunc((double(d.PeakWave) - m_rangeStart) * W / span + m_plotRect.left);
        // A peak far left of the range (or no usable peak) puts the cursor a fifth into the plot.
        m_cursorX = cursor >= 0 && cursor < 1e6 ? int(cursor) : m_plotRect.left + W / 5;
    });
}

void CDlgSpectrogram::ShowSpectrumReadout(int x)
{
    m_cursorX = x;
    m_chart->update();
}

void CDlgSpectrogram::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    OnSize();
}

void CDlgSpectrogram::OnSize()
{
    // The lock ends with this block, before ComputeCurvePoints takes it itself.
    if (m_pSysSetting) {
        auto hold = LockDocument(m_documentLock);
        m_rollLock = m_pSysSetting->m_lockRef;
    }
    UpdateData(FALSE);
    m_chart->setGeometry(rect().adjusted(5, 5, -5, -5));
    const int w = m_chart->width(), h = m_chart->height();
    m_clientRect = CRect(0, 0, w, h);
    // The width is cut into 22 parts, 20 of them for the plot, and the height into 12, 10 for the
    // plot. A chart of 900 x 500 gives sx 40 and sy 41, so the plot runs from 40 to 840 across and
    // from 49 to 459 down; what the divisions drop ends up at the right and top.
    const int sx = w / 22, sy = h / 12;
    m_plotRect.left = sx;
    m_plotRect.right = sx + 20 * sx;
    m_plotRect.bottom = h - sy;
    m_plotRect.top = m_plotRect.bottom - 10 * sy;
    // Has to follow the new plot rectangle, since there is one point per column.
    ComputeCurvePoints();

    // Lock ends at the plot's right edge less its own width, Roll just left of it.
    // The legend writes "Ref" above the middle of Lock and "Test" below it, so
    // the buttons stand low enough in the chart for "Ref" to show whole.
    const int wr = m_lock->sizeHint().width();
    const int hr = m_lock->sizeHint().height();
    // With text 18 high and a button 20 high this is 18 - 10 + 1 = 9 below the chart's top; the
    // button's middle is then at 19 and "Ref" fits above it.
    const int top = m_chart->y() + std::max(kRadioTop, LegendTextHeight() - hr / 2 + 1);
    const int right = m_plotRect.right;
    m_lock->setGeometry(right - 2 * wr, top, wr, hr);
    // DrawLegend works in chart coordinates, while the button's position is in the pane's.
    const QPoint inChart = m_chart->mapFrom(this, m_lock->pos());
    m_radioRect = CRect(inChart.x(), inChart.y(), inChart.x() + wr, inChart.y() + hr);
    const int wr2 = m_roll->sizeHint().width();
    m_roll->setGeometry(m_lock->x() - 2 - wr2, top, wr2, m_roll->sizeHint().height());
    update();
    m_chart->update();
}

void CDlgSpectrogram::PaintChart(CDC& dc)
{
    // The chart is drawn off-screen and shown in one step.
    QImage image(std::max(1, m_clientRect.Width()), std::max(1, m_clientRect.Height()), QImage::Format_RGB32);
    {
        // The inner block ends the painting on the image and releases the lock before the image is
        // shown.
        CDC memory(&image);
        memory.FillSolidRect(m_clientRect, m_colors.bkColor);
        auto hold = LockDocument(m_documentLock);
        DrawSpectrum(&memory, m_clientRect, 0);
    }
    dc.DrawImage(image, 0, 0);
    const bool radios = m_printColor != 0 && m_multiSpect == 0;
    m_roll->setVisible(radios);
    m_lock->setVisible(radios);
    if (radios)
        DrawLegend(dc);
}

void CDlgSpectrogram::DrawLegend(CDC& dc)
{
    const CRect R = m_radioRect;
    const int c = R.top + R.Height() / 2;
    CFont font;
    CreateVerdanaFont(font, kLegendFontHeight);
    const int saved = dc.SaveDC();
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_colors.foreColor);
    // Bottom alignment puts "Ref" above the line at c; top alignment then puts "Test" below the
    // same line.
    dc.SetTextAlign(TA_BOTTOM);
    dc.TextOut(R.right + 2, c, u"Ref");
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(R.right + 2, c, u"Test");
    const CSize t = dc.GetTextExtent(u"Test");
    for (int k = 0; k < 2; ++k) {
        CPen pen(PS_SOLID, 2, m_curveColors[std::size_t(k)]);
        dc.SelectObject(&pen);
        // Each sample line runs through the middle of its word: with text 18 high, 9 above c for
        // the reference and 9 below for the current test. Both start after the width of "Test", so
        // they line up.
        const int y = k == 0 ? c - t.cy / 2 : c + t.cy / 2;
        dc.MoveTo(R.right + 3 + t.cx, y);
        dc.LineTo(R.right + 20 + t.cx, y);
    }
    dc.RestoreDC(saved);
}

bool CDlgSpectrogram::InPlot(const QPoint& panePoint, CPoint& chartPoint) const
{
    // chartPoint is filled even when the answer is false. The plot's right and bottom edges count
    // as outside.
    const QPoint p = m_chart->mapFrom(this, panePoint);
    chartPoint = CPoint(p.x(), p.y());
    return p.x() >= m_plotRect.left && p.x() < m_plotRect.right && p.y() >= m_plotRect.top && p.y() < m_plotRect.bottom;
}

void CDlgSpectrogram::mousePressEvent(QMouseEvent* event)
{
    CPoint p;
    if (event->button() == Qt::LeftButton && InPlot(event->position().toPoint(), p))
        ShowSpectrumReadout(p.x);
    CDialog::mousePressEvent(event);
}

void CDlgSpectrogram::mouseMoveEvent(QMouseEvent* event)
{
    CPoint p;
    if (InPlot(event->position().toPoint(), p)) {
        setCursor(Qt::CrossCursor);
        // A move event carries no button of its own; buttons() tells which are held, and so makes
        // this a drag.
        if (event->buttons() & Qt::LeftButton)
            ShowSpectrumReadout(p.x);
    } else {
        unsetCursor();
    }
    CDialog::mouseMoveEvent(event);
}

void CDlgSpectrogram::OnBnClickedRollLock()
{
    UpdateData(TRUE);
    // OnSize reads the flag back from the settings, so a choice kept only in m_rollLock would be
    // undone by the next resize.
    if (m_pSysSetting) {
        auto hold = LockDocument(m_documentLock);
        m_pSysSetting->m_lockRef = m_rollLock;
    }
}
