// The second protocol generation: length-prefixed frames with a start byte and
// an XOR check byte at 921600 baud, no device address.
//   FC | length high | length low | command | payload | XOR of bytes 1..end-1

#include "link/MeterLink.h"
#include "link/WireBytes.h"
#include "records/RecordGlobals.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// Opens each request and is what the reply search looks for.
constexpr BYTE kStartByte = 0xFC;
constexpr int kSilentReadsBeforeGivingUp = 10;
// A port that keeps sending anything but a start byte is given up on after
// this many stray bytes, or once the search took longer than ten silent reads would.
constexpr int kMaxStrayBytes = CMeterLink::kReplyBufferSize;
// Allowance per silent read in the search deadline. The port's real time-outs are those
// Serial::Open sets.
constexpr DWORD kSilentReadMs = 150;

// Covers from up to, but not including, to. Callers start at 1 to leave the start byte out; with
// no payload both length bytes are 0 and the check equals the command byte.
BYTE XorCheck(const BYTE* bytes, int from, int to)
{
    BYTE check = 0;
    for (int i = from; i < to; ++i)
        check ^= bytes[i];
    return check;
}

}  // namespace

// Runs one exchange on a freshly opened port. The request holds n bytes without the check byte.
// Returns 1 with the whole frame, start byte first, in reply, or 0 on failure; replyLength is
// written only on success, while reply may by then hold part of a frame.
int CMeterLink::FramedTransact(const CString& portName, std::span<BYTE> request, int n,
                               std::span<BYTE, kReplyBufferSize> reply, int& replyLength, DWORD retrySleepMs)
{
    std::lock_guard lock(m_mutex);
    // Four bytes are a header without payload. The check goes into request[n], so n must stay
    // below the size of the span.
    if (n < 4 || static_cast<size_t>(n) >= request.size())
        return 0;
    request[n] = XorCheck(request.data(), 1, n);
    m_serial.Close(m_hPort);
    if (!m_serial.Open(portName, kFramedBaud, m_hPort)) {
        m_hPort.Close();
        return 0;
    }
    auto fail = [this] {
        m_serial.Close(m_hPort);
        return 0;
    };
    if (!m_serial.Write(m_hPort, request.data(), n + 1))
        return fail();

    // The pauses count towards the deadline: with retrySleepMs 100 the search may last 10 * (150 +
    // 100) = 2500 ms, with 500 it may last 6500 ms.
    const auto searchLimit = std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(kSilentReadsBeforeGivingUp * (kSilentReadMs + retrySleepMs));
    int silentReads = 0;
    int strayBytes = 0;
    // Taking one byte at a time drops leftovers ahead of the start byte and leaves the rest of the
    // frame unread. Neither counter is reset, so silence and stray bytes add up over the whole
    // search.
    for (;;) {
        if (m_serial.Read(m_hPort, reply.data(), 1)) {
            if (reply[0] == kStartByte)
                break;
            if (++strayBytes > kMaxStrayBytes)
                return fail();
        } else {
            if (++silentReads >= kSilentReadsBeforeGivingUp)
                return fail();
            Sleep(retrySleepMs);
        }
        if (std::chrono::steady_clock::now() > searchLimit)
            return fail();
    }

    // The reply must echo the command sent; otherwise it is refused before its payload is read.
    if (!m_serial.Read(m_hPort, reply.data() + 1, 3) || reply[3] != request[3])
        return fail();
    const int payloadLength = reply[1] << 8 | reply[2];
    // The 5 are the start byte, two length bytes, the command and the check. The length can claim
    // up to 65535, so it is tested before the next read fills reply.
    if (payloadLength + 5 > kReplyBufferSize)
        return fail();
    if (!m_serial.Read(m_hPort, reply.data() + 4, payloadLength + 1))
        return fail();
    m_serial.Close(m_hPort);
    // With a payload of 2 the frame has 7 bytes: the check covers bytes 1 to 5 and sits at index
    // 6. The port is already closed here, so fail() is not needed.
    if (XorCheck(reply.data(), 1, payloadLength + 4) != reply[payloadLength + 4])
        return 0;
    replyLength = payloadLength + 5;
    return 1;
}

