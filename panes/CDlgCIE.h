#pragma once
// The CIE pane: the chromaticity of the current test in one of three diagrams
// (CIE 1931 x, y; CIE 1960 u, v; CIE 1976 u', v'), chosen by a tab strip along
// the bottom. Each diagram is its background bitmap stretched over a picture
// control with the diagram drawn on top. m_curDiagram also tells the report
// which diagram to print.
#include <QTabBar>

#include "CDibImage.h"
#include "ChartColors.h"
#include "ChartSurface.h"
#include "DocumentLock.h"
#include "platform/gui/CDialog.h"
#include "records/SpectDataInfo.h"

inline constexpr UINT IDD_CIE = 161;
inline constexpr UINT IDC_CIE1931 = 1050;
inline constexpr UINT IDC_CIE1976 = 1051;
inline constexpr UINT IDC_CIE_TAB = 1053;
inline constexpr UINT IDC_CIE1960 = 1065;

class CDlgCIE : public CDialog {
    Q_OBJECT
public:
    // spectData: the document's current record (not owned, may be null); lock:
    // taken while a paint reads it.
    CDlgCIE(const CSpectDataInfo* spectData, DocumentLock lock, ChartColors colors, QWidget* parent = nullptr);

    // Repaints the diagrams; from any thread.
    void Refresh();

    const CSpectDataInfo* m_pSpectData = nullptr;
    // 0 CIE 1931, 1 CIE 1960, 2 CIE 1976.
    int m_curDiagram = 0;

    ChartSurface* m_cie1931 = nullptr;
    ChartSurface* m_cie1976 = nullptr;
    ChartSurface* m_cie1960 = nullptr;
    QTabBar* m_diagramTab = nullptr;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitDiagramTabs();
    void OnSize();
    void OnTcnSelchangeTab(int selection);
    void ShowDiagram(int diagram);
    ChartSurface* MakeDiagram(UINT id, int diagram, UINT bitmap);

    DocumentLock m_lock;
    ChartColors m_colors;
    CDibImage m_bitmaps[3];
};
