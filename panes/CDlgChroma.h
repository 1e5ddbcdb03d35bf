#pragma once
// The chroma pane: names the region of the document's list that the current
// record's chromaticity falls in (or misses least), stores it as the document's
// current region and draws it. Screen only; the report has no chroma chart.
#include "CChartStatic.h"
#include "platform/gui/CDialog.h"
#include "records/ChromaInfo.h"
#include "records/SpectDataInfo.h"

inline constexpr UINT IDD_CHROMA = 168;
inline constexpr UINT IDC_CHROMA_CHART = 1062;

class CDlgChroma : public CDialog {
    Q_OBJECT
public:
    explicit CDlgChroma(QWidget* parent = nullptr);

    void SetChartColors(const ChartColors& colours) { m_chart->SetBackground(colours.bkColor); }
    // Copies the region matched for the record's (x, y) into the current region;
    // with no match (an empty list) the current region stays.
    void MatchChromaRegion();
    // Matches, then draws the current region.
    void DrawChromaRegion(const CRect& r, CDC* dc);

    CSpectDataInfo* m_pSpectData = nullptr;
    CChromaInfo* m_pChromaInfo = nullptr;
    ChromaRegion* m_pCurRegion = nullptr;
    CChartStatic* m_chart = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
