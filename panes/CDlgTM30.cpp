/*
 * Shows the wheel bitmap in one chart control, whose paint callback draws the record's graphic
 * over it, and refits that control to a square at every resize.
 */
#include "CDlgTM30.h"

#include "DrawTm30Graphic.h"
#include "resources/ResourceIds.h"
#include "resources/images/ResourceBitmaps.h"

namespace {

constexpr int kChartMargin = 5;

}  // namespace

CDlgTM30::CDlgTM30(QWidget* parent) : CDialog(IDD_TM30, parent)
{
    m_chart = new CChartStatic(this, IDC_TM30_CHART);
    m_chart->SetPicture(LoadResBitmap(IDB_TM30_WHEEL));
    m_chart->SetPaint([this](CDC* dc, const CRect& client) { DrawTm30Graphic(dc, client, 0); });
}

void CDlgTM30::DrawTm30Graphic(CDC* dc, const CRect& r, int print)
{
    // Without a record only the wheel remains. The leading :: is needed because this member hides
    // the free function of the same name.
    if (m_pSpectData)
        ::DrawTm30Graphic(dc, r, *m_pSpectData, print);
}

void CDlgTM30::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    // The wheel is a square picture: the chart is the largest square that fits.
    const CRect inner(kChartMargin, kChartMargin, width() - kChartMargin, height() - kChartMargin);
    const CRect square = Tm30Square(inner);
    m_chart->setGeometry(square.left, square.top, square.Width(), square.Height());
}
