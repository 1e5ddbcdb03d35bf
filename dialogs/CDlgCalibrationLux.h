#pragma once
// Lux calibration: the instrument samples continuously, each reading shows
// the test value under the stored coefficient and proposes a new coefficient
// Ks from the standard value; Save writes standard, test value and Ks into
// the instrument's correction block.
#include "dialogs/CalibrationDialogBase.h"
#include "records/CorrectData.h"

class CDlgCalibrationLux : public CalibrationDialogBase {
public:
    explicit CDlgCalibrationLux(QWidget* parent = nullptr);

    CorrectData m_block;
    float m_stdValue = 0.0f;
    float m_coefficient = 1.0f;
    float m_testValue = 0.0f;
    // False while readings come under a stored coefficient that cannot divide
    // them: the test value edit stays empty.
    bool m_hasTestValue = true;
    float m_integTime = 0.0f;
    int m_autoInteg = 0;
    int m_photoMode = 0;

    void OnBnClickedStart();
    void OnBnClickedStop();
    void OnBnClickedSave();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnReading(const CSpectDataInfo& reading) override;

private:
    void EnableIdleControls(bool idle);

    bool m_blockRead = false;  // the correction block was read, so it may be written back
};
