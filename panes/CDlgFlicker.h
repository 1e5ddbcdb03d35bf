#pragma once
// The flicker pane: the current record's waveform over 0 … 100 ms.
#include "CChartStatic.h"
#include "platform/gui/CDialog.h"
#include "records/SpectDataInfo.h"

inline constexpr UINT IDD_FLICKER = 173;
inline constexpr UINT IDC_FLICKER_CHART = 1067;

class CDlgFlicker : public CDialog {
    Q_OBJECT
public:
    explicit CDlgFlicker(QWidget* parent = nullptr);

    void SetChartColors(const ChartColors& colours);
    // The waveform of the pane's record (nothing without one).
    void DrawFlickerWave(const CRect& r, CDC* dc, int print);

    CSpectDataInfo* m_pSpectData = nullptr;
    CChartStatic* m_chart = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChartColors m_colours;
};
