// The first protocol generation: [address][command][arguments] at 115200 baud,
// answered by a reply of fixed length per command. No checksum either way.

#include "link/MeterLink.h"
#include "link/WireBytes.h"
#include "records/RecordGlobals.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Data bytes per block frame; with the four header bytes a full frame has 64.
constexpr int kBlockFrameData = 60;

}  // namespace

// One request and one fixed-length reply on a freshly opened port. Returns 0, -1 when the port
// does not open, or the caller's own codes for a failed write or read. It takes no lock, so the
// caller must hold m_mutex, and it hands back the reply with its leading bytes still in place.
int CMeterLink::LegacyExchange(const BYTE* request, int requestLength, BYTE* reply, int replyLength,
                               DWORD sleepBeforeReadMs, int writeFailure, int readFailure)
{
    // Closing first gives up a handle that is still open; Serial::Close accepts a port that is
    // already closed.
    m_serial.Close(m_hPort);
    if (!m_serial.Open(CurrentPort(), kLegacyBaud, m_hPort)) {
        m_hPort.Close();
        return -1;
    }
    if (!m_serial.Write(m_hPort, request, requestLength)) {
        m_serial.Close(m_hPort);
        return writeFailure;
    }
    // Serial::Open sets short time-outs, about 100 ms for the first byte, so a command that is
    // answered later needs this pause before the read.
    if (sleepBeforeReadMs != 0)
        Sleep(sleepBeforeReadMs);
    // With replyLength 0 nothing is read, reply may be null, and success means only that the
    // request was written.
    if (replyLength > 0 && !m_serial.Read(m_hPort, reply, replyLength)) {
        m_serial.Close(m_hPort);
        return readFailure;
    }
    m_serial.Close(m_hPort);
    return 0;
}

int CMeterLink::SetIntegrationTime(float ms)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return SetIntegrationTimeFramed(ms);
    Sleep(50);
    // The last four bytes start as zero and are filled by the next line.
    BYTE request[6] = {m_address, CMD_SET_INTEGRATION_TIME};
    WriteLe32(request + 2, MillisecondsToMicroseconds(ms));
    BYTE reply[2];
    return LegacyExchange(request, 6, reply, 2);
}

int CMeterLink::SetAutoIntegration(int on)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return SetAutoIntegrationFramed(on);
    const BYTE request[3] = {m_address, CMD_SET_AUTO_INTEGRATION, static_cast<BYTE>(on ? 1 : 0)};
    BYTE reply[2];
    // The 0 is the pause before reading; -2 reports a failed write and -3 a missing reply, so
    // callers can tell them from a port that did not open.
    return LegacyExchange(request, 3, reply, 2, 0, -2, -3);
}

// The legacy reply has ready at byte 3 and trigger at byte 5. Over the framed protocol only ready
// is updated. Neither changes on failure.
int CMeterLink::ReadTestState(int& ready, int& trigger)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return ReadTestStateFramed(ready, trigger);
    const BYTE request[2] = {m_address, CMD_READ_TEST_STATE};
    BYTE reply[9];
    const int r = LegacyExchange(request, 2, reply, 9);
    if (r == 0) {
        ready = reply[3];
        trigger = reply[5];
    }
    return r;
}

int CMeterLink::ReadIntegrationTime(float& ms, int& autoFlag)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return ReadIntegrationTimeFramed(ms, autoFlag);
    const BYTE request[2] = {m_address, CMD_READ_INTEGRATION_TIME};
    BYTE reply[7];
    // Two leading bytes, four bytes of microseconds with the low byte first, then the flag. The
    // flag is passed on as received, while the framed reader reduces it to 0 or 1.
    const int r = LegacyExchange(request, 2, reply, 7, 0, -2, -3);
    if (r == 0) {
        ms = static_cast<float>(ReadLe32(reply + 2) / 1000.0);
        autoFlag = reply[6];
    }
    return r;
}

int CMeterLink::StartSample(BYTE mode)
{
    std::lock_guard lock(m_mutex);
    // Also when no answer comes: the request may have reached the instrument.
    m_samplingStopPending = 1;
    if (m_framed)
        return StartSampleFramed(mode);
    const BYTE request[3] = {m_address, CMD_START_SAMPLE, mode};
    BYTE reply[2];
    return LegacyExchange(request, 3, reply, 2);
}

// The pending flag is cleared only after an answered stop, so a failed one leaves it set and the
// stop still counts as owed.
int CMeterLink::StopSample()
{
    std::lock_guard lock(m_mutex);
    const BYTE request[2] = {m_address, CMD_STOP_SAMPLE};
    BYTE reply[2];
    const int r = m_framed ? StopSampleFramed() : LegacyExchange(request, 2, reply, 2);
    if (r == 0)
        m_samplingStopPending = 0;
    return r;
}

