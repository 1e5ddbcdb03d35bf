#pragma once
// The bin manager: a parameter chosen by name with an upper and a lower limit,
// the list of binning parameters and the list of bin classes. Binning itself
// is not defined yet: the lists stay empty, the list buttons do nothing and
// OK keeps nothing beyond checking that the limits are numbers.
#include <vector>

#include <QComboBox>

#include "platform/gui/CDialog.h"
#include "platform/gui/XListCtrl.h"

class CDlgBinEditer : public CDialog {
public:
    // paramNames: the application's parameter names; the first two (row number
    // and bar code) are not offered.
    explicit CDlgBinEditer(const std::vector<CString>& paramNames, QWidget* parent = nullptr);

    int m_paramIndex = 0;
    float m_upper = 0.0f;
    float m_lower = 0.0f;
    std::vector<CString> m_paramNameList;
    CXListCtrl* m_paramList = nullptr;
    CXListCtrl* m_binList = nullptr;
    QComboBox* m_paramCombo = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
