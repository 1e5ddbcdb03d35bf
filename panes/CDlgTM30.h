#pragma once
// The TM-30 pane: the colour wheel (bitmap 170) over the chart, the largest
// square centred in the pane, with the current record's reference and test
// polygons drawn over it.
#include "CChartStatic.h"
#include "platform/gui/CDialog.h"
#include "records/SpectDataInfo.h"

inline constexpr UINT IDD_TM30 = 169;
inline constexpr UINT IDC_TM30_CHART = 1063;

class CDlgTM30 : public CDialog {
    Q_OBJECT
public:
    explicit CDlgTM30(QWidget* parent = nullptr);

    // The graphic of the pane's record (nothing without one).
    void DrawTm30Graphic(CDC* dc, const CRect& r, int print);

    CSpectDataInfo* m_pSpectData = nullptr;
    CChartStatic* m_chart = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
