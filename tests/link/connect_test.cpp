// Finding and identifying the instrument across ports, addresses and protocols.

#include "records/RecordGlobals.h"
#include "tests/link/LinkFixture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Connects a link to a simulator through a port list kept in the environment. The environment and
// the instrument globals belong to the whole process, so the constructor saves the globals and the
// destructor restores them and removes the variables; otherwise one test's instrument would leak
// into the next.
class Connect : public LinkFixture {
protected:
    Connect()
    {
        setenv("KOLM_SERIAL_SCAN", "0", 1);
        ListPorts({sim.Path()});
        saved = {g_instrumentType, g_transmittanceOption, g_reflectanceOption, g_sampleModeOption, g_firmwareVersion};
    }
    ~Connect() override
    {
        unsetenv("KOLM_SERIAL_SCAN");
        unsetenv("KOLM_SERIAL_PORTS");
        g_instrumentType = saved[0];
        g_transmittanceOption = saved[1];
        g_reflectanceOption = saved[2];
        g_sampleModeOption = saved[3];
        g_firmwareVersion = saved[4];
    }
    // Joins the paths with colons, so "a" and "b" become "a:b". An empty vector sets the variable
    // to an empty string rather than removing it.
    static void ListPorts(const std::vector<std::string>& paths)
    {
        std::string list;
        for (const auto& p : paths)
            list += (list.empty() ? "" : ":") + p;
        setenv("KOLM_SERIAL_PORTS", list.c_str(), 1);
    }

    // Holds type, transmittance, reflectance, sample mode and firmware version in that order; the
    // destructor restores them by index, so both places must change together.
    std::array<int, 5> saved{};
    CString model;
    DWORD serial = 0;
};

TEST_F(Connect, LegacyIdentifyAtTheUsualAddress)
{
    const struct {
        const char* model;
        int type;
        int multiMode;
    } cases[] = {
        {"VENK-470", 0, 0},
        {"VENK-470MU", 23, 1},  // ten characters, no terminating zero
        {"VENK-180Z", 110, 0},
        {"RDX-9000A", 211, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        sim.Configure([&](SimInstrument& s) {
            s.model = c.model;
            // Four different bytes, so a reply decoded in the wrong byte order would give another
            // number.
            s.serial = 0x01020304;
        });
        sim.ClearRequests();
        // Set again in each round, because the previous connect left the simulator's path here and
        // the check below would pass without any search.
        link.m_portName = u"COM1";
        ASSERT_EQ(link.ConnectMeter(model, serial), 0);
        EXPECT_EQ(model, CString::FromUtf8(c.model));
        EXPECT_EQ(serial, 0x01020304u);
        EXPECT_EQ(link.m_portName, CString::FromUtf8(sim.Path()));
        EXPECT_EQ(link.m_address, 0x8C);
        EXPECT_EQ(link.m_framed, 0);
        EXPECT_EQ(link.m_fallbackAddress, 0);
        EXPECT_EQ(link.m_multiModeModel, c.multiMode);
        EXPECT_EQ(link.m_type25Model, 0);
        EXPECT_EQ(g_instrumentType, c.type);
        EXPECT_EQ(link.m_answeredPorts, std::vector<CString>{CString::FromUtf8(sim.Path())});
        // The whole exchange is one request: address 0x8C, then command 0x00. A repeat or a try at
        // the second address would fail here.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x8C, 0x00}}));
    }
}

TEST_F(Connect, FallsBackToTheSecondAddress)
{
    sim.Configure([](SimInstrument& s) { s.address = 0x25; });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    // The usual address gets two tries before 0x25 gets its first.
    EXPECT_EQ(Sent(3), (std::vector<Bytes>{{0x8C, 0x00}, {0x8C, 0x00}, {0x25, 0x00}}));
    EXPECT_EQ(link.m_address, 0x25);
    EXPECT_EQ(link.m_fallbackAddress, 1);
    EXPECT_EQ(link.m_framed, 0);

    // Later commands go to the fallback address.
    int ready = 0, trigger = 0;
    // Drops the identify requests, so that LastSent can only see the command that follows.
    sim.ClearRequests();
    EXPECT_EQ(link.ReadTestState(ready, trigger), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x25, 0x03}));
}

TEST_F(Connect, FramedIdentifyComesFirstWhenTheLinkIsFramed)
{
    link.m_framed = 1;
    link.m_portName = CString::FromUtf8(sim.Path());
    sim.Configure([](SimInstrument& s) {
        s.model = "VENK-470S";
        s.serial = 77;
    });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    // A single framed request and no legacy one: an answer on the link's own port ends the search.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFC, 0x00, 0x00, 0xFA, 0xFA}}));
    EXPECT_EQ(model, CString(u"VENK-470S"));
    EXPECT_EQ(serial, 77u);
    EXPECT_EQ(link.m_framed, 1);
}

TEST_F(Connect, FramedIdentifyMovesToThePortThatAnswers)
{
    link.m_framed = 1;
    link.m_portName = u"/dev/no-such-serial-port";
    // ProbeFramed is called directly here instead of through ConnectMeter, so the test lists the
    // ports itself first.
    link.EnumComPorts();
    ASSERT_EQ(link.ProbeFramed(model, serial), 0);
    EXPECT_EQ(link.m_portName, CString::FromUtf8(sim.Path()));
    EXPECT_EQ(model, CString(u"VENK-470"));
    // Unlike the legacy search, which records the port that answered, the framed probe leaves this
    // list empty.
    EXPECT_TRUE(link.m_answeredPorts.empty());
}

