#pragma once
// The trend pane: one curve per chosen quantity across a list of tests, each
// scaled to its own maximum, beside a list of rows (quantity, colour, shown).
// The view keeps it without showing it; its rows live in "waveitem.cfg", read
// when the pane is constructed and written when it is destroyed.
#include <array>
#include <vector>

#include "panes/CChartStatic.h"
#include "panes/ChartColors.h"
#include "panes/WaveItems.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/XListCtrl.h"
#include "records/SpectDataInfo.h"

class CDlgWave : public CDialog, private XListCtrlNotify {
public:
    // paramNames: the application's parameter names; entries 2 onwards are the
    // quantities the rows offer.
    explicit CDlgWave(const std::vector<CString>& paramNames, QWidget* parent = nullptr);
    ~CDlgWave() override;

    void SetChartColors(const ChartColors& colours);
    // Axes, tick labels and, with two records or more, the visible rows' curves.
    void DrawTrendAxes(const CRect& r, CDC* dc);

    CXListCtrl* m_list = nullptr;
    CChartStatic* m_chart = nullptr;
    std::array<int, 3> m_columnWidths{70, 80, 70};
    std::vector<CString> m_comboNames;
    std::vector<WaveItem> m_items;
    // The tests to plot, one point per record; an owner that shows the pane fills it.
    std::vector<CSpectDataInfo> m_records;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitItemColumns();
    void FillItemList();
    void DrawTrendCurves(const WaveItem& item, const CRect& plot, int count, std::vector<CPoint>& points);

    void OnCheckboxClicked(int row, int column) override;
    void OnComboSelection(int row, int column) override;
    void OnColumnClick(int column) override;
    void OnItemDoubleClick(int row, int column) override;
};
