#include "dialogs/CalibrationChartView.h"

#include "dialogs/CalibrationChart.h"

namespace {

// The chart colours of the result panes: black text on the blue background.
constexpr COLORREF kChartBackground = RGB(50, 150, 250);
constexpr COLORREF kChartText = RGB(0, 0, 0);

}  // namespace

CalibrationChartView::CalibrationChartView(QWidget* parent) : QWidget(parent) { setMinimumSize(440, 260); }

void CalibrationChartView::SetReading(const CSpectDataInfo& reading)
{
    m_reading = reading;
    update();
}

void CalibrationChartView::paintEvent(QPaintEvent*)
{
    CDC dc(this);
    const CRect frame(0, 0, width(), height());
    dc.FillSolidRect(frame, kChartBackground);
    DrawCalibrationSpectrum(dc, frame, m_reading, kChartText, kChartBackground);
}
