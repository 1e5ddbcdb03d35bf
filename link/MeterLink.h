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
//
// Threads: every command holds the link's lock from start to end, so the
// threads, the timer and the dialogs that share one link run one command at a
// time. No command calls the user interface, so the lock is never held across
// a blocking user-interface call. The accessors never wait for a command.

#include "link/Serial.h"
#include "platform/CString.h"
#include "platform/SerialPort.h"
#include "platform/WinTypes.h"
#include "records/CorrectData.h"
#include "records/TestSetting.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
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

    // A measurement body or a framed reply frame.
    using ReplyBuffer = std::array<BYTE, kReplyBufferSize>;

    CMeterLink();
    CMeterLink(const CMeterLink&) = delete;
    CMeterLink& operator=(const CMeterLink&) = delete;

    // Where the instrument answers. The view sets port, address and protocol
    // from the settings before the first command and saves them at the end;
    // the identification rewrites them.
    CString PortName() const;
    void SetPortName(const CString& portName);
    BYTE Address() const { return m_address; }
    void SetAddress(BYTE address) { m_address = address; }
    int Framed() const { return m_framed; }
    void SetFramed(int framed) { m_framed = framed ? 1 : 0; }
    // 1 when the last successful identify used the fallback address.
    int FallbackAddress() const { return m_fallbackAddress; }

    // The connected instrument (see records/RecordGlobals.h) as the link
    // uses it: its test settings carry the extra mode block (multi-mode) or
    // the three type-25 options.
    int MultiModeModel() const;
    int Type25Model() const;
    // The connection thread's, once an instrument answered: the identified
    // type code and the firmware of its first decoded measurement
    // (ConnectedInstrument::kUnknownFirmware when none decoded) become the
    // connected instrument. A type-25 model's options come from its test
    // settings when they could be read; each test taken gets them, and the
    // document puts the tests held aside when a test's options differ.
    void AdoptInstrument(int typeCode, int firmwareVersion);
    // The connection thread's when it starts looking for the instrument.
    void DropInstrument();
    // 1 from a start-sampling request until a stop-sampling request was
    // acknowledged: the instrument may still be sampling.
    int SamplingStopPending() const { return m_samplingStopPending; }

    // The port list of the last enumeration and the ports on which a legacy
    // identify succeeded since.
    int PortCount() const;
    std::vector<CString> Ports() const;
    std::vector<CString> AnsweredPorts() const;
    // The state of the port handle; waits for a running command. Between
    // commands the port is closed.
    SerialPort::State PortState() const;
    // Extra read time-out for a peer that answers from a thread of a busy
    // machine (the tests' simulator); 0 for an instrument. A new link takes
    // it from the environment variable KOLM_SERIAL_READ_SLACK_MS, so that the
    // whole program can be run against the simulator.
    void SetReadTimeoutSlack(DWORD ms);
    // For a test peer that tells when it is still at work on a request: a
    // read's time-out waits for it (see SerialPort::SetPeerBusyCheck).
    void SetPeerBusyCheck(std::function<bool()> busy);

    // Serial devices present on the machine (left out when the environment
    // variable KOLM_SERIAL_SCAN is "0"), then the paths listed in the
    // colon-separated KOLM_SERIAL_PORTS, without repeats.
    void EnumComPorts();

    // Identification (see MeterLinkConnect.cpp).
    int ConnectMeter(CString& modelName, DWORD& serialNumber);
    int ProbeFramed(CString& modelName, DWORD& serialNumber);
    int ProbeLegacy(BYTE address, CString& modelName, DWORD& serialNumber);

    // Commands of both protocol generations; with the framed protocol set
    // each hands over to its framed form.
    int SetIntegrationTime(float ms);
    int SetAutoIntegration(int on);
    int ReadTestState(int& ready, int& trigger);
    int ReadIntegrationTime(float& ms, int& autoFlag);
    int StartSample(BYTE mode);
    int StopSample();
    // body: zero beyond the bytes received.
    int ReadMeasurementRaw(std::span<BYTE, kReplyBufferSize> body, int& bodyLength);
    // Fails (-1) also when the body is too short to decode; the record is then untouched.
    int ReadMeasurement(CSpectDataInfo& record);
    int ReadSysData(std::span<BYTE, kSysDataBytes> block);
    int ReadCorrectDataRaw(std::span<BYTE, CorrectData::kBlockSize> block);
    int ReadCorrectData(CorrectData& data);
    int WriteCorrectDataRaw(std::span<const BYTE, CorrectData::kBlockSize> block);
    int WriteCorrectData(const CorrectData& data);
    // The image must hold the connected instrument's point count * 4 + 10
    // bytes (legacy) or point count * 4 (framed); a smaller image is refused,
    // and so is any image while the point count is unknown.
    int WriteCalibrationFile(std::span<const BYTE> image);
    int EnterCalibrationMode();
    int ExitCalibrationMode();
    int StopCalibration();
    int SaveCalibration();
    int ReadCalibrationData(float& cct, float& illuminance);
    int WriteCalibrationData(float cct, float illuminance);
    // The test settings' length and layout follow the connected instrument's
    // type and firmware: while the firmware is unknown they fail (-1) without
    // a request. block: cleared here; the bytes received land from position 0.
    int ReadTestSettingRaw(std::span<BYTE, TestSetting::kBlockSize> block);
    int ReadTestSetting(TestSetting& setting);
    int WriteTestSetting(int n, const BYTE* bytes);

    // Legacy protocol only.
    int ReadFlickerRaw(std::span<BYTE, kFlickerBytes> buffer);
    int ReadFlickerWaveform(CSpectDataInfo& record);
    int SelectStandardBand();
    int SelectUvBand();
    int ReadFlickTestMode(BYTE& mode);
    int WriteFlickTestMode(BYTE mode);

    // Framed protocol only.
    int ReadWifiSignal(BYTE& first, BYTE& second);
    int ReadBatteryStatus(int& first, int& second, int& third);

    // Sends a request frame (its first n = L + 4 bytes, without the check byte,
    // which goes into request[n]) and receives the reply frame with the same
    // command code. 1 on success, else 0 (also for a request without room for
    // the check byte).
    int FramedTransact(const CString& portName, std::span<BYTE> request, int n, std::span<BYTE, kReplyBufferSize> reply,
                       int& replyLength, DWORD retrySleepMs);

    int SetIntegrationTimeFramed(float ms);
    int SetAutoIntegrationFramed(int on);
    int ReadTestStateFramed(int& ready, int& trigger);
    int ReadIntegrationTimeFramed(float& ms, int& autoFlag);
    int ReadSysDataFramed(std::span<BYTE, kSysDataBytes> block);
    int WriteCalibrationFileFramed(std::span<const BYTE> image);
    int StartSampleFramed(BYTE mode);
    int StopSampleFramed();
    int ReadMeasurementRawFramed(std::span<BYTE, kReplyBufferSize> body, int& bodyLength);
    int ReadMeasurementFramed(CSpectDataInfo& record);
    int ReadCorrectDataRawFramed(std::span<BYTE, CorrectData::kBlockSize> block);
    int ReadCorrectDataFramed(CorrectData& data);
    int WriteCorrectDataRawFramed(std::span<const BYTE, CorrectData::kDataSize> data);
    int WriteCorrectDataFramed(const CorrectData& data);
    int ReadTestSettingRawFramed(std::span<BYTE, TestSetting::kBlockSize> block);
    int WriteTestSettingFramed(int n, const BYTE* bytes);
    int EnterCalibrationModeFramed();
    int ExitCalibrationModeFramed();
    int StopCalibrationFramed();
    int ReadCalibrationDataFramed(float& cct, float& illuminance);
    int WriteCalibrationDataFramed(float cct, float illuminance);
    int SaveCalibrationFramed();

private:
    // The helpers below run inside a command, under its lock.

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
    int LegacyCalibrationControl(BYTE sub);
    int FramedCalibrationControl(BYTE sub);

    // The port name, copied under m_stateMutex.
    CString CurrentPort() const;
    void SetAnsweredPort(const CString& port);

    // One command at a time on a link. Commands call one another under it (a
    // command hands over to its framed form, the composed reads and writes
    // call their raw forms, the identification calls the probes and the
    // test-settings read), hence recursive.
    mutable std::recursive_mutex m_mutex;
    // Guards the port name and lists for the accessors, held only to copy
    // them, so an accessor never waits for an exchange. The lists change only
    // in commands, the port name also through SetPortName.
    mutable std::mutex m_stateMutex;

    CString m_portName;
    SerialPort m_hPort;
    Serial m_serial;
    std::atomic<BYTE> m_address;
    std::atomic<int> m_fallbackAddress;
    std::atomic<int> m_framed;
    std::atomic<int> m_samplingStopPending;
    int m_portCount;
    std::vector<CString> m_ports;
    std::vector<CString> m_answeredPorts;
};
