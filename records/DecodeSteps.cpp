#include "records/DecodeSteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/CodePage.h"
#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"

namespace {

// Values that a new measurement does not replace: the bar code typed for the
// test and the readings of the external electrical meter.
constexpr std::string_view kKeptTestFields[] = {"BarCode", "Voltage", "Current", "Power", "Pf"};

// A wavelength that does not fit an int is nonsense, but converting it must not
// be undefined; clamping keeps it an out-of-range value for later bounds checks.
int TruncatedWavelength(float nm) { return static_cast<int>(std::clamp(nm, -1.0e9f, 1.0e9f)); }

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// `end` moved back off the second half of a pair, so that the units before it
// are whole characters.
std::size_t CharacterEnd(std::u16string_view units, std::size_t end)
{
    return end > 0 && end < units.size() && IsLowSurrogate(units[end]) && IsHighSurrogate(units[end - 1]) ? end - 1
                                                                                                          : end;
}

}  // namespace

bool IsSubTypeByte(char byte)
{
    const bool digit = byte >= '0' && byte <= '9';
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    return !digit && !letter;
}

void ClearMeasuredValues(CSpectDataInfo& record)
{
    static const CSpectDataInfo fresh;
    for (const RecordField& field : RecordFields()) {
        if (field.group != FieldGroup::Test ||
            std::ranges::find(kKeptTestFields, field.name) != std::end(kKeptTestFields))
            continue;
        CopyField(field, record, fresh);
    }
}

bool ValidWaveRange(int start, int end)
{
    return start >= 0 && end >= start && end <= kMaxWavelength && end - start < kSpect1nmSize;
}

bool SetWaveRange(CSpectDataInfo& record)
{
    if (!std::isfinite(record.WaveStartF) || !std::isfinite(record.WaveEndF) || record.WaveStartF < 0.0f ||
        record.WaveStartF > record.WaveEndF)
        return false;
    const int start = TruncatedWavelength(record.WaveStartF);
    const int end = TruncatedWavelength(record.WaveEndF);
    if (!ValidWaveRange(start, end))
        return false;
    record.WaveStart = start;
    record.WaveEnd = end;
    return true;
}

CString FixedWidthText(const char* bytes, std::size_t width)
{
    const std::size_t length = std::find(bytes, bytes + width, '\0') - bytes;
    return AnsiToCString(std::string_view(bytes, length));
}

void CopyFixedWidthBytes(const CString& text, char* bytes, std::size_t width)
{
    const std::u16string_view units = text.str();
    // Nearly every date, time and model name is ASCII, which the code page keeps byte for byte.
    if (std::ranges::all_of(units, [](char16_t unit) { return unit < 0x80; })) {
        for (std::size_t i = 0; i < std::min(units.size(), width); ++i)
            bytes[i] = static_cast<char>(units[i]);
        return;
    }
    // Every character takes at least one byte, a pair two units.
    std::size_t end = CharacterEnd(units, std::min(units.size(), 2 * width));
    std::string encoded = WideToMultiByte(units.substr(0, end), CP_ACP);
    // A character that does not fit whole is left out.
    while (encoded.size() > width) {
        end = CharacterEnd(units, end - 1);
        encoded = WideToMultiByte(units.substr(0, end), CP_ACP);
    }
    std::memcpy(bytes, encoded.data(), encoded.size());
}