// Builds the frame around the payload and strips it from the answer. Returns 0 or -1 and leaves
// reply alone on failure. Callers hold m_mutex while FramedTransact locks it again, so the mutex
// has to be recursive.
int CMeterLink::FramedCommand(BYTE code, const BYTE* payload, int n, DWORD retrySleepMs, std::vector<BYTE>& reply,
                              int minPayload, int maxPayload)
{
    if (n < 0 || n > kFramedMaxPayload)
        return -1;
    // The fifth extra byte is the spare place FramedTransact needs for the check.
    std::vector<BYTE> request(static_cast<size_t>(n) + 5);
    request[0] = kStartByte;
    // High byte first: n = 300 goes out as 0x01, 0x2C.
    request[1] = static_cast<BYTE>(n >> 8);
    request[2] = static_cast<BYTE>(n);
    request[3] = code;
    // Commands without arguments pass a null payload, which must not reach memcpy.
    if (n > 0)
        std::memcpy(request.data() + 4, payload, static_cast<size_t>(n));
    auto frame = std::make_unique<ReplyBuffer>();
    int frameLength = 0;
    if (!FramedTransact(CurrentPort(), request, n + 4, *frame, frameLength, retrySleepMs))
        return -1;
    const int payloadLength = frameLength - 5;
    // The lower bound is what lets callers index the reply without testing its size again.
    if (payloadLength < minPayload || payloadLength > maxPayload)
        return -1;
    reply.assign(frame->begin() + 4, frame->begin() + 4 + payloadLength);
    return 0;
}

// For commands answered with a status byte: 0 when it is 1, -2 when it is anything else, -1 when
// the exchange itself failed. The minimum payload of 1 guarantees that reply[0] exists.
int CMeterLink::FramedAccepted(BYTE code, const BYTE* payload, int n, DWORD retrySleepMs)
{
    std::vector<BYTE> reply;
    if (FramedCommand(code, payload, n, retrySleepMs, reply, 1) != 0)
        return -1;
    return reply[0] == 1 ? 0 : -2;
}

int CMeterLink::SetIntegrationTimeFramed(float ms)
{
    std::lock_guard lock(m_mutex);
    BYTE payload[4];
    // Values in this payload go low byte first, unlike the frame's own length field.
    WriteLe32(payload, MillisecondsToMicroseconds(ms));
    return FramedAccepted(CMD_SET_INTEGRATION_TIME, payload, 4);
}

int CMeterLink::SetAutoIntegrationFramed(int on)
{
    std::lock_guard lock(m_mutex);
    // The framed byte says "fixed integration": the opposite sense of the legacy byte.
    const BYTE payload = on ? 0 : 1;
    return FramedAccepted(CMD_SET_AUTO_INTEGRATION, &payload, 1);
}

int CMeterLink::ReadTestStateFramed(int& ready, int&)
{
    std::lock_guard lock(m_mutex);
    // The framed reply carries no key trigger; the caller's trigger stays as it was.
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_TEST_STATE, nullptr, 0, 100, reply, 2);
    if (r == 0)
        ready = reply[1];
    return r;
}

// The payload is four bytes of microseconds, low byte first, then the flag: 10 27 00 00 01 gives
// 10000 / 1000 = 10 ms and autoFlag 1. Both outputs keep their old values on failure.
int CMeterLink::ReadIntegrationTimeFramed(float& ms, int& autoFlag)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_INTEGRATION_TIME, nullptr, 0, 100, reply, 5);
    if (r == 0) {
        ms = static_cast<float>(ReadLe32(reply.data()) / 1000.0);
        autoFlag = reply[4] != 0 ? 1 : 0;
    }
    return r;
}

