#pragma once
// System and UV calibration against a standard lamp: the instrument in
// calibration mode, its standard values and integration time, the polling
// worker showing each calibration spectrum, the band of UV models and the
// upload of a calibration file.
#include <cstdint>
#include <vector>

#include "dialogs/CalibrationDialogBase.h"

class CDlgCalibration : public CalibrationDialogBase {
public:
    explicit CDlgCalibration(QWidget* parent = nullptr);

    float m_stdCct = 0.0f;
    float m_stdIlluminance = 0.0f;
    float m_integTime = 0.0f;
    int m_autoInteg = 0;
    int m_photoMode = 0;
    // Spectrum points of the connected instrument, set by the caller; the
    // calibration file must fill 4 bytes per point.
    int m_pointCount = 0;

    // Loads a calibration file (two-digit hex bytes) as the image to upload;
    // false with a message when it cannot be read or is too short.
    bool LoadCalibrationFile(const CString& path);
    bool HasUploadImage() const { return !m_uploadImage.empty(); }

    void OnBnClickedStart();
    void OnBnClickedStop();
    void OnBnClickedSave();
    void OnBnClickedWrite();
    void OnBnClickedAutoIntegral();
    void OnBnClickedStandardBand();
    void OnBnClickedUvBand();
    void OnBnClickedOpenCal();
    void OnBnClickedWriteCal();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnReading(const CSpectDataInfo& reading) override;

private:
    // Start, Stop, Save and Write by the state: idle, running or stopped.
    void EnableRunButtons(bool start, bool stop, bool save);

    std::vector<std::uint8_t> m_uploadImage;
    // Calibration mode entered and the standard values and integration time
    // read: no instrument action is open before.
    bool m_dataRead = false;
};
