/*
 * Compares settings with limits and words a message for the first one that fails; an empty
 * optional means that all passed. The field check walks a table of member pointers, so the table's
 * order decides which message wins when several fields are wrong.
 */
#include "dialogs/SystemSettingRules.h"

#include "platform/Format.h"

namespace {

struct FieldRange {
    int TestSetting::*field;
    int low;
    int high;
    const char16_t* english;
    const char16_t* chinese;
};

// Both limits are inclusive: an average count of 255 passes and 256 is refused. A new field needs
// only a row here.
constexpr FieldRange kRanges[] = {
    {&TestSetting::maxAutoIntegrationMs, 1, 65535, u"Max Auto Integral Time", u"自动积分时间上限"},
    {&TestSetting::averageCount, 1, 255, u"Average times", u"光谱平均次数"},
    {&TestSetting::opticalSignalType, 0, 255, u"Optical Signal Type", u"光信号类型"},
    {&TestSetting::startWavelength, 0, 65535, u"Wavelength Range", u"波长测量范围"},
    {&TestSetting::endWavelength, 0, 65535, u"Wavelength Range", u"波长测量范围"},
    {&TestSetting::testType, 0, 255, u"Test Type", u"测量类型"},
};

}  // namespace

std::optional<CString> TestSettingOutOfRange(const TestSetting& setting, bool english)
{
    for (const FieldRange& r : kRanges) {
        const int value = setting.*r.field;
        if (value < r.low || value > r.high)
            return english ? FormatText(u"%s must lie between %d and %d.", r.english, r.low, r.high)
                           : FormatText(u"%s须在%d到%d之间。", r.chinese, r.low, r.high);
    }
    return std::nullopt;
}

std::optional<CString> WavelengthRangeError(const TestSetting& setting, float waveMin, float waveMax)
{
    // Equal values pass: with a minimum of 380 a start of 380 is accepted and 379 is not.
    if (waveMin > static_cast<float>(setting.startWavelength))
        return FormatText(u"Start of wavelength should not less than %.0fnm!", waveMin);
    if (waveMax < static_cast<float>(setting.endWavelength))
        return FormatText(u"End of wavelength should not more than %.0fnm!", waveMax);
    return std::nullopt;
}
