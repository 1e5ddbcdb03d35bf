#pragma once
// The product mark stamped on every test, the current test's electrical
// values (typed, or read from the external power meter) and an optional test
// time text that the report prints instead of the test's own.
#include "platform/gui/CDialog.h"
#include "records/MarkInfo.h"
#include "records/SysSettingInfo.h"

class CDlgMark : public CDialog {
public:
    explicit CDlgMark(QWidget* parent = nullptr);

    CMarkInfo* m_pMark = nullptr;
    CSysSettingInfo* m_pSetting = nullptr;
    float m_voltage = 0.0f;
    float m_current = 0.0f;
    float m_power = 0.0f;
    float m_powerFactor = 0.0f;
    CString m_testTime;
    int m_useTestTime = 0;

    void OnBnClickedComm();
    void OnBnClickedEnterTestTime();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
