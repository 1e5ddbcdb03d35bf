#pragma once
// The colour-rendering pane: Ra and R1-R15 of the current record as bars and
// as a radar chart. The chart keeps at least 400 x 200 pixels; a smaller pane
// scrolls it.
#include "CChartStatic.h"
#include "CScrollDialog.h"
#include "records/SpectDataInfo.h"

inline constexpr UINT IDD_CRI = 171;
inline constexpr UINT IDC_CRI_CHART = 1064;

class CDlgCRI : public CScrollDialog {
    Q_OBJECT
public:
    explicit CDlgCRI(QWidget* parent = nullptr);

    void SetChartColors(const ChartColors& colours) { m_chart->SetBackground(colours.bkColor); }
    // The chart of the pane's record (nothing without one).
    void DrawCriBars(const CRect& r, CDC* dc, int print);

    CSpectDataInfo* m_pSpectData = nullptr;
    CChartStatic* m_chart = nullptr;

protected:
    void OnSize(UINT type, int cx, int cy) override;
};
