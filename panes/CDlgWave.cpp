/*
 * Lets the user choose quantities, colours and visibility in a list and plots the matching curves
 * over m_records. m_items is the shared state: the constructor loads it, FillItemList copies it
 * into the list control, the notification handlers write edits back and repaint the chart, and the
 * destructor saves it. Each chart paint runs DrawTrendAxes, which reads m_items and m_records
 * afresh and gets the points of each visible row from DrawTrendCurves.
 */
#include "panes/CDlgWave.h"

#include <algorithm>
#include <cmath>

#include <QColorDialog>
#include <QResizeEvent>

#include "panes/ChartPixel.h"
#include "panes/TrendQuantity.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kInset = 10;
constexpr int kComboLines = 25;

constexpr const char16_t* kColumns[2][3] = {{u"序号", u"参数名称", u"颜色"}, {u"No", u"Name", u"Color"}};

}  // namespace

CDlgWave::CDlgWave(const std::vector<CString>& paramNames, QWidget* parent) : CDialog(IDD_WAVE, parent)
{
    // Index 0 in m_comboNames, and so paramIndex 0, stands for paramNames[2]. With two names or
    // fewer the choice stays empty.
    if (paramNames.size() > 2)
        m_comboNames.assign(paramNames.begin() + 2, paramNames.end());
    const int count = int(m_comboNames.size());
    m_items = DefaultWaveItems(count);
    ReadWaveItems(WaveItemFilePath(), count, m_items);

    m_chart = new CChartStatic(this, IDC_WAVE_CHART);
    // The rectangle arrives by value, so deflating it changes only this copy.
    m_chart->SetPaint([this](CDC* dc, CRect client) {
        client.DeflateRect(kInset, kInset);
        DrawTrendAxes(client, dc);
    });
    m_list = new CXListCtrl(this);
    AddControl(m_list, IDC_WAVE_LIST);
    m_list->SetNotify(this);
}

CDlgWave::~CDlgWave()
{
    if (!WriteWaveItems(WaveItemFilePath(), m_items))
        WriteLog(3, u"The trend rows could not be written to waveitem.cfg");
}

void CDlgWave::SetChartColors(const ChartColors& colours) { m_chart->SetBackground(colours.bkColor); }

BOOL CDlgWave::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Columns come first, because FillItemList addresses cells by column number.
    InitItemColumns();
    FillItemList();
    return TRUE;
}

void CDlgWave::InitItemColumns()
{
    const int language = g_english ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        m_list->InsertColumn(i, kColumns[language][i], LVCFMT_CENTER, m_columnWidths[std::size_t(i)]);
    m_list->SetHeaderCheckedState(0, 1);
}

void CDlgWave::FillItemList()
{
    m_list->SetRedraw(FALSE);
    m_list->DeleteAllItems();
    for (int r = 0; r < int(m_items.size()); ++r) {
        const WaveItem& item = m_items[std::size_t(r)];
        CString number;
        number.Format(u"%d", r + 1);
        m_list->InsertItem(r, number);
        m_list->SetComboBox(r, 1, m_comboNames, kComboLines, item.paramIndex, FALSE);
        // The row's colour lives in the cell background; OnItemDoubleClick reads it back from
        // there.
        m_list->SetItemColors(r, 2, m_list->GetItemTextColor(r, 2), item.colour);
        m_list->SetCheckbox(r, 0, item.visible ? 1 : 0);
    }
    m_list->SetRedraw(TRUE);
}

void CDlgWave::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    const QRect area = rect().adjusted(kInset, kInset, -kInset, -kInset);
    const int listWidth = m_list->width();
    // QRect::right() is the last pixel inside, hence the + 1. In a pane 500 wide with a list of
    // 220, the list starts at 490 - 220 = 270 and the chart spans 10 to 259, leaving a gap of
    // kInset.
    m_list->setGeometry(area.right() + 1 - listWidth, area.top(), listWidth, area.height());
    m_chart->setGeometry(area.left(), area.top(), std::max(0, area.width() - listWidth - kInset), area.height());
}

void CDlgWave::OnComboSelection(int row, int column)
{
    if (row < 0 || column < 0 || row >= int(m_items.size()) || !m_list->GetModified(row, column))
        return;
    m_list->SetItemText(row, column, m_list->GetItemText(row, column));
    // A negative selection is stored as 0, the first quantity.
    m_items[std::size_t(row)].paramIndex = std::max(0, m_list->GetComboSelection(row, column));
    update();
    m_chart->update();
}

void CDlgWave::OnCheckboxClicked(int row, int column)
{
    if (row < 0 || column < 0 || row >= int(m_items.size()) || !m_list->GetModified(row, column))
        return;
    m_items[std::size_t(row)].visible = m_list->GetCheckbox(row, 0) == 1 ? 1 : 0;
    m_chart->update();
}