int CMeterLink::ReadSysDataFramed(std::span<BYTE, kSysDataBytes> block)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_SYS_DATA, nullptr, 0, 100, reply, kSysDataBytes);
    if (r == 0)
        std::copy_n(reply.begin(), kSysDataBytes, block.begin());
    return r;
}

int CMeterLink::WriteCalibrationFileFramed(std::span<const BYTE> image)
{
    std::lock_guard lock(m_mutex);
    // Four bytes per point, so 100 points send 400 bytes. The legacy transfer sends ten more for
    // the same instrument.
    const int length = TheConnectedInstrument().pointCount * 4;
    if (length <= 0 || image.size() < static_cast<size_t>(length))
        return -1;
    // The port must open at the framed rate before the image goes out; the
    // transaction then opens it afresh.
    m_serial.Close(m_hPort);
    if (!m_serial.Open(CurrentPort(), kFramedBaud, m_hPort)) {
        m_hPort.Close();
        return -1;
    }
    return FramedAccepted(CMD_WRITE_CALIBRATION_FILE, image.data(), length);
}

// The pause of 500 ms between silent reads stretches the reply search to 6.5 s. The content of the
// answer is not examined, and the pending-stop flag is left to StartSample.
int CMeterLink::StartSampleFramed(BYTE mode)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    return FramedCommand(CMD_START_SAMPLE, &mode, 1, 500, reply);
}

int CMeterLink::StopSampleFramed()
{
    std::lock_guard lock(m_mutex);
    const BYTE payload = 0;
    std::vector<BYTE> reply;
    return FramedCommand(CMD_STOP_SAMPLE, &payload, 1, 100, reply);
}

int CMeterLink::ReadMeasurementRawFramed(std::span<BYTE, kReplyBufferSize> body, int& bodyLength)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_MEASUREMENT, nullptr, 0, 100, reply);
    if (r == 0) {
        // Clearing first keeps bytes of an earlier, longer measurement from showing behind this
        // one. The payload fits because FramedTransact limits the whole frame to the same size.
        std::fill(body.begin(), body.end(), BYTE{0});
        std::copy(reply.begin(), reply.end(), body.begin());
        bodyLength = static_cast<int>(reply.size());
    }
    return r;
}

int CMeterLink::ReadCorrectDataRawFramed(std::span<BYTE, CorrectData::kBlockSize> block)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_CORRECT_DATA, nullptr, 0, 100, reply, CorrectData::kBlockSize);
    if (r == 0)
        std::copy_n(reply.begin(), CorrectData::kBlockSize, block.begin());
    return r;
}

int CMeterLink::ReadCorrectDataFramed(CorrectData& data)
{
    std::lock_guard lock(m_mutex);
    std::array<BYTE, CorrectData::kBlockSize> block;
    const int r = ReadCorrectDataRawFramed(block);
    if (r == 0)
        data.FromBlock(block.data());
    return r;
}

int CMeterLink::WriteCorrectDataRawFramed(std::span<const BYTE, CorrectData::kDataSize> data)
{
    std::lock_guard lock(m_mutex);
    return FramedAccepted(CMD_WRITE_CORRECT_DATA, data.data(), CorrectData::kDataSize);
}

int CMeterLink::WriteCorrectDataFramed(const CorrectData& data)
{
    std::lock_guard lock(m_mutex);
    std::array<BYTE, CorrectData::kDataSize> bytes;
    // The framed command carries the kDataSize form, where the legacy one sends the kBlockSize
    // form from ToBlock.
    data.ToData(bytes.data());
    return WriteCorrectDataRawFramed(bytes);
}

