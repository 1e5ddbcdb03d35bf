#pragma once
// The System Setting dialog: the program's settings (continuous-test timing,
// print and display options, report header and logo, external electrical
// meter), edited in place, and the connected instrument's own test settings,
// read when the dialog opens and written back on OK after their ranges were
// checked.
#include <vector>

#include "platform/gui/CDialog.h"
#include "records/InstrumentSysData.h"
#include "records/SysSettingInfo.h"
#include "records/TestSetting.h"

class CMeterLink;
class QLabel;

class CDlgSystemSet : public CDialog {
public:
    explicit CDlgSystemSet(QWidget* parent = nullptr);

    CSysSettingInfo* m_pSetting = nullptr;
    // The connected instrument's type code and firmware, given by the view:
    // the test-setting layout the instrument speaks depends on them. With the
    // firmware unknown the dialog says so and leaves the instrument alone.
    int m_typeCode = 0;
    int m_firmwareVersion = 0;
    CMeterLink* m_pMeterLink = nullptr;
    int m_linkReady = 0;
    TestSetting m_testSetting;
    InstrumentSysData m_sysData;
    std::vector<CString> m_meterModels;
    std::vector<CString> m_ports;
    CString m_logoPath;

    void OnBnClickedSearch();
    void OnBnClickedEnableElectrical();
    void OnBnClickedAutoCommunication();
    void OnBnClickedBrowseLogo();
    void OnBnClickedSpectrumFlickerTogether();
    // Shows the logo file stretched into the logo frame; false when it is no image.
    BOOL DrawLogo(const CString& path);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void EnableMeterControls();
    void ReadInstrumentSysData();
    void WriteInstrumentSettings();
    bool HasMeasureType() const;
    // The block layout the connected instrument speaks.
    TestSetting::Layout Layout() const;

    QLabel* m_logo;
    bool m_aModel = false;  // a flux instrument of the 11 family: its measurement type is fixed
};
