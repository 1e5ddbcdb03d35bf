#pragma once
// The spectrum pane: the spectrum of the current test as a chart, a cursor line
// that follows a click or drag inside the plot with a read-out of the values at
// it, and the Roll / Lock choice of how the reference record follows new tests.
// The chart routine DrawSpectrum also draws the printed report's chart; it takes
// the records it draws as arguments so that the report can pass copies.
#include <vector>

#include <QRadioButton>

#include "ChartColors.h"
#include "ChartSurface.h"
#include "CurvePoint.h"
#include "DocumentLock.h"
#include "platform/gui/CDialog.h"
#include "records/SpectDataInfo.h"
#include "records/SysSettingInfo.h"
#include "resources/ResourceIds.h"

inline constexpr UINT IDC_SPECTRUM_CHART = 1054;

class CDlgSpectrogram : public CDialog {
    Q_OBJECT
public:
    // The document's current record, reference record and list of tests, and its
    // settings (none owned; null allowed); lock is taken while they are read.
    // The chart options are copied from the settings.
    CDlgSpectrogram(CSpectDataInfo* spectData, CSpectDataInfo* refSpectData,
                    const std::vector<CSpectDataInfo>* dataList, CSysSettingInfo* sysSetting, DocumentLock lock,
                    ChartColors colors, QWidget* parent = nullptr);

    // After a new current record, from any thread: takes the full scale and the
    // display range, rebuilds the curve points and repaints (on the UI thread).
    void Refresh(float fullScale, int rangeStart, int rangeEnd);
    // Copies the four chart options from the settings again (after the settings
    // dialog) and rebuilds the curve points; repaint afterwards.
    void CopyChartOptions();
    // Rebuilds m_curvePoints for the current record and puts the cursor on its peak.
    void ComputeCurvePoints();
    // Moves the cursor line to x (chart coordinates) and repaints the read-out.
    void ShowSpectrumReadout(int x);

    // The chart in rectangle r: printFlag 0 for the screen, 1 for a printer.
    // record is drawn (its PhotonSpectrum is filled when the colour band shows
    // PPF), reference beside it in the comparison form, the checked tests of
    // dataList in the multi-spectrum form.
    void DrawSpectrum(CDC* dc, const CRect& r, int printFlag, CSpectDataInfo* record, const CSpectDataInfo* reference,
                      const std::vector<CSpectDataInfo>* dataList) const;
    // The same with the pane's own records.
    void DrawSpectrum(CDC* dc, const CRect& r, int printFlag) const;

    CSpectDataInfo* m_pSpectData = nullptr;
    CSpectDataInfo* m_pRefSpectData = nullptr;
    const std::vector<CSpectDataInfo>* m_pDataList = nullptr;
    CSysSettingInfo* m_pSysSetting = nullptr;

    int m_printColor = 1;
    int m_multiSpect = 0;
    int m_showPpfRqe = 0;
    int m_showRelative = 0;
    int m_rollLock = 0;
    float m_fullScale = 1.0f;
    int m_rangeStart = 380;
    int m_rangeEnd = 780;
    int m_cursorX = 0;
    CRect m_clientRect;
    CRect m_plotRect;
    CRect m_radioRect;
    std::vector<CurvePoint> m_curvePoints;
    std::vector<COLORREF> m_curveColors;

    ChartSurface* m_chart = nullptr;
    QRadioButton* m_roll = nullptr;
    QRadioButton* m_lock = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OnSize();
    void PaintChart(CDC& dc);
    void DrawLegend(CDC& dc);
    void OnBnClickedRollLock();
    // The point in chart coordinates when it lies inside the plot.
    bool InPlot(const QPoint& panePoint, CPoint& chartPoint) const;

    DocumentLock m_documentLock;
    ChartColors m_colors;
};
