#pragma once
// The program's link to the hand-held instrument: which port, device address
// and protocol generation it answers on, and every command it understands.
// There is no standing connection: each command opens the port, exchanges one
// request and reply (or one block transfer) and closes it again.
//
// Results: 0 success, -1 failed exchange; framed set and write commands give
// -2 when the instrument refused (acceptance byte not 1); SetAutoIntegration
// and ReadIntegrationTime give -2 for a failed write and -3 for a missing reply
// on the legacy link. Outputs are written only on success.

#include "link/Serial.h"
#include "platform/CString.h"
#include "platform/SerialPort.h"
#include "platform/WinTypes.h"
#include "records/CorrectData.h"
#include "records/TestSetting.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

class CSpectDataInfo;

// Legacy command codes; the framed protocol uses the same codes in its frames.
enum : BYTE {
    CMD_IDENTIFY = 0x00,
    CMD_SET_INTEGRATION_TIME = 0x01,
    CMD_SET_AUTO_INTEGRATION = 0x02,
    CMD_READ_TEST_STATE = 0x03,
    CMD_READ_INTEGRATION_TIME = 0x05,
    CMD_READ_SYS_DATA = 0x0B,
    CMD_WRITE_CALIBRATION_FILE = 0x0D,
    CMD_START_SAMPLE = 0x0E,
    CMD_READ_MEASUREMENT = 0x13,
    CMD_ENTER_CALIBRATION = 0x19,
    CMD_CALIBRATION_CONTROL = 0x1A,
    CMD_READ_CALIBRATION_DATA = 0x1B,
    CMD_WRITE_CALIBRATION_DATA = 0x1C,
    CMD_STOP_SAMPLE = 0x25,
    CMD_READ_CORRECT_DATA = 0x26,
    CMD_WRITE_CORRECT_DATA = 0x27,
    CMD_READ_TEST_SETTING = 0x2A,
    CMD_WRITE_TEST_SETTING = 0x2B,
    CMD_READ_FLICKER_WAVE = 0x3A,
    CMD_READ_FLICK_TEST_MODE = 0x41,
    CMD_WRITE_FLICK_TEST_MODE = 0x42,
    CMD_READ_WIFI_SIGNAL = 0xC1,
    CMD_READ_BATTERY_STATUS = 0xC3,
    CMD_IDENTIFY_FRAMED = 0xFA,
};

// Sub-commands of CMD_CALIBRATION_CONTROL.
enum : BYTE {
    CAL_EXIT = 1,
    CAL_STOP = 2,
    CAL_SAVE = 3,
    CAL_STANDARD_BAND = 4,
    CAL_UV_BAND = 5,
};

class CMeterLink {
public:
    static constexpr BYTE kDefaultAddress = 0x8C;
    static constexpr BYTE kFallbackAddress = 0x25;
    static constexpr DWORD kLegacyBaud = 115200;
    static constexpr DWORD kFramedBaud = 921600;
    static constexpr int kReplyBufferSize = 10000;  // measurement body and framed reply buffer
    static constexpr int kFramedMaxPayload = kReplyBufferSize - 5;
    static constexpr int kFlickerBytes = 800;
    static constexpr int kSysDataBytes = 60;
    static constexpr int kTestSettingMaxWrite = 98;

    CMeterLink();
    CMeterLink(const CMeterLink&) = delete;
    CMeterLink& operator=(const CMeterLink&) = delete;

    // Serial devices present on the machine (left out when the environment
    // variable KOLM_SERIAL_SCAN is "0"), then the paths listed in the
    // colon-separated KOLM_SERIAL_PORTS, without repeats.
    void EnumComPorts();

    // Identification (see MeterLinkConnect.cpp).
    int ConnectMeter(CString& modelName, DWORD& serialNumber);
    int ProbeFramed(CString& modelName, DWORD& serialNumber);
    int ProbeLegacy(BYTE address, CString& modelName, DWORD& serialNumber);

    // Commands of both protocol generations; with m_framed set each hands over
    // to its framed form.
    int SetIntegrationTime(float ms);
    int SetAutoIntegration(int on);
    int ReadTestState(int& ready, int& trigger);
    int ReadIntegrationTime(float& ms, int& autoFlag);
    int StartSample(BYTE mode);
    int StopSample();
    // body: kReplyBufferSize bytes, zero beyond the bytes received.
    int ReadMeasurementRaw(BYTE* body, int& bodyLength);
    // Fails (-1) also when the body is too short to decode; the record is then untouched.
    int ReadMeasurement(CSpectDataInfo& record);
    int ReadSysData(BYTE* block);
    int ReadCorrectDataRaw(BYTE* block);
    int ReadCorrectData(CorrectData& data);
    int WriteCorrectDataRaw(const BYTE* block);
    int WriteCorrectData(const CorrectData& data);
    // The image must hold g_spectrumPointCount * 4 + 10 bytes (legacy) or
    // g_spectrumPointCount * 4 (framed); a smaller image is refused.
    int WriteCalibrationFile(const BYTE* image, size_t imageSize);
    int EnterCalibrationMode();
    int ExitCalibrationMode();
    int StopCalibration();
    int SaveCalibration();
    int ReadCalibrationData(float& cct, int& illuminance);
    int WriteCalibrationData(float cct, int illuminance);
    // block: 100 bytes, cleared here; the bytes received land from position 0.
    int ReadTestSettingRaw(BYTE* block);
    int ReadTestSetting(TestSetting& setting);
    int WriteTestSetting(int n, const BYTE* bytes);