void CDlgWave::OnItemDoubleClick(int row, int column)
{
    if (column != 2 || row < 0 || row >= int(m_items.size()))
        return;
    const QColor chosen = QColorDialog::getColor(ToQColor(m_list->GetItemBackColor(row, 2)), this);
    // A cancelled colour dialog returns an invalid colour, which leaves the row as it was.
    if (!chosen.isValid())
        return;
    const COLORREF colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    m_list->SetItemColors(row, 2, m_list->GetItemTextColor(row, 2), colour);
    m_items[std::size_t(row)].colour = colour;
    m_list->viewport()->update();
    m_chart->update();
}

void CDlgWave::OnColumnClick(int)
{
    if (!m_list->GetListModified())
        return;
    // A header click can change many boxes at once, so every row is read again rather than a
    // single one.
    for (int r = 0; r < int(m_items.size()) && r < m_list->GetItemCount(); ++r)
        m_items[std::size_t(r)].visible = m_list->GetCheckbox(r, 0) == 1 ? 1 : 0;
    m_chart->update();
}

void CDlgWave::DrawTrendAxes(const CRect& r, CDC* dc)
{
    const int W = r.right - r.left, H = r.bottom - r.top;
    // Margins are fractions of the rectangle: 800 x 480 at the origin gives a plot from (40, 40)
    // to (760, 440).
    const CRect plot(r.left + W / 20, r.top + H / 12, r.right - W / 20, r.bottom - H / 12);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CFont font;
    font.CreateFont(H / 24, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, u"Courier");
    CPen* oldPen = dc->SelectObject(&pen);
    CFont* oldFont = dc->SelectObject(&font);
    CBrush* oldBrush = dc->GetCurrentBrush();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const UINT oldAlign = dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);

    dc->MoveTo(plot.left, plot.bottom);
    dc->LineTo(plot.right + W / 40, plot.bottom);
    dc->MoveTo(plot.left, plot.bottom);
    dc->LineTo(plot.left, plot.top - H / 24);

    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    for (int i = 0; i <= 2; ++i) {
        const int y = plot.bottom - i * (plot.bottom - plot.top) / 2;
        dc->MoveTo(plot.left, y);
        dc->LineTo(plot.left - W / 160, y);
        CString label;
        // The scale is relative: 1.0 marks each curve's own maximum, not a shared unit.
        label.Format(u"%.1f", 0.5 * i);
        // Text is aligned by its bottom edge, so half the font height centres it on the tick.
        dc->TextOut(plot.left - W / 80, y + tm.tmHeight / 2, label);
    }

    const int count = int(m_records.size());
    if (count > 1) {
        // The check on count keeps the divisor above zero. Integer division may end the last tick
        // short of the edge: 720 pixels and 8 records give a step of 102 and a span of 714.
        // DrawTrendCurves must use the same step to keep points over their ticks.
        const int step = (plot.right - plot.left) / (count - 1);
        dc->SetTextAlign(TA_CENTER | TA_TOP);
        for (int j = 1; j <= count; ++j) {
            const int x = plot.left + (j - 1) * step;
            dc->MoveTo(x, plot.bottom);
            dc->LineTo(x, plot.bottom + H / 72);
            CString label;
            label.Format(u"%d", j);
            dc->TextOut(x, plot.bottom + H / 48, label);
        }
        std::vector<CPoint> points;
        for (const WaveItem& item : m_items) {
            if (!item.visible)
                continue;
            DrawTrendCurves(item, plot, count, points);
            if (points.empty())
                continue;
            CPen curve(PS_SOLID, 1, item.colour);
            dc->SelectObject(&curve);
            dc->Polyline(points.data(), int(points.size()));
            // Reselects the axis pen before the curve's pen is destroyed at the end of this pass.
            dc->SelectObject(&pen);
        }
    }

    // The pen and font are locals, so the previous objects must be back in the context before they
    // go out of scope.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    if (oldBrush)
        dc->SelectObject(oldBrush);
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
}

void CDlgWave::DrawTrendCurves(const WaveItem& item, const CRect& plot, int count, std::vector<CPoint>& points)
{
    points.clear();
    // Probes with an empty record: an index without a quantity leaves points empty and the caller
    // skips the row. The unchecked dereferences below rest on this test.
    if (!TrendQuantity(CSpectDataInfo(), item.paramIndex))
        return;
    bool whole = false;
    double maximum = 0.0;
    for (const CSpectDataInfo& record : m_records) {
        const TrendValue q = *TrendQuantity(record, item.paramIndex);
        whole = q.whole;
        // A NaN value compares false and leaves the maximum unchanged.
        maximum = std::max(maximum, whole ? std::trunc(q.value) : q.value);
    }
    // Avoids dividing by zero; a series of zeros then lies on the bottom axis.
    if (whole ? maximum < 1.0 : maximum <= 0.0)
        maximum = 1.0;
    // Needs a count of at least 2, equal to the size of m_records; DrawTrendAxes ensures both.
    const int step = (plot.right - plot.left) / (count - 1);
    for (int k = 0; k < count; ++k) {
        const double value = TrendQuantity(m_records[std::size_t(k)], item.paramIndex)->value;
        // With the plot from 40 to 440 and a maximum of 50, a value of 25 lands at 440 - 25 * 400
        // / 50 = 240.
        points.emplace_back(plot.left + k * step, TruncPixel(plot.bottom - value * (plot.bottom - plot.top) / maximum));
    }
}
