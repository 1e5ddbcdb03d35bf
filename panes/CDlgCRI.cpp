#include "CDlgCRI.h"

#include <algorithm>

#include "DrawCriBars.h"

namespace {

constexpr int kMinChartWidth = 400;
constexpr int kMinChartHeight = 200;
constexpr int kChartMargin = 5;
constexpr int kDrawMargin = 10;

}  // namespace

CDlgCRI::CDlgCRI(QWidget* parent) : CScrollDialog(IDD_CRI, parent)
{
    // The content the pane scrolls: the smallest chart with its margins.
    resize(kMinChartWidth + 2 * kChartMargin, kMinChartHeight + 2 * kChartMargin);
    m_chart = new CChartStatic(this, IDC_CRI_CHART);
    m_chart->setGeometry(kChartMargin, kChartMargin, kMinChartWidth, kMinChartHeight);
    m_chart->SetPaint([this](CDC* dc, CRect client) {
        client.DeflateRect(kDrawMargin, kDrawMargin);
        DrawCriBars(client, dc, 0);
    });
}

void CDlgCRI::DrawCriBars(const CRect& r, CDC* dc, int print)
{
    if (m_pSpectData)
        ::DrawCriBars(r, dc, *m_pSpectData, print);
}

void CDlgCRI::OnSize(UINT type, int cx, int cy)
{
    CScrollDialog::OnSize(type, cx, cy);
    if (!m_chart)
        return;
    // Placed in the scrolled content, so a resize keeps the scroll offset.
    m_chart->setGeometry(kChartMargin - (m_hScrollPos - 1), kChartMargin - (m_vScrollPos - 1),
                         std::max(cx - 2 * kChartMargin, kMinChartWidth),
                         std::max(cy - 2 * kChartMargin, kMinChartHeight));
}
