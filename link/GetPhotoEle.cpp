/*
 * Reads electrical values from several families of serial meters and sends set points to a supply.
 * ReadMeterValues finds the reader for a model name in kModels; the reader exchanges its frames,
 * converts the reply and fills a local MeterValues. ReadMeterValues takes zero as success, so
 * readers whose helpers count differently translate the code first. The caller's variables are
 * written only after a successful read.
 */
#include "link/GetPhotoEle.h"

#include "link/MeterCodecs.h"
#include "link/MeterExchange.h"
#include "link/MeterReaders.h"
#include "link/WireBytes.h"

#include <bit>
#include <cmath>
#include <string_view>

namespace {

using Reader = int (*)(const CString& portName, MeterValues& values, const ExchangeStop& stop);

// A 9600-baud exchange without parity, repeated until it succeeds, at most
// three times (after a stop, the exchange sends nothing); the last code counts.
int ExchangeUpToThreeTimes(const CString& portName, const BYTE* request, int requestLength, BYTE* reply,
                           int replyLength, const ExchangeStop& stop)
{
    // Any non-zero start value lets the first attempt run.
    int r = -1;
    for (int attempt = 0; attempt < 3 && r != 0; ++attempt)
        r = MeterExchange9600(portName, request, requestLength, reply, replyLength, SerialParity::None, stop);
    return r;
}

// A decimal value comes as the float nearest to it, which may lie just below
// it (0.352 is 0.35199999...). Scaling by one float step more keeps such a
// value on its own last decimal when it is truncated or rounded.
constexpr double kFloatStep = 1.0 + 0x1p-23;

// Cuts towards zero. For 0.352 and 3 decimals the product is 351.99999..., which the extra step
// lifts just over 352, so the result is 0.352 and not 0.351.
float Truncated(float value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return static_cast<float>(std::trunc(static_cast<double>(value) * scale * kFloatStep) / scale);
}

// These meters report an unset power factor as 1.0 or as 0.001.
float PowerFactorOrOne(float pf) { return (pf >= 1.0f || pf == 0.001f) ? 1.0f : pf; }

// Reinterprets four bytes, lowest first, as the bits of a float; nothing is converted numerically.
float LeFloat(const BYTE* p) { return std::bit_cast<float>(ReadLe32(p)); }

// The checksum covers all but the last two bytes, which hold it low byte first; the length must be
// at least 2.
bool ModbusCrcMatches(const BYTE* frame, int length)
{
    return CalcCrc16(frame, length - 2) == ReadLe16(frame + length - 2);
}

int ReadNineBitFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    const int r = ReadNineBitMeter(portName, values, stop);
    // The helper reports success as 1 and a failure as 0, so both are translated; other codes pass
    // through unchanged.
    if (r == 1)
        return 0;
    return r == 0 ? -2 : r;
}

int ReadCounterFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    int first = 0, second = 0;
    const int r = ReadCounterMeter(portName, first, second, stop);
    if (r != 1)
        return r == 0 ? kMeterBadReply : r;
    // The readings are in ten-thousandths: 2200000 becomes 220.0.
    const double v = first / 10000.0;
    const double i = second / 10000.0;
    values.voltage = static_cast<float>(v);
    values.current = static_cast<float>(i);
    // Only two values are read, so power is their product rounded to two decimals: 12.3456 * 0.5 =
    // 6.1728 becomes 6.17. The power factor is set to 1 to match.
    values.power = static_cast<float>(std::round(v * i * 100.0) / 100.0);
    values.powerFactor = 1.0f;
    return 0;
}

int ReadSegmentFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    const BYTE request[2] = {0x81, 0x01};
    BYTE reply[20];
    if (const int r = MeterExchange9600(portName, request, 2, reply, 20, SerialParity::None, stop); r != 0)
        return r;
    // The checksum covers the 16 bytes of the four digit groups, not the two bytes before them.
    if (CalcCrc16(reply + 2, 16) != ReadLe16(reply + 18))
        return -3;
    values.voltage = DecodeSegmentDigits(reply + 2);
    values.current = DecodeSegmentDigits(reply + 6);
    values.power = DecodeSegmentDigits(reply + 10);
    values.powerFactor = DecodeSegmentDigits(reply + 14);
    return 0;
}

int ReadFloatFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    const BYTE request[2] = {0x21, 0x30};
    BYTE reply[19];
    if (const int r = MeterExchange9600(portName, request, 2, reply, 19, SerialParity::None, stop); r != 0)
        return r;
    // Each quantity is cut to a fixed number of decimals, so a voltage of 220.57 is reported as
    // 220.5.
    values.voltage = Truncated(BytesToFloat(reply + 1), 1);
    values.current = Truncated(BytesToFloat(reply + 5), 3);
    values.power = Truncated(BytesToFloat(reply + 9), 2);
    values.powerFactor = Truncated(BytesToFloat(reply + 13), 3);
    return 0;
}

int ReadFourDigitFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    BYTE request[4] = {0x8D, 0x03};
    const WORD crc = CalcCrc16(request, 2);
    // This family takes the checksum high byte first, the reverse of the Modbus frames below.
    request[2] = static_cast<BYTE>(crc >> 8);
    request[3] = static_cast<BYTE>(crc);
    BYTE reply[13];
    if (const int r = ExchangeUpToThreeTimes(portName, request, 4, reply, 13, stop); r != 0)
        return r;
    // Any bit set in the low half of this byte rejects the reply before its digits are decoded.
    if ((reply[2] & 0x0F) != 0)
        return kMeterBadReply;
    int decimals = 0;
    const double v = DecodeFourDigits(reply + 3, decimals);
    // The decoded figure is divided by 1000, so 500 becomes 0.5.
    const double i = DecodeFourDigits(reply + 7, decimals) / 1000.0;
    values.voltage = static_cast<float>(v);
    values.current = static_cast<float>(i);
    // The product is formed in double and narrowed once, so the rounding of voltage and current to
    // float does not enter it.
    values.power = static_cast<float>(v * i);
    values.powerFactor = 1.0f;
    return 0;
}

int ReadBcdFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    const BYTE request = 0x20;
    BYTE reply[25];
    if (const int r = ExchangeUpToThreeTimes(portName, &request, 1, reply, 25, stop); r != 0)
        return r;
    // The values lie in groups five bytes apart; the last five bytes of the reply are not used.
    values.voltage = static_cast<float>(DecodeBcdGroup(reply));
    values.current = static_cast<float>(DecodeBcdGroup(reply + 5));
    values.power = static_cast<float>(DecodeBcdGroup(reply + 10));
    values.powerFactor = PowerFactorOrOne(static_cast<float>(DecodeBcdGroup(reply + 15)));
    return 0;
}

int ReadIeeeFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    const BYTE request[4] = {0x55, 0x01, 0x10, 0x66};
    BYTE reply[24];
    if (const int r = ExchangeUpToThreeTimes(portName, request, 4, reply, 24, stop); r != 0)
        return r;
    values.voltage = LeFloat(reply + 3);
    values.current = LeFloat(reply + 7);
    values.power = LeFloat(reply + 11);
    // The power factor does not follow the power directly: bytes 15 to 18 are skipped.
    values.powerFactor = PowerFactorOrOne(LeFloat(reply + 19));
    return 0;
}

// A Modbus RTU "read holding registers" request to device 1.
void ModbusRead(BYTE* frame, WORD first, WORD count)
{
    frame[0] = 0x01;
    frame[1] = 0x03;
    frame[2] = static_cast<BYTE>(first >> 8);
    frame[3] = static_cast<BYTE>(first);
    frame[4] = static_cast<BYTE>(count >> 8);
    frame[5] = static_cast<BYTE>(count);
    // Modbus RTU sends addresses and counts high byte first but the checksum low byte first, so
    // the two must not be written alike.
    WriteLe16(frame + 6, CalcCrc16(frame, 6));
}

// Code 1 gives 0.1 and code 4 gives 0.0001; 0 and codes above 4 leave the value unscaled.
double ScaleOf(int code)
{
    static constexpr double kScales[] = {1.0, 0.1, 0.01, 0.001, 0.0001};
    return code >= 1 && code <= 4 ? kScales[code] : 1.0;
}

int ReadModbusFamily(const CString& portName, MeterValues& values, const ExchangeStop& stop)
{
    BYTE request[8];
    ModbusRead(request, 0x0005, 1);
    BYTE scaleReply[7] = {};
    const int scaleRead = ExchangeUpToThreeTimes(portName, request, 8, scaleReply, 7, stop);
    // A scale read that fails is tolerated, but a reply with a wrong checksum ends the whole
    // reading.
    if (scaleRead == 0 && !ModbusCrcMatches(scaleReply, 7))
        return kMeterBadReply;
    // Without a readable scale register the values are taken unscaled.
    const int scale = scaleRead == 0 && scaleReply[2] == 2 ? Be16(scaleReply + 3) : 0;

    ModbusRead(request, 0x0010, 6);
    BYTE reply[17];
    if (const int r = ExchangeUpToThreeTimes(portName, request, 8, reply, 17, stop); r != 0)
        return r;
    // Six registers of two bytes make the byte count 12.
    if (!ModbusCrcMatches(reply, 17) || reply[2] != 12)
        return kMeterBadReply;
    // Each value is the second register of a pair, and each has its own four-bit scale code. With
    // scale 0x0132 the codes are 1, 3 and 2, so a raw voltage of 2205 becomes 220.5.
    values.voltage = static_cast<float>(Be16(reply + 5) * ScaleOf(scale >> 8 & 0x0F));
    values.current = static_cast<float>(Be16(reply + 9) * ScaleOf(scale >> 4 & 0x0F));
    values.power = static_cast<float>(Be16(reply + 13) * ScaleOf(scale & 0x0F));
    values.powerFactor = 0.0f;
    return 0;
}

