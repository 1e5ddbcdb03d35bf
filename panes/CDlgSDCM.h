#pragma once
// The SDCM pane: a combo of "Auto" and the ticked standards, and the chart of
// the chosen standard with the current record's point. Every drawing chooses
// anew and stores the choice in the document's current ellipse. A right click
// offers the standards manager through the popup menu, handed to the view.
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "CChartStatic.h"
#include "PaneCommandListener.h"
#include "platform/gui/CDialog.h"
#include "records/SDCMInfo.h"
#include "records/SpectDataInfo.h"
#include "resources/ResourceIds.h"

inline constexpr UINT IDC_SDCM_CHART = 1052;
inline constexpr UINT IDC_SDCM_STANDARD = 1182;

class CDlgSDCM : public CDialog {
    Q_OBJECT
public:
    explicit CDlgSDCM(QWidget* parent = nullptr);

    void SetListener(PaneCommandListener* listener) { m_listener = listener; }
    void SetChartColors(const ChartColors& colours) { m_chart->SetBackground(colours.bkColor); }

    // "Auto", then the names of the ticked standards; keeps the selection while
    // it still names an entry, else goes back to "Auto". Repaints.
    void FillSdcmStandardCombo();
    // Chooses the standard, stores it in the current ellipse and draws it.
    void DrawSdcmEllipses(const CRect& r, CDC* dc, int print);
    // Index into the list of the standard the pane shows now; -1 without one.
    int ChosenStandard() const;
    // The popup menu (resource 175); its commands go to the listener, which
    // says which of them are available now.
    QMenu* CreatePopupMenu();

    CSpectDataInfo* m_pSpectData = nullptr;
    SdcmEllipse* m_pCurEllipse = nullptr;
    CSDCMInfo* m_pSdcmInfo = nullptr;
    int m_comboFilled = 0;
    int m_nStandard = 0;
    CChartStatic* m_chart = nullptr;
    QComboBox* m_standardCombo = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCbnSelchangeStandard();
    void resizeEvent(QResizeEvent* event) override;
    // Takes the right button's press, so that its release comes to the pane.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_label = nullptr;
    PaneCommandListener* m_listener = nullptr;
};