// The reply length varies, so this cannot go through LegacyExchange: a four-byte header is read
// first and tells how much follows. Outputs are written only after the whole body has arrived.
int CMeterLink::ReadMeasurementRaw(std::span<BYTE, kReplyBufferSize> body, int& bodyLength)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return ReadMeasurementRawFramed(body, bodyLength);
    m_serial.Close(m_hPort);
    if (!m_serial.Open(CurrentPort(), kLegacyBaud, m_hPort)) {
        m_hPort.Close();
        return -1;
    }
    const BYTE request[2] = {m_address, CMD_READ_MEASUREMENT};
    BYTE header[4];
    // When the write fails the read is skipped, and both cases share one exit.
    if (!m_serial.Write(m_hPort, request, 2) || !m_serial.Read(m_hPort, header, 4)) {
        m_serial.Close(m_hPort);
        return -1;
    }
    // High byte first: 0x02, 0x10 announces 528 bytes. The field can claim up to 65535, hence the
    // test against the size of body.
    const int length = header[2] << 8 | header[3];
    if (length > kReplyBufferSize) {
        m_serial.Close(m_hPort);
        return -1;
    }
    // Received into a buffer of its own so that a reply that breaks off leaves the caller's body
    // as it was.
    std::vector<BYTE> received(static_cast<size_t>(length));
    const int ok = m_serial.Read(m_hPort, received.data(), length);
    m_serial.Close(m_hPort);
    if (!ok)
        return -1;
    std::fill(body.begin(), body.end(), BYTE{0});
    std::copy(received.begin(), received.end(), body.begin());
    bodyLength = length;
    return 0;
}

// Has no framed branch. The reply carries two bytes ahead of the waveform, which are read with it
// and then dropped.
int CMeterLink::ReadFlickerRaw(std::span<BYTE, kFlickerBytes> buffer)
{
    std::lock_guard lock(m_mutex);
    const BYTE request[2] = {m_address, CMD_READ_FLICKER_WAVE};
    std::vector<BYTE> reply(kFlickerBytes + 2);
    const int r = LegacyExchange(request, 2, reply.data(), kFlickerBytes + 2);
    if (r == 0)
        std::copy_n(reply.begin() + 2, kFlickerBytes, buffer.begin());
    return r;
}

int CMeterLink::ReadSysData(std::span<BYTE, kSysDataBytes> block)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return ReadSysDataFramed(block);
    const BYTE request[2] = {m_address, CMD_READ_SYS_DATA};
    BYTE reply[63];
    const int r = LegacyExchange(request, 2, reply, 63);
    // Copied from the first reply byte on; kSysDataBytes must not exceed the 63 bytes read.
    if (r == 0)
        std::copy_n(reply, kSysDataBytes, block.begin());
    return r;
}

int CMeterLink::ReadCorrectDataRaw(std::span<BYTE, CorrectData::kBlockSize> block)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return ReadCorrectDataRawFramed(block);
    const BYTE request[2] = {m_address, CMD_READ_CORRECT_DATA};
    // The whole reply is the block, its leading bytes included, so nothing is skipped in the copy.
    BYTE reply[CorrectData::kBlockSize];
    const int r = LegacyExchange(request, 2, reply, CorrectData::kBlockSize);
    if (r == 0)
        std::copy_n(reply, CorrectData::kBlockSize, block.begin());
    return r;
}

int CMeterLink::ReadCorrectData(CorrectData& data)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return ReadCorrectDataFramed(data);
    std::array<BYTE, CorrectData::kBlockSize> block;
    const int r = ReadCorrectDataRaw(block);
    if (r == 0)
        data.FromBlock(block.data());
    return r;
}

