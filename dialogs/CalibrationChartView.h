#pragma once
// The chart frame of the calibration dialogs: paints the last reading's
// relative spectrum on the chart background.
#include <QWidget>

#include "records/SpectDataInfo.h"

class CalibrationChartView : public QWidget {
public:
    explicit CalibrationChartView(QWidget* parent = nullptr);
    void SetReading(const CSpectDataInfo& reading);
    const CSpectDataInfo& Reading() const { return m_reading; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSpectDataInfo m_reading;
};