    // Legacy protocol only.
    int ReadFlickerRaw(BYTE* buffer);
    int ReadFlickerWaveform(CSpectDataInfo& record);
    int SelectStandardBand();
    int SelectUvBand();
    int ReadFlickTestMode(BYTE& mode);
    int WriteFlickTestMode(BYTE mode);

    // Framed protocol only.
    int ReadWifiSignal(BYTE& first, BYTE& second);
    int ReadBatteryStatus(int& first, int& second, int& third);

    // Sends a request frame (n = L + 4 bytes without the check byte, in a buffer
    // with room for one more) and receives the reply frame with the same command
    // code into reply (kReplyBufferSize bytes). 1 on success, else 0.
    int FramedTransact(const CString& portName, BYTE* request, int n, BYTE* reply, int& replyLength,
                       DWORD retrySleepMs);

    int SetIntegrationTimeFramed(float ms);
    int SetAutoIntegrationFramed(int on);
    int ReadTestStateFramed(int& ready, int& trigger);
    int ReadIntegrationTimeFramed(float& ms, int& autoFlag);
    int ReadSysDataFramed(BYTE* block);
    int WriteCalibrationFileFramed(const BYTE* image, size_t imageSize);
    int StartSampleFramed(BYTE mode);
    int StopSampleFramed();
    int ReadMeasurementRawFramed(BYTE* body, int& bodyLength);
    int ReadMeasurementFramed(CSpectDataInfo& record);
    int ReadCorrectDataRawFramed(BYTE* block);
    int ReadCorrectDataFramed(CorrectData& data);
    int WriteCorrectDataRawFramed(const BYTE* data);
    int WriteCorrectDataFramed(const CorrectData& data);
    int ReadTestSettingRawFramed(BYTE* block);
    int WriteTestSettingFramed(int n, const BYTE* bytes);
    int EnterCalibrationModeFramed();
    int ExitCalibrationModeFramed();
    int StopCalibrationFramed();
    int ReadCalibrationDataFramed(float& cct, int& illuminance);
    int WriteCalibrationDataFramed(float cct, int illuminance);
    int SaveCalibrationFramed();

    CString m_portName;
    SerialPort m_hPort;
    Serial m_serial;
    std::atomic<BYTE> m_address;
    std::atomic<int> m_fallbackAddress;
    std::atomic<int> m_framed;
    std::atomic<int> m_multiModeModel;
    std::atomic<int> m_type25Model;
    std::atomic<int> m_type25OptionsChanged;
    int m_portCount;
    std::vector<CString> m_ports;
    std::vector<CString> m_answeredPorts;

private:
    // One legacy request and its fixed-length reply (replyLength 0: none awaited).
    int LegacyExchange(const BYTE* request, int requestLength, BYTE* reply, int replyLength,
                       DWORD sleepBeforeReadMs = 0, int writeFailure = -1, int readFailure = -1);
    // One framed command. On success reply holds the reply payload, which must be
    // at least minPayload and at most maxPayload bytes.
    int FramedCommand(BYTE code, const BYTE* payload, int n, DWORD retrySleepMs, std::vector<BYTE>& reply,
                      int minPayload = 0, int maxPayload = kFramedMaxPayload);
    // A framed set or write: 0 accepted, -2 refused, -1 failed.
    int FramedAccepted(BYTE code, const BYTE* payload, int n, DWORD retrySleepMs = 100);
    // The legacy 64-byte block transfer with sequence numbers and acknowledgements.
    int LegacyBlockTransfer(BYTE code, const BYTE* block, int length, DWORD sleepBeforeLastAckMs);
    // After an identification: the model flags, and a type-25 model's options.
    void TakeModelFlags(const CString& modelName);
    int LegacyCalibrationControl(BYTE sub);
    int FramedCalibrationControl(BYTE sub);
    int TestSettingReplyLength() const;
    TestSetting::Layout TestSettingLayout() const;

    // One command at a time on a link; commands call one another, hence recursive.
    std::recursive_mutex m_mutex;
};