// Sends a block as numbered frames of [address][code][count][sequence][data], waiting for a
// two-byte acknowledgement after each. For 130 bytes the frames carry 60, 60 and 10, with counts
// 0, 0, 10 and sequences 0, 1, 2. The first failure ends the transfer with -1. The caller must
// hold m_mutex.
int CMeterLink::LegacyBlockTransfer(BYTE code, const BYTE* block, int length, DWORD sleepBeforeLastAckMs)
{
    m_serial.Close(m_hPort);
    if (!m_serial.Open(CurrentPort(), kLegacyBaud, m_hPort)) {
        m_hPort.Close();
        return -1;
    }
    // Advances the captured block pointer, so the calls have to follow the order of the data. A
    // count above kBlockFrameData would overrun the frame.
    auto sendFrame = [&](int count, BYTE sequence, bool last) {
        // The count is nonzero only in the last frame, which is how that frame differs from the
        // ones before it.
        BYTE frame[4 + kBlockFrameData] = {m_address, code, static_cast<BYTE>(last ? count : 0), sequence};
        std::memcpy(frame + 4, block, static_cast<size_t>(count));
        block += count;
        if (!m_serial.Write(m_hPort, frame, 4 + count))
            return false;
        if (last && sleepBeforeLastAckMs != 0)
            Sleep(sleepBeforeLastAckMs);
        BYTE ack[2];
        // The second byte must echo the command code, or the transfer stops here.
        return m_serial.Read(m_hPort, ack, 2) && ack[1] == code;
    };
    // One byte wide: after 256 frames, or 15360 data bytes, the numbering starts again at 0.
    BYTE sequence = 0;
    int remaining = length;
    bool ok = true;
    // Strictly greater, so that an exact multiple still ends in a marked frame: 120 bytes go as 60
    // with count 0, then 60 with count 60.
    while (ok && remaining > kBlockFrameData) {
        ok = sendFrame(kBlockFrameData, sequence++, false);
        remaining -= kBlockFrameData;
    }
    // A length of 0 sends nothing and reports success.
    if (ok && remaining > 0)
        ok = sendFrame(remaining, sequence, true);
    m_serial.Close(m_hPort);
    return ok ? 0 : -1;
}

// Sends the legacy form without consulting m_framed; WriteCorrectData makes that choice first. The
// last acknowledgement is read after a pause of 10 ms.
int CMeterLink::WriteCorrectDataRaw(std::span<const BYTE, CorrectData::kBlockSize> block)
{
    std::lock_guard lock(m_mutex);
    return LegacyBlockTransfer(CMD_WRITE_CORRECT_DATA, block.data(), CorrectData::kBlockSize, 10);
}

int CMeterLink::WriteCorrectData(const CorrectData& data)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return WriteCorrectDataFramed(data);
    std::array<BYTE, CorrectData::kBlockSize> block;
    data.ToBlock(block.data());
    return WriteCorrectDataRaw(block);
}

int CMeterLink::WriteCalibrationFile(std::span<const BYTE> image)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return WriteCalibrationFileFramed(image);
    const int points = TheConnectedInstrument().pointCount;
    // For 100 points this is 410 bytes. The image must hold them all, and an instrument with no
    // points is refused before the port is touched.
    const int length = points * 4 + 10;
    if (points <= 0 || image.size() < static_cast<size_t>(length))
        return -1;
    return LegacyBlockTransfer(CMD_WRITE_CALIBRATION_FILE, image.data(), length, 0);
}

int CMeterLink::EnterCalibrationMode()
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return EnterCalibrationModeFramed();
    const BYTE request[2] = {m_address, CMD_ENTER_CALIBRATION};
    BYTE reply[3];
    return LegacyExchange(request, 2, reply, 3);
}

// Takes no lock itself; the callers hold it across the exchange.
int CMeterLink::LegacyCalibrationControl(BYTE sub)
{
    const BYTE request[3] = {m_address, CMD_CALIBRATION_CONTROL, sub};
    BYTE reply[2];
    // Saving is not acknowledged: the port is closed right after the request.
    return LegacyExchange(request, 3, reply, sub == CAL_SAVE ? 0 : 2);
}

int CMeterLink::ExitCalibrationMode()
{
    std::lock_guard lock(m_mutex);
    return m_framed ? ExitCalibrationModeFramed() : LegacyCalibrationControl(CAL_EXIT);
}

int CMeterLink::StopCalibration()
{
    std::lock_guard lock(m_mutex);
    return m_framed ? StopCalibrationFramed() : LegacyCalibrationControl(CAL_STOP);
}

int CMeterLink::SaveCalibration()
{
    std::lock_guard lock(m_mutex);
    return m_framed ? SaveCalibrationFramed() : LegacyCalibrationControl(CAL_SAVE);
}

// Goes out in the legacy form with no branch on m_framed, as does SelectUvBand.
int CMeterLink::SelectStandardBand()
{
    std::lock_guard lock(m_mutex);
    return LegacyCalibrationControl(CAL_STANDARD_BAND);
}

int CMeterLink::SelectUvBand()
{
    std::lock_guard lock(m_mutex);
    return LegacyCalibrationControl(CAL_UV_BAND);
}