TEST_F(Connect, InstrumentOnTheSecondOfThreePorts)
{
    InstrumentSimulator silent({.speaksLegacy = false, .speaksFramed = false});
    InstrumentSimulator third;
    ListPorts({silent.Path(), sim.Path(), third.Path()});
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    EXPECT_EQ(link.m_portName, CString::FromUtf8(sim.Path()));
    // The silent port gets just one request before the search moves on, so the second try at 0x8C
    // does not hold up the next port. The third port is never asked, because the search stops at
    // the first answer.
    EXPECT_EQ(silent.Requests().size(), 1u);
    EXPECT_TRUE(third.Requests().empty());
}

TEST_F(Connect, NothingAnswers)
{
    ListPorts({});
    model = u"before";
    EXPECT_EQ(link.ConnectMeter(model, serial), -1);
    // The address of the last attempt stays set after a failure.
    EXPECT_EQ(link.m_address, 0x25);
    EXPECT_EQ(model, CString(u"before"));
    EXPECT_TRUE(sim.Requests().empty());

    // A framed link tries its own port first, then ends up on the legacy protocol.
    link.m_framed = 1;
    link.m_portName = u"/dev/no-such-serial-port";
    EXPECT_EQ(link.ConnectMeter(model, serial), -1);
    // Here the model is overwritten although the call fails, while the legacy failure above left
    // it alone. Callers must look at the return value before using the model.
    EXPECT_EQ(model, CString(u"VENK-180W"));
    EXPECT_EQ(link.m_framed, 0);
}

TEST_F(Connect, TypeTwentyFiveOptionsFollowTheInstrument)
{
    g_firmwareVersion = 1220;
    g_transmittanceOption = 0;
    g_reflectanceOption = 0;
    g_sampleModeOption = 0;
    Bytes settings(48, 0);
    // With bytes 43 and 47 set in the reply, the options must become transmittance 1, reflectance
    // 0 and sample mode 1. All three start at 0, so two of them change.
    settings[43] = 1;
    settings[47] = 1;
    sim.Configure([&](SimInstrument& s) {
        s.model = "VENK-760";
        s.testSetting = settings;
    });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    EXPECT_EQ(link.m_type25Model, 1);
    EXPECT_EQ(link.m_type25OptionsChanged, 1);
    EXPECT_EQ(g_transmittanceOption, 1);
    EXPECT_EQ(g_reflectanceOption, 0);
    EXPECT_EQ(g_sampleModeOption, 1);
    EXPECT_EQ(LastSent(), (Bytes{0x8C, 0x2A}));

    // The same options again change nothing.
    link.m_type25OptionsChanged = 0;
    // The globals already match the reply from the first connect, so the change flag, cleared by
    // the test, must stay 0.
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    EXPECT_EQ(link.m_type25OptionsChanged, 0);
}

TEST_F(Connect, FramedIdentifyTakesTheModelFlagsAsTheLegacyOneDoes)
{
    g_firmwareVersion = 1220;
    g_transmittanceOption = 0;
    g_reflectanceOption = 0;
    g_sampleModeOption = 0;
    Bytes settings(48, 0);
    settings[47] = 1;
    link.m_framed = 1;
    link.m_portName = CString::FromUtf8(sim.Path());
    sim.Configure([&](SimInstrument& s) {
        s.model = "VENK-760";
        // With the legacy protocol off, only framed exchanges can identify the instrument and read
        // its settings.
        s.speaksLegacy = false;
        s.testSetting = settings;
    });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    EXPECT_EQ(link.m_framed, 1);
    EXPECT_EQ(link.m_type25Model, 1);
    EXPECT_EQ(link.m_multiModeModel, 0);
    EXPECT_EQ(link.m_type25OptionsChanged, 1);
    EXPECT_EQ(g_sampleModeOption, 1);
    const std::vector<SimRequest> requests = sim.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests.back().framed);
    EXPECT_EQ(requests.back().command, 0x2A);

    // The same link now meets another kind of model. Both flags must be worked out afresh: the
    // type-25 flag has to be cleared, not just the multi-mode one set.
    sim.Configure([](SimInstrument& s) { s.model = "VENK-470MU"; });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    EXPECT_EQ(link.m_type25Model, 0);
    EXPECT_EQ(link.m_multiModeModel, 1);
}

TEST_F(Connect, FailedSettingsReadLeavesTheOptionsAlone)
{
    // The options start at 1 and the short reply holds only zeros, so using any of it would show
    // as a 0. Connecting still succeeds, since only the settings read failed.
    g_transmittanceOption = 1;
    g_reflectanceOption = 1;
    g_sampleModeOption = 1;
    sim.Configure([](SimInstrument& s) {
        s.model = "VENK-760";
        s.testSetting = Bytes(10, 0);  // shorter than the 48 bytes a type-25 model sends
    });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    EXPECT_EQ(link.m_type25Model, 1);
    EXPECT_EQ(link.m_type25OptionsChanged, 0);
    EXPECT_EQ(g_transmittanceOption, 1);
    EXPECT_EQ(g_reflectanceOption, 1);
    EXPECT_EQ(g_sampleModeOption, 1);
}

}  // namespace
