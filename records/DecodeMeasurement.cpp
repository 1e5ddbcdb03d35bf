/*
 * Decodes a measurement reply on a copy of the caller's record, which replaces the original only
 * after the last step has succeeded. The header comes first, because its type code and version
 * choose the point count and the decoder of the kind body. Measured values are then cleared, the
 * body read, old units converted, and the wavelength range and the date checked. The flicker
 * waveform arrives in a reply of its own and goes straight into the record.
 */
#include "records/DecodeMeasurement.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "records/DecodeSteps.h"
#include "records/InstrumentType.h"
#include "records/KindBodyDispatch.h"
#include "records/OldFirmwareUnits.h"
#include "records/SpectDataInfo.h"

namespace {

constexpr std::size_t kHeaderBytes = 36;
constexpr int kFirstTrustedYear = 2010;

// The record's date is trusted when it has all ten characters and its first
// four read as a year from 2010 on (read like atoi: leading blanks, a sign,
// then digits up to the first other character).
bool DateTextTrusted(const char* dateText)
{
    const std::size_t length = std::find(dateText, dateText + 10, '\0') - dateText;
    if (length < 10)
        return false;
    // A leading blank or sign uses up one of the four places, leaving at most three digits, so
    // such a date is refused: " 202" reads as 202, which is below 2010.
    std::size_t i = 0;
    while (i < 4 && (dateText[i] == ' ' || (dateText[i] >= '\t' && dateText[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < 4 && (dateText[i] == '+' || dateText[i] == '-'))
        negative = dateText[i++] == '-';
    int year = 0;
    for (; i < 4 && dateText[i] >= '0' && dateText[i] <= '9'; ++i)
        year = year * 10 + (dateText[i] - '0');
    return !negative && year >= kFirstTrustedYear;
}

void StampLocalTime(CSpectDataInfo& record, const std::string& now)
{
    std::memset(record.DateText, 0, sizeof record.DateText);
    std::memset(record.TimeText, 0, sizeof record.TimeText);
    std::memcpy(record.DateText, now.data(), std::min<std::size_t>(now.size(), 10));
    // Position 10 is the separator: "2024-05-01 08:30:00" gives ten characters of date and, from
    // position 11, eight of time. A text without a time part leaves TimeText zero.
    if (now.size() > 11)
        std::memcpy(record.TimeText, now.data() + 11, std::min<std::size_t>(now.size() - 11, 8));
}

void ReadHeader(std::span<const BYTE> body, CSpectDataInfo& record)
{
    std::memset(record.ModelBytes, 0, sizeof record.ModelBytes);
    std::memcpy(record.ModelBytes, body.data(), 10);
    // The sub-type byte is taken out of the name before the catalogue lookup. "VENK-470C" followed
    // by a byte of 2 gives TestType 2 and type code 4; a zero byte gives TestType 0.
    if (IsSubTypeByte(record.ModelBytes[9])) {
        record.TestType = static_cast<signed char>(record.ModelBytes[9]);
        record.ModelBytes[9] = 0;
    } else {
        record.TestType = 0;
    }
    record.SysType = FixedWidthText(record.ModelBytes, 10);
    record.TypeCode = GetInstrumentType(record.SysType);
    // Low byte first: 0x2C, 0x01 gives 300.
    record.Ver = body[10] | body[11] << 8;
    std::memcpy(record.HeaderBytes, body.data() + 12, sizeof record.HeaderBytes);
}

}  // namespace

std::string SystemLocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool DecodeMeasurement(std::span<const BYTE> body, CSpectDataInfo& record, LocalTimeText now)
{
    if (body.size() < kHeaderBytes)
        return false;

    CSpectDataInfo decoded = record;
    ReadHeader(body, decoded);
    const int points = SpectrumPointCount(decoded.Ver, decoded.TypeCode);

    ClearMeasuredValues(decoded);
    const KindBodyChoice<KindDecoder> kindBody = ReplyBodyOf(decoded.TypeCode);
    if (kindBody.status == KindBodyChoice<KindDecoder>::Built) {
        std::size_t pos = kHeaderBytes;
        if (!kindBody.handler(body, pos, decoded, points))
            return false;
    }

    // The same as Ver <= kLastTenthUnitFirmware, so that version itself is still converted.
    if (decoded.Ver < kLastTenthUnitFirmware + 1)
        ApplyOldFirmwareUnits(decoded);
    if (!SetWaveRange(decoded))
        return false;
    // Stamping has to come before the two texts below, which are made from these bytes. It
    // replaces the time as well, even when only the date was refused.
    if (!DateTextTrusted(decoded.DateText))
        StampLocalTime(decoded, now ? now() : SystemLocalTimeText());
    decoded.TestDate = FixedWidthText(decoded.DateText, 10);
    decoded.TestTime = FixedWidthText(decoded.TimeText, 8);

    record = decoded;
    return true;
}

bool UnpackFlickerWords(std::span<const BYTE> data, CSpectDataInfo& record)
{
    if (data.size() < static_cast<std::size_t>(kFlickerWaveBytes))
        return false;
    // Low byte first: 0x10, 0x27 gives 16 + 256 * 39 = 10000.
    for (int i = 0; i < kFlickerSize; ++i)
        record.FlickerData[i] = static_cast<float>(data[2 * i] + 256 * data[2 * i + 1]);
    return true;
}
