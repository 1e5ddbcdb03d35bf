/*
 * Each paint matches the record's chromaticity against the region list again, copies the hit into
 * the region m_pCurRegion points to and draws that, so painting also changes state outside the
 * pane.
 */
#include "CDlgChroma.h"

#include "DrawChromaRegion.h"
#include "MatchChromaRegion.h"

namespace {

constexpr int kChartMargin = 5;
constexpr int kDrawMargin = 10;

}  // namespace

CDlgChroma::CDlgChroma(QWidget* parent) : CDialog(IDD_CHROMA, parent)
{
    m_chart = new CChartStatic(this, IDC_CHROMA_CHART);
    m_chart->SetPaint([this](CDC* dc, CRect client) {
        client.DeflateRect(kDrawMargin, kDrawMargin);
        DrawChromaRegion(client, dc);
    });
}

void CDlgChroma::MatchChromaRegion()
{
    if (!m_pSpectData || !m_pChromaInfo || !m_pCurRegion)
        return;
    const int match = ::MatchChromaRegion(m_pChromaInfo->m_regions, m_pSpectData->x, m_pSpectData->y);
    if (match >= 0)
        *m_pCurRegion = m_pChromaInfo->m_regions[size_t(match)];
}

void CDlgChroma::DrawChromaRegion(const CRect& r, CDC* dc)
{
    MatchChromaRegion();
    // The region list is not required here: without one, or without a match, the region stored
    // earlier is drawn.
    if (m_pSpectData && m_pCurRegion)
        ::DrawChromaRegion(r, dc, *m_pCurRegion, *m_pSpectData);
}

void CDlgChroma::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    m_chart->setGeometry(rect().adjusted(kChartMargin, kChartMargin, -kChartMargin, -kChartMargin));
}
