// Every model the simulator offers is one instrument: the name it identifies
// with, the model and type of its measurements as the program decodes them,
// and the type the program gives the name agree, at every firmware; its
// replies have the lengths the instrument's reply tables give, and carry the
// spectrum, the range and the integration time where the program reads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "link/MeterLink.h"
#include "records/DecodeMeasurement.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"
#include "tests/support/DemoReading.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/SimModel.h"

namespace {

// The reply's end position from the firmware version on (the end-position
// tables of the instrument's reply layouts).
using Lengths = std::vector<std::pair<int, size_t>>;

const std::map<std::string, Lengths> kReplyLengths = {
    {"VENK-470", {{1020, 2928}, {1210, 2932}, {1220, 3852}}},
    {"VENK-470I", {{1020, 2928}, {1210, 2932}, {1220, 3852}}},
    {"VENK-470L", {{1020, 2928}, {1210, 2932}, {1220, 3852}}},
    {"VENK-470C", {{1020, 2928}, {1220, 3848}}},
    {"VENK-470F", {{1020, 4552}, {1210, 4556}, {1220, 5476}}},
    {"VENK-470B", {{1020, 2948}, {1120, 2952}, {1203, 2960}, {1210, 2956}, {1220, 3876}}},
    {"VENK-470BF", {{1020, 4556}, {1120, 4560}, {1210, 4556}, {1220, 5484}}},
    {"VENK-470UV", {{1020, 2964}, {1210, 2968}, {1220, 3888}}},
    {"VENK-470P", {{1020, 2960}, {1120, 2984}, {1203, 2992}, {1210, 3012}, {1220, 3932}}},
    {"VENK-470S", {{1020, 2968}, {1120, 2992}, {1210, 3024}, {1220, 3944}}},
    {"VENK-470SF", {{1020, 4596}, {1120, 4624}, {1210, 4648}, {1220, 5576}}},
    {"VENK-470Z", {{1020, 2944}, {1210, 2948}, {1220, 3868}}},
    {"VENK-470A", {{1020, 2944}, {1210, 2948}, {1220, 3868}}},
    {"VENK-470M", {{1020, 4640}, {1210, 4672}, {1220, 5592}}},
    {"VENK-470FA", {{1020, 4580}, {1210, 4584}, {1220, 5504}}},
    {"VENK-760", {{1020, 2836}, {1220, 3756}, {1223, 3972}}},
    {"VENK-750", {{1020, 2832}, {1220, 3752}}},
    {"VENK-750T", {{1020, 2860}, {1220, 3780}}},
    {"KOLM-4816", {{1020, 2992}, {1210, 2996}, {1220, 3916}}},
    {"VENK470IR", {{1020, 2804}, {1220, 3724}}},
    {"VENK470IRS", {{1020, 2788}, {1220, 3708}}},
    {"VENK470MY", {{1020, 4620}, {1210, 4624}, {1220, 5544}}},
    {"KOLM-630", {{1020, 2912}}},
    {"KOLM-630C", {{1020, 2960}}},
    {"KOLM-630P", {{1020, 2996}}},
    {"KOLM-630UV", {{1020, 2836}}},
    {"KOLM-630PR", {{1020, 3072}}},
    {"KOLM-630IR", {{1020, 2812}}},
};

size_t ExpectedLength(const Lengths& steps, int firmware)
{
    size_t length = 0;
    for (const auto& [from, bytes] : steps)
        if (firmware >= from)
            length = bytes;
    return length;
}

// Every firmware generation of the reply layouts.
constexpr int kFirmwares[] = {1100, 1150, 1202, 1205, 1215, 1219, 1220, 1222, 1223, 1300};

TEST(SimulatorModels, EachModelIsOneInstrumentAtEveryFirmware)
{
    ASSERT_EQ(SimModels().size(), kReplyLengths.size());
    const DemoReading demo = MakeDemoReading(0);
    for (const SimModel& model : SimModels()) {
        SCOPED_TRACE(model.name);
        ASSERT_EQ(kReplyLengths.count(model.name), 1u);
        EXPECT_EQ(GetInstrumentType(CString::FromUtf8(model.name)), model.typeCode);
        for (const int firmware : kFirmwares) {
            SCOPED_TRACE(firmware);
            const SimInstrument s = SimulatedInstrument(model, static_cast<uint16_t>(firmware));
            EXPECT_EQ(s.model, model.name);
            const std::vector<uint8_t> body = s.measurementSource(s);
            EXPECT_EQ(body.size(), ExpectedLength(kReplyLengths.at(model.name), firmware));

            CSpectDataInfo r;
            ASSERT_TRUE(DecodeMeasurement(body, r));
            EXPECT_EQ(r.SysType, CString::FromUtf8(model.name));
            EXPECT_EQ(r.TypeCode, model.typeCode);
            EXPECT_EQ(r.Ver, firmware);
            EXPECT_EQ(r.WaveStart, 380);
            EXPECT_EQ(r.WaveEnd, 780);
            EXPECT_FLOAT_EQ(r.IntegTime, 100.0f) << "the instrument's 100 ms in the unit the type sends";
            // The demo LED peaks at 450 nm; the transmittance meter sends its sample's curve.
            const float* spectrum = r.Spect1nmData;
            const auto peak = std::max_element(spectrum, spectrum + 401) - spectrum;
            EXPECT_EQ(peak, model.typeCode == 401 ? 140 : 70);
            // Old firmware sends irradiances in tenths, which the program scales back.
            for (const auto& [value, shown] :
                 {std::pair{r.Ee, demo[DemoQuantity::Ee]}, std::pair{r.PAR, demo[DemoQuantity::PAR]},
                  std::pair{r.Ep, demo[DemoQuantity::Ep]}, std::pair{r.Er, demo[DemoQuantity::Er]}})
                if (value != 0.0f) {
                    EXPECT_NEAR(value, shown, 1e-4 * shown);
                }
        }
    }
}

// The test settings a model reads out have the length the program reads for
// that model and firmware, over both protocols, and give back the range and
// the count the instrument holds.
TEST(SimulatorModels, TestSettingsReadWholeForEveryModel)
{
    const struct Restore {
        ConnectedInstrument saved = TheConnectedInstrument();
        ~Restore() { SetConnectedInstrument(saved); }
    } restore;
    for (const bool framed : {false, true}) {
        for (const SimModel& model : SimModels()) {
            for (const int firmware : {1205, 1220}) {
                SCOPED_TRACE(model.name + " " + std::to_string(firmware) + (framed ? " framed" : " legacy"));
                InstrumentSimulator sim(SimulatedInstrument(model, static_cast<uint16_t>(firmware)));
                CMeterLink link;
                link.SetPortName(CString::FromUtf8(sim.Path()));
                link.SetReadTimeoutSlack(400);  // a simulator on a loaded machine may answer late
                link.SetPeerBusyCheck([&sim] { return sim.Busy(); });
                link.SetFramed(framed ? 1 : 0);
                SetConnectedInstrument(
                    ConnectedInstrument::Identified(GetInstrumentType(CString::FromUtf8(model.name)), firmware));
                TestSetting setting;
                setting.startWavelength = 0;
                ASSERT_EQ(link.ReadTestSetting(setting), 0);
                EXPECT_EQ(setting.startWavelength, 380);
                EXPECT_EQ(setting.endWavelength, 780);
                EXPECT_EQ(setting.averageCount, 1);
            }
        }
    }
}

// The model list says what each model is: its kind, as the model catalogue
// groups its type, and the type code, so that a newcomer finds the
// transmittance, UV, flicker and plant instruments without trying them.
TEST(SimulatorModels, TheListNamesEachModelsKind)
{
    const std::map<std::string, std::string> lines = {
        {"VENK-470", "VENK-470    Illuminance (type 0)"},
        {"VENK-470P", "VENK-470P   Plant Lighting (type 1)"},
        {"VENK-470F", "VENK-470F   Flicker (type 3)"},
        {"VENK-470UV", "VENK-470UV  UV Irradiance (type 8)"},
        {"VENK-470BF", "VENK-470BF  Blue Light Hazard Flicker (type 9)"},
        {"VENK-760", "VENK-760    Transmittance Reflectance (type 25)"},
        {"VENK470IRS", "VENK470IRS  Infrared Custom Band (type 30)"},
        {"VENK-750T", "VENK-750T   Transmittance Colour (type 401)"},
        {"KOLM-630C", "KOLM-630C   C Lux Flicker (type 601)"},
        {"KOLM-630UV", "KOLM-630UV  UV Energy (type 603)"},
    };
    std::map<std::string, std::string> kinds;  // kind words -> model
    for (const SimModel& model : SimModels()) {
        SCOPED_TRACE(model.name);
        const std::string line = DescribeSimModel(model);
        if (lines.count(model.name) == 1) {
            EXPECT_EQ(line, lines.at(model.name));
        }
        const std::string suffix = " (type " + std::to_string(model.typeCode) + ")";
        ASSERT_EQ(line.rfind(model.name + " ", 0), 0u) << line;
        ASSERT_TRUE(line.ends_with(suffix)) << line;
        const std::string kind = line.substr(12, line.size() - 12 - suffix.size());
        EXPECT_NE(kind.find_first_not_of(' '), std::string::npos) << line;
        EXPECT_TRUE(kinds.emplace(kind, model.name).second) << "a second model of the kind " << kind;
    }
    EXPECT_EQ(kinds.size(), SimModels().size());
}

}  // namespace