int CMeterLink::ReadCalibrationData(float& cct, float& illuminance)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return ReadCalibrationDataFramed(cct, illuminance);
    const BYTE request[2] = {m_address, CMD_READ_CALIBRATION_DATA};
    BYTE reply[8];
    // Two leading bytes, then the same six as the framed payload: a signed word at offset 2 and
    // the illuminance bits at offset 4.
    const int r = LegacyExchange(request, 2, reply, 8);
    if (r == 0) {
        cct = static_cast<float>(static_cast<int16_t>(ReadLe16(reply + 2)));
        illuminance = IlluminanceFromBits(ReadLe32(reply + 4));
    }
    return r;
}

int CMeterLink::WriteCalibrationData(float cct, float illuminance)
{
    std::lock_guard lock(m_mutex);
    if (m_framed)
        return WriteCalibrationDataFramed(cct, illuminance);
    BYTE request[8] = {m_address, CMD_WRITE_CALIBRATION_DATA};
    WriteLe16(request + 2, CctToWord(cct));
    WriteLe32(request + 4, IlluminanceToBits(illuminance));
    // No reply is read, so 0 means the request was written, not that the instrument took the
    // values.
    return LegacyExchange(request, 8, nullptr, 0);
}

int CMeterLink::ReadTestSettingRaw(std::span<BYTE, TestSetting::kBlockSize> block)
{
    std::lock_guard lock(m_mutex);
    const ConnectedInstrument instrument = TheConnectedInstrument();
    // Tested ahead of the protocol choice: the legacy reply length depends on the firmware, and so
    // does the layout ReadTestSetting parses with.
    if (!instrument.FirmwareKnown())
        return -1;
    if (m_framed)
        return ReadTestSettingRawFramed(block);
    const BYTE request[2] = {m_address, CMD_READ_TEST_SETTING};
    // Has to lie between 2 and kBlockSize, since reply is that large and two bytes are taken off
    // below.
    const int length = instrument.TestSettingReplyLength();
    BYTE reply[TestSetting::kBlockSize];
    const int r = LegacyExchange(request, 2, reply, length);
    if (r == 0) {
        std::fill(block.begin(), block.end(), BYTE{0});
        // Drops the two leading bytes; the part of the block the reply does not reach stays zero.
        std::copy_n(reply + 2, length - 2, block.begin());
    }
    return r;
}

// Reads the raw block, then parses it by the instrument's firmware version and layout. Each read
// failure becomes -1 and leaves setting as it was.
int CMeterLink::ReadTestSetting(TestSetting& setting)
{
    std::lock_guard lock(m_mutex);
    std::array<BYTE, TestSetting::kBlockSize> block{};
    if (ReadTestSettingRaw(block) != 0)
        return -1;
    const ConnectedInstrument instrument = TheConnectedInstrument();
    setting.Parse(block.data(), instrument.firmwareVersion, instrument.TestSettingLayout());
    return 0;
}

int CMeterLink::WriteTestSetting(int n, const BYTE* bytes)
{
    std::lock_guard lock(m_mutex);
    // A block packed without the instrument's firmware has the wrong layout.
    if (!TheConnectedInstrument().FirmwareKnown())
        return -1;
    if (m_framed)
        return WriteTestSettingFramed(n, bytes);
    // The request array has room for kTestSettingMaxWrite bytes behind its two header bytes, so n
    // is checked before the copy.
    if (n < 0 || n > kTestSettingMaxWrite)
        return -1;
    BYTE request[2 + kTestSettingMaxWrite] = {m_address, CMD_WRITE_TEST_SETTING};
    std::memcpy(request + 2, bytes, static_cast<size_t>(n));
    BYTE reply[2];
    // Only the n bytes given are sent, not the whole array. The instrument gets 100 ms before the
    // acknowledgement is read.
    return LegacyExchange(request, n + 2, reply, 2, 100);
}

// The mode is the third reply byte and is written only on success. There is no framed branch here
// or in WriteFlickTestMode.
int CMeterLink::ReadFlickTestMode(BYTE& mode)
{
    std::lock_guard lock(m_mutex);
    const BYTE request[2] = {m_address, CMD_READ_FLICK_TEST_MODE};
    BYTE reply[3];
    const int r = LegacyExchange(request, 2, reply, 3);
    if (r == 0)
        mode = reply[2];
    return r;
}

int CMeterLink::WriteFlickTestMode(BYTE mode)
{
    std::lock_guard lock(m_mutex);
    const BYTE request[3] = {m_address, CMD_WRITE_FLICK_TEST_MODE, mode};
    BYTE reply[2];
    return LegacyExchange(request, 3, reply, 2, 100);
}