// Some names differ only by a suffix and lead to different readers, so the full name is compared.
struct MeterModel {
    std::u16string_view name;
    bool anyCase;  // else the letter case must match
    Reader read;
};

// Compared in this order; the first match decides.
constexpr MeterModel kModels[] = {
    {u"QM205(9bit)", true, ReadNineBitFamily},  {u"QM206", true, ReadNineBitFamily},
    {u"NX4012(9bit)", true, ReadNineBitFamily}, {u"QM405", false, ReadCounterFamily},
    {u"KD5005", false, ReadCounterFamily},      {u"VQM700", true, ReadSupplyValues},
    {u"NXP-x", true, ReadSupplyValues},         {u"QM205", false, ReadSegmentFamily},
    {u"FZ-8320", false, ReadSegmentFamily},     {u"NX4012", false, ReadSegmentFamily},
    {u"QM220", false, ReadFloatFamily},         {u"NX4010", true, ReadFloatFamily},
    {u"QM921", false, ReadFourDigitFamily},     {u"JT302", false, ReadBcdFamily},
    {u"RV68x", false, ReadIeeeFamily},          {u"yBN40/70-5", false, ReadModbusFamily},
};

// "qm206" finds its reader because that row ignores case, while "qm205" finds none. An unknown
// name gives a null pointer, which the caller must test.
Reader FindReader(const CString& model)
{
    for (const MeterModel& m : kModels) {
        const CString name(std::u16string(m.name));
        if (m.anyCase ? model.CompareNoCase(name) == 0 : model == name)
            return m.read;
    }
    return nullptr;
}

// A set point scaled into the supply's unsigned 16-bit field; false when it does not fit.
bool ScaledWord(float value, double factor, BYTE* out)
{
    const double scaled = std::floor(static_cast<double>(value) * factor * kFloatStep + 0.5);
    // Written as a negated range so that NaN fails too; the test must precede the cast, which is
    // undefined for values that do not fit.
    if (!(scaled >= 0.0 && scaled <= 65535.0))
        return false;
    const auto word = static_cast<WORD>(scaled);
    out[0] = static_cast<BYTE>(word >> 8);
    out[1] = static_cast<BYTE>(word);
    return true;
}

}  // namespace

int CGetPhotoEle::ReadMeterValues(const CString& model, const CString& portName, float& voltage, float& current,
                                  float& power, float& powerFactor, const ExchangeStop& stop)
{
    const Reader read = FindReader(model);
    if (read == nullptr)
        return -1;
    // Readers fill this local, so a failure halfway leaves the caller's variables as they were.
    MeterValues values;
    const int r = read(portName, values, stop);
    if (r != 0)
        return r;
    voltage = values.voltage;
    current = values.current;
    power = values.power;
    powerFactor = values.powerFactor;
    return 0;
}

int CGetPhotoEle::SetMeterOutput(const CString& portName, float a, float b, float c, const ExchangeStop& stop)
{
    BYTE frame[10] = {0x8D, 0x06};
    // The first set point is sent in tenths and the others in hundredths: 220 becomes 2200, bytes
    // 0x08 0x98. If one does not fit, nothing is sent.
    if (!ScaledWord(a, 10.0, frame + 2) || !ScaledWord(b, 100.0, frame + 4) || !ScaledWord(c, 100.0, frame + 6))
        return -1;
    // The checksum covers the header and all three words, so it is computed after they are filled
    // in.
    const WORD crc = CalcCrc16(frame, 8);
    frame[8] = static_cast<BYTE>(crc >> 8);
    frame[9] = static_cast<BYTE>(crc);
    BYTE reply[2];
    // Exchange errors are folded into -1, the same code as for a set point that does not fit.
    return MeterExchange9600(portName, frame, 10, reply, 2, SerialParity::None, stop) == 0 ? 0 : -1;
}
