/*
 * Shows the waveform on a chart child that calls back into the pane to paint, so each paint uses
 * the record pointer and colours as they are then.
 */
#include "CDlgFlicker.h"

#include "DrawFlickerWave.h"

namespace {

constexpr int kChartMargin = 5;

}  // namespace

CDlgFlicker::CDlgFlicker(QWidget* parent) : CDialog(IDD_FLICKER, parent)
{
    m_chart = new CChartStatic(this, IDC_FLICKER_CHART);
    m_chart->SetPaint([this](CDC* dc, const CRect& client) { DrawFlickerWave(client, dc, 0); });
}

void CDlgFlicker::SetChartColors(const ChartColors& colours)
{
    m_colours = colours;
    m_chart->SetBackground(colours.bkColor);
}

void CDlgFlicker::DrawFlickerWave(const CRect& r, CDC* dc, int print)
{
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    if (m_pSpectData)
        ::DrawFlickerWave(r, dc, *m_pSpectData, print, m_colours);
}

void CDlgFlicker::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    m_chart->setGeometry(rect().adjusted(kChartMargin, kChartMargin, -kChartMargin, -kChartMargin));
}
