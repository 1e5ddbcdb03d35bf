/*
 * Turns a named model and a firmware version into a complete simulated instrument. A name is
 * looked up in one fixed table, and its type code then decides the length and content of the
 * test-setting block, while the measurement replies are made on demand from the model and the
 * instrument's state at that moment. The type code and firmware must stay together through all of
 * this, since both choose the layouts.
 */
#include "tests/support/SimModel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string_view>

#include "records/InstrumentType.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/DemoReading.h"

namespace {

// Models whose test settings carry the test type and the lamp's electrical values.
bool MultiMode(int typeCode)
{
    constexpr int kCodes[] = {10, 11, 23, 210, 211, 223, 310, 311};
    return std::find(std::begin(kCodes), std::end(kCodes), typeCode) != std::end(kCodes);
}

// Bytes of the test-setting block as the instrument reads it out.
std::size_t TestSettingLength(int typeCode, int firmware)
{
    if (MultiMode(typeCode)) {
        if (firmware >= 1220)
            return typeCode == 10 || typeCode == 110 || typeCode == 11 ? 47 : 59;
        return typeCode == 11 ? 47 : 39;
    }
    // 17 is also the size of the default block in SimInstrument, so these kinds get that block
    // unchanged.
    return typeCode == 25 ? 48 : 17;
}

void PutFloat(std::vector<uint8_t>& block, std::size_t at, float value) { std::memcpy(block.data() + at, &value, 4); }

// "UVIrradiance" as "UV Irradiance": a word starts at a capital after a small
// letter or a digit, or at the last capital of a run followed by a small letter.
std::string InWords(std::string_view name)
{
    std::string words;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(name[k]); };
        const bool upper = std::isupper(at(i)) != 0;
        const bool afterSmall = i > 0 && (std::islower(at(i - 1)) != 0 || std::isdigit(at(i - 1)) != 0);
        // A capital at the very end of a run starts no word, as no small letter follows it:
        // "PlantTM" gives "Plant TM". The check on i + 1 also keeps the look ahead inside the
        // name.
        const bool endsCapitals =
            i > 0 && std::isupper(at(i - 1)) != 0 && i + 1 < name.size() && std::islower(at(i + 1)) != 0;
        if (upper && (afterSmall || endsCapitals))
            words += ' ';
        words += name[i];
    }
    return words;
}

}  // namespace

const std::vector<SimModel>& SimModels()
{
    static const std::vector<SimModel> kModels = {
        {"VENK-470", 0},     {"VENK-470P", 1},    {"VENK-470S", 2},    {"VENK-470F", 3},   {"VENK-470C", 4},
        {"VENK-470L", 5},    {"VENK-470SF", 6},   {"VENK-470B", 7},    {"VENK-470UV", 8},  {"VENK-470BF", 9},
        {"VENK-470Z", 10},   {"VENK-470A", 11},   {"VENK-470I", 12},   {"VENK-470M", 23},  {"VENK-760", 25},
        {"VENK-470FA", 26},  {"KOLM-4816", 28},   {"VENK470IR", 29},   {"VENK470IRS", 30}, {"VENK470MY", 31},
        {"VENK-750", 400},   {"VENK-750T", 401},  {"KOLM-630", 600},   {"KOLM-630C", 601}, {"KOLM-630P", 602},
        {"KOLM-630UV", 603}, {"KOLM-630PR", 604}, {"KOLM-630IR", 605},
    };
    return kModels;
}

std::string DescribeSimModel(const SimModel& model)
{
    const InstrumentType type = GetInstrumentType(CString::FromUtf8(model.name));
    std::ostringstream line;
    // The width applies to the name alone. The longest name in the table has 10 characters, so at
    // least two spaces part it from the kind.
    line << std::left << std::setw(12) << model.name << InWords(KindName(KindOfType(type))) << " (type " << type << ")";
    return line.str();
}

const SimModel* FindSimModel(const std::string& name)
{
    // The match is exact, case included. The pointer leads into the static table, so it stays
    // valid and must not be freed.
    const std::vector<SimModel>& models = SimModels();
    const auto found = std::find_if(models.begin(), models.end(), [&](const SimModel& m) { return m.name == name; });
    return found == models.end() ? nullptr : &*found;
}

std::vector<uint8_t> SimTestSetting(const SimModel& model, int firmware)
{
    std::vector<uint8_t> block = SimInstrument{}.testSetting;
    // No length is below the default block's 17 bytes, so this only appends zeros and keeps the
    // limits set there.
    block.resize(TestSettingLength(model.typeCode, firmware), 0);
    if (MultiMode(model.typeCode)) {
        // Test type 0 (illuminance), then the lamp: power, voltage, current, power factor, distance.
        const std::size_t at = firmware >= 1220 ? 27 : 19;
        const float lamp[] = {80.2f, 230.1f, 0.352f, 0.98f, 0.5f};
        // Five floats take 20 bytes: from 27 they end at 47, from 19 at 39, which just fits the
        // shortest block of each firmware range. A sixth value would write past the end.
        for (std::size_t i = 0; i < std::size(lamp); ++i)
            PutFloat(block, at + 4 * i, lamp[i]);
    }
    return block;
}

SimInstrument SimulatedInstrument(const SimModel& model, uint16_t firmware)
{
    SimInstrument s;
    s.model = model.name;
    s.firmware = firmware;
    s.testSetting = SimTestSetting(model, firmware);
    s.testSettingLength = s.testSetting.size();
    // The counter lives in the function object, so each measurement gets the next sequence number,
    // and a copy of the instrument counts on by itself from there. Firmware and integration time
    // are read at each call, so later changes to them show in the replies.
    s.measurementSource = [model, sequence = 0](const SimInstrument& now) mutable {
        return DemoMeasurementBody(model, now.firmware, now.integrationUs, sequence++);
    };
    const DemoReading reading = MakeDemoReading(0);
    for (std::size_t i = 0; i < reading.flicker.size(); ++i) {
        const auto sample = static_cast<uint16_t>(reading.flicker[i]);
        // Low byte first: 0x1234 is stored as 34 12. The wave has 800 bytes, room for 400 samples.
        s.flickerWave[2 * i] = static_cast<uint8_t>(sample);
        s.flickerWave[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
    }
    return s;
}
