// Every model the bundled simulator offers, tested twice in a row as an
// operator would: both tests are stored with the model's own name and type,
// and no question about the tests of another instrument comes.

#include <string>

#include "tests/control/TestControlFixture.h"
#include "tests/support/SimModel.h"

namespace {

class SimulatorModelTests : public TestControlEndToEnd, public ::testing::WithParamInterface<std::string> {
protected:
    SimulatorModelTests() : TestControlEndToEnd(SimulatedInstrument(*FindSimModel(GetParam()), 1220)) {}
};

TEST_P(SimulatorModelTests, TwoTestsInARowAskNoQuestion)
{
    const SimModel& model = *FindSimModel(GetParam());
    Connect();
    for (size_t n = 1; n <= 2; ++n) {
        RunToListening([&] { control->OnSingleTest(); });
        ASSERT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() == n; }));
    }
    EXPECT_EQ(0, boxes.Count()) << boxes.Texts().front().ToUtf8();
    for (const CSpectDataInfo& r : ui.Read([](const RecordingUi& u) { return u.appended; })) {
        EXPECT_EQ(model.name, r.SysType.ToUtf8());
        EXPECT_EQ(model.typeCode, r.TypeCode);
    }
    EXPECT_EQ(2u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
}

std::vector<std::string> ModelNames()
{
    std::vector<std::string> names;
    for (const SimModel& m : SimModels())
        names.push_back(m.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Models, SimulatorModelTests, ::testing::ValuesIn(ModelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

}  // namespace
