#pragma once
// The colour-difference pane: a sample against a standard in CIE L*a*b*, the
// differences with their judgements and the two display colours. The view
// keeps it without showing it and marks the role of the next reading: 1 takes
// the current record as the sample, 2 as the standard.
#include <array>

#include <QLabel>

#include "panes/CChartStatic.h"
#include "panes/ColourDifference.h"
#include "platform/gui/CDialog.h"
#include "records/SpectDataInfo.h"

class CDlgTCM : public CDialog {
public:
    explicit CDlgTCM(QWidget* parent = nullptr);

    // Takes the current record in the role m_state names, shows the values and
    // judgements, and fills the condition lists the first time.
    void OnPaint();

    CSpectDataInfo* m_pSpectData = nullptr;
    int m_initDone = 0;
    int m_state = 0;
    int m_geometry = 0;
    int m_observer = 0;
    int m_illuminant = 4;
    Lab m_standard;
    Lab m_sample;
    LabDifference m_difference;
    std::array<int, 3> m_standardColour{};
    CChartStatic* m_standardSwatch = nullptr;
    CChartStatic* m_sampleSwatch = nullptr;
    std::array<QLabel*, 4> m_judgements{};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitConditions();
    Lab RecordLab() const;
};
