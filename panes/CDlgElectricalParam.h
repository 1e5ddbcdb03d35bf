#pragma once
// The electrical-parameter pane: the lamp's voltage, current, power and power
// factor typed by hand. OK sets the power supply's set points in the settings
// it was given (voltage 0, current as typed); Cancel puts the edits back to
// the last applied texts. Neither button closes the pane, and Enter in an edit
// does nothing. The view keeps it without showing it.
#include <array>

#include "platform/gui/CDialog.h"
#include "records/SysSettingInfo.h"

class CDlgElectricalParam : public CDialog {
public:
    explicit CDlgElectricalParam(QWidget* parent = nullptr);

    void OnBnClickedOk();
    void OnBnClickedCancel();

    // The settings OK writes into; nothing is written while it is not set.
    CSysSettingInfo* m_pSetting = nullptr;
    // Voltage, current, power, power factor: the edits' texts at the last OK,
    // the texts Cancel restores, and the parsed values.
    std::array<CString, 4> m_texts{u"0", u"0", u"0", u"0"};
    std::array<CString, 4> m_appliedTexts{u"0", u"0", u"0", u"0"};
    std::array<float, 4> m_values{};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter and Escape reach no default button.
    void OnOK() override {}
    void OnCancel() override {}
};