int CMeterLink::ReadTestSettingRawFramed(std::span<BYTE, TestSetting::kBlockSize> block)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_TEST_SETTING, nullptr, 0, 100, reply);
    if (r == 0) {
        // The block layout expects the payload, the frame's check byte and
        // three zeros, as much of it as the block holds; the rest reads as zero.
        const std::size_t length = reply.size();
        // FramedCommand has stripped the check byte, so it is worked out again from the same
        // bytes: both length bytes, the command and the payload. The length must be taken before
        // push_back makes the reply longer.
        BYTE check = static_cast<BYTE>(length >> 8) ^ static_cast<BYTE>(length) ^ CMD_READ_TEST_SETTING;
        for (BYTE b : reply)
            check ^= b;
        reply.push_back(check);
        reply.insert(reply.end(), 3, 0);
        std::fill(block.begin(), block.end(), BYTE{0});
        // A payload of 2 fills 6 bytes of the block; one that would overrun the block with its
        // four extra bytes is cut.
        std::copy_n(reply.begin(), std::min(reply.size(), TestSetting::kBlockSize), block.begin());
    }
    return r;
}

int CMeterLink::WriteTestSettingFramed(int n, const BYTE* bytes)
{
    std::lock_guard lock(m_mutex);
    if (n < 0 || n > kTestSettingMaxWrite)
        return -1;
    return FramedAccepted(CMD_WRITE_TEST_SETTING, bytes, n);
}

int CMeterLink::EnterCalibrationModeFramed()
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    return FramedCommand(CMD_ENTER_CALIBRATION, nullptr, 0, 100, reply);
}

// Takes no lock itself; the callers hold it across the exchange.
int CMeterLink::FramedCalibrationControl(BYTE sub)
{
    std::vector<BYTE> reply;
    return FramedCommand(CMD_CALIBRATION_CONTROL, &sub, 1, 100, reply);
}

int CMeterLink::ExitCalibrationModeFramed()
{
    std::lock_guard lock(m_mutex);
    return FramedCalibrationControl(CAL_EXIT);
}

int CMeterLink::StopCalibrationFramed()
{
    std::lock_guard lock(m_mutex);
    return FramedCalibrationControl(CAL_STOP);
}

// Waits for a reply frame, whereas the legacy save closes the port without reading one.
int CMeterLink::SaveCalibrationFramed()
{
    std::lock_guard lock(m_mutex);
    return FramedCalibrationControl(CAL_SAVE);
}

int CMeterLink::ReadCalibrationDataFramed(float& cct, float& illuminance)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_CALIBRATION_DATA, nullptr, 0, 100, reply, 6);
    if (r == 0) {
        // The word is signed and low byte first: 88 13 reads as 5000, F0 D8 as -10000. The
        // illuminance bits follow at offset 2.
        cct = static_cast<float>(static_cast<int16_t>(ReadLe16(reply.data())));
        illuminance = IlluminanceFromBits(ReadLe32(reply.data() + 2));
    }
    return r;
}

// Sends the layout ReadCalibrationDataFramed reads. Receiving a valid reply frame counts as
// success, whatever its payload says.
int CMeterLink::WriteCalibrationDataFramed(float cct, float illuminance)
{
    std::lock_guard lock(m_mutex);
    BYTE payload[6];
    WriteLe16(payload, CctToWord(cct));
    WriteLe32(payload + 2, IlluminanceToBits(illuminance));
    std::vector<BYTE> reply;
    return FramedCommand(CMD_WRITE_CALIBRATION_DATA, payload, 6, 100, reply);
}

// Sends a framed request without consulting m_framed, as does ReadBatteryStatus.
int CMeterLink::ReadWifiSignal(BYTE& first, BYTE& second)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_WIFI_SIGNAL, nullptr, 0, 100, reply, 2);
    if (r == 0) {
        first = reply[0];
        second = reply[1];
    }
    return r;
}

int CMeterLink::ReadBatteryStatus(int& first, int& second, int& third)
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> reply;
    const int r = FramedCommand(CMD_READ_BATTERY_STATUS, nullptr, 0, 100, reply, 5);
    if (r == 0) {
        // These words come high byte first, unlike the other values in framed payloads. The second
        // is signed: FF 9C gives -100.
        first = Be16(reply.data());
        second = static_cast<int16_t>(Be16(reply.data() + 2));
        third = reply[4];
    }
    return r;
}
