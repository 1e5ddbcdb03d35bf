// Finding and identifying the instrument across ports, addresses and
// protocols, and the connected instrument the connection makes of it.

#include "tests/link/LinkFixture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Fixture for the connection tests. Port discovery is steered through environment variables, so
// each test starts with the simulator's port as the one listed and may list others before
// connecting.
class Connect : public LinkFixture {
protected:
    Connect()
    {
        setenv("KOLM_SERIAL_SCAN", "0", 1);
        ListPorts({sim.Path()});
    }
    ~Connect() override
    {
        // The environment belongs to the whole process, so without this a later test could be
        // pointed at the port of a simulator that is gone.
        unsetenv("KOLM_SERIAL_SCAN");
        unsetenv("KOLM_SERIAL_PORTS");
    }
    // Replaces the whole list. Paths are joined with colons, so {"a", "b"} becomes "a:b", and an
    // empty vector leaves the variable set to an empty string rather than removing it.
    static void ListPorts(const std::vector<std::string>& paths)
    {
        std::string list;
        for (const auto& p : paths)
            list += (list.empty() ? "" : ":") + p;
        setenv("KOLM_SERIAL_PORTS", list.c_str(), 1);
    }

    // Output arguments of the identification calls, compared afterwards with what the simulator
    // was configured to report.
    CString model;
    DWORD serial = 0;
};

TEST_F(Connect, LegacyIdentifyAtTheUsualAddress)
{
    const char* const models[] = {"VENK-470", "VENK-470MU" /* ten characters, no terminating zero */, "VENK-180Z",
                                  "RDX-9000A"};
    // An identification says who answered; only the connection thread makes
    // it the connected instrument.
    const ConnectedInstrument before = TheConnectedInstrument();
    for (const char* name : models) {
        SCOPED_TRACE(name);
        sim.Configure([&](SimInstrument& s) {
            s.model = name;
            // Four different bytes, so a wrong byte order would show: reversed, they would read
            // 0x04030201.
            s.serial = 0x01020304;
        });
        sim.ClearRequests();
        // A successful connect leaves the answering port as the port name, so it is set back to
        // another name for each model; otherwise later rounds would start on the right port.
        link.SetPortName(u"COM1");
        ASSERT_EQ(link.ConnectMeter(model, serial), 0);
        EXPECT_EQ(model, CString::FromUtf8(name));
        EXPECT_EQ(serial, 0x01020304u);
        EXPECT_EQ(link.PortName(), CString::FromUtf8(sim.Path()));
        EXPECT_EQ(link.Address(), 0x8C);
        EXPECT_EQ(link.Framed(), 0);
        EXPECT_EQ(link.FallbackAddress(), 0);
        EXPECT_EQ(TheConnectedInstrument(), before);
        // Still one entry after several rounds: the list does not grow from one connect to the
        // next.
        EXPECT_EQ(link.AnsweredPorts(), std::vector<CString>{CString::FromUtf8(sim.Path())});
        // One request in all, address then command. A retry or a framed attempt would add an entry
        // and fail here.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0x8C, 0x00}}));
    }
}

TEST_F(Connect, FallsBackToTheSecondAddress)
{
    sim.Configure([](SimInstrument& s) { s.address = 0x25; });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    // The usual address is tried twice before the second one, so this fixes the number of tries as
    // well as their order.
    EXPECT_EQ(Sent(3), (std::vector<Bytes>{{0x8C, 0x00}, {0x8C, 0x00}, {0x25, 0x00}}));
    EXPECT_EQ(link.Address(), 0x25);
    // This is a flag, not the address itself, which Address() gives.
    EXPECT_EQ(link.FallbackAddress(), 1);
    EXPECT_EQ(link.Framed(), 0);

    // Later commands go to the fallback address.
    int ready = 0, trigger = 0;
    sim.ClearRequests();
    EXPECT_EQ(link.ReadTestState(ready, trigger), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x25, 0x03}));
}

TEST_F(Connect, FramedIdentifyComesFirstWhenTheLinkIsFramed)
{
    link.SetFramed(1);
    link.SetPortName(CString::FromUtf8(sim.Path()));
    sim.Configure([](SimInstrument& s) {
        s.model = "VENK-470S";
        s.serial = 77;
    });
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    // The framed request is the only one sent; no legacy {0x8C, 0x00} goes out before or after it.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFC, 0x00, 0x00, 0xFA, 0xFA}}));
    EXPECT_EQ(model, CString(u"VENK-470S"));
    EXPECT_EQ(serial, 77u);
    EXPECT_EQ(link.Framed(), 1);
}

TEST_F(Connect, FramedIdentifyMovesToThePortThatAnswers)
{
    link.SetFramed(1);
    link.SetPortName(u"/dev/no-such-serial-port");
    // ProbeFramed is called directly here, without ConnectMeter, so the test lists the ports
    // itself first.
    link.EnumComPorts();
    ASSERT_EQ(link.ProbeFramed(model, serial), 0);
    EXPECT_EQ(link.PortName(), CString::FromUtf8(sim.Path()));
    EXPECT_EQ(model, CString(u"VENK-470"));
    // Unlike the legacy identification, a framed answer adds nothing to the answered ports.
    EXPECT_TRUE(link.AnsweredPorts().empty());
}

TEST_F(Connect, InstrumentOnTheSecondOfThreePorts)
{
    // This port exists and records requests but answers neither protocol, unlike a port name that
    // cannot be opened.
    InstrumentSimulator silent({.speaksLegacy = false, .speaksFramed = false});
    InstrumentSimulator third;
    ListPorts({silent.Path(), sim.Path(), third.Path()});
    ASSERT_EQ(link.ConnectMeter(model, serial), 0);
    EXPECT_EQ(link.PortName(), CString::FromUtf8(sim.Path()));
    // One unanswered request is enough to move on to the next port.
    EXPECT_EQ(silent.Requests().size(), 1u);
    // The search stops at the first answer, so the third port, which would also answer, is never
    // asked.
    EXPECT_TRUE(third.Requests().empty());
}

TEST_F(Connect, NothingAnswers)
{
    // The simulator keeps running but is no longer listed, so the empty request list below shows
    // that unlisted ports are left alone.
    ListPorts({});
    link.SetPortName(u"/dev/no-such-serial-port");
    model = u"before";
    EXPECT_EQ(link.ConnectMeter(model, serial), -1);
    EXPECT_TRUE(sim.Requests().empty());
    // A failed attempt leaves protocol and address as they were.
    EXPECT_EQ(link.Framed(), 0);
    EXPECT_EQ(link.Address(), 0x8C);
    EXPECT_EQ(link.FallbackAddress(), 0);

    // Repeated with the other protocol setting: a failure that reset the link to a fixed protocol
    // would pass one half and fail the other.
    link.SetFramed(1);
    EXPECT_EQ(link.ConnectMeter(model, serial), -1);
    EXPECT_EQ(link.Framed(), 1);
    EXPECT_EQ(link.Address(), 0x8C);
}

// Each attempt tries the protocol that answered last first, then the other,
// so an instrument silent for a while is found again whichever it speaks.
TEST_F(Connect, SilenceThenAnswerOnEitherProtocol)
{
    const struct {
        const char* what;
        int framedFirst;
        bool speaksLegacy;
        bool speaksFramed;
    } cases[] = {
        {"framed link, framed instrument", 1, false, true},
        {"legacy link, framed instrument", 0, false, true},
        {"framed link, legacy instrument", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because a successful connect leaves the link on the protocol
        // that answered.
        link.SetFramed(c.framedFirst);
        link.SetPortName(CString::FromUtf8(sim.Path()));
        sim.Configure([&](SimInstrument& s) {
            s.speaksLegacy = c.speaksLegacy;
            s.speaksFramed = c.speaksFramed;
        });
        // Keeps the simulator silent for the whole attempt, however many requests it makes, until
        // the faults are cleared below.
        sim.SetFaults({.silentRequests = -1});
        EXPECT_EQ(link.ConnectMeter(model, serial), -1);
        EXPECT_EQ(link.Framed(), c.framedFirst) << "only a protocol that answered is kept";

        sim.SetFaults({});
        // Drops what the silent attempt sent, so that front() below is the first request of the
        // second attempt.
        sim.ClearRequests();
        ASSERT_EQ(link.ConnectMeter(model, serial), 0);
        // The link follows the instrument: the second case goes from 0 to 1, the third from 1 to
        // 0.
        EXPECT_EQ(link.Framed(), c.speaksFramed ? 1 : 0);
        ASSERT_FALSE(sim.Requests().empty());
        EXPECT_EQ(sim.Requests().front().framed, c.framedFirst == 1);
    }
}

TEST_F(Connect, FailedIdentificationChangesNoConnectedInstrument)
{
    sim.Configure([](SimInstrument& s) { s.model = "VENK-470MU"; });
    SetConnectedInstrument(ConnectedInstrument::Identified(23, 1220));
    const ConnectedInstrument before = TheConnectedInstrument();
    ListPorts({});
    link.SetPortName(u"/dev/no-such-serial-port");
    // The name of a type-25 model, while the connected instrument is type 23. If the failed
    // attempt used this leftover text, the two model checks below would change.
    model = u"VENK-760";
    EXPECT_EQ(link.ConnectMeter(model, serial), -1);
    EXPECT_EQ(TheConnectedInstrument(), before);
    EXPECT_EQ(link.MultiModeModel(), 1);
    EXPECT_EQ(link.Type25Model(), 0);
    EXPECT_TRUE(link.AnsweredPorts().empty());
}

TEST_F(Connect, AdoptedInstrumentAndItsTypeTwentyFiveOptions)
{
    // Byte 43 carries the transmittance option and byte 47 the sample mode; the reflectance option
    // stays 0 because its setting is left at zero.
    Bytes settings(48, 0);
    settings[43] = 1;
    settings[47] = 1;
    sim.Configure([&](SimInstrument& s) {
        s.model = "VENK-760";
        s.testSetting = settings;
    });
    link.AdoptInstrument(25, 1220);
    EXPECT_EQ(TheConnectedInstrument(), (ConnectedInstrument{.connected = true,
                                                             .typeCode = 25,
                                                             .firmwareVersion = 1220,
                                                             .pointCount = 901,
                                                             .transmittanceOption = 1,
                                                             .reflectanceOption = 0,
                                                             .sampleModeOption = 1}));
    EXPECT_EQ(link.Type25Model(), 1);
    EXPECT_EQ(link.MultiModeModel(), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x8C, 0x2A}));

    link.DropInstrument();
    EXPECT_EQ(TheConnectedInstrument(), ConnectedInstrument{});
    EXPECT_EQ(link.Type25Model(), 0);

    // Framed, the settings come the framed way.
    link.SetFramed(1);
    // Only transmittance is switched off. A sample mode still at 1 after the drop shows that the
    // settings were read again, which a zero alone would not prove.
    settings[43] = 0;
    sim.Configure([&](SimInstrument& s) { s.testSetting = settings; });
    sim.ClearRequests();
    link.AdoptInstrument(25, 1220);
    EXPECT_EQ(TheConnectedInstrument().transmittanceOption, 0);
    EXPECT_EQ(TheConnectedInstrument().sampleModeOption, 1);
    ASSERT_FALSE(sim.Requests().empty());
    EXPECT_TRUE(sim.Requests().back().framed);
    EXPECT_EQ(sim.Requests().back().command, 0x2A);

    // Other models read no settings here.
    sim.ClearRequests();
    // Adopted straight over the type-25 instrument, without a drop in between, so its type must be
    // replaced and not kept.
    link.AdoptInstrument(23, 1220);
    EXPECT_EQ(link.MultiModeModel(), 1);
    EXPECT_EQ(link.Type25Model(), 0);
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(Connect, UnreadSettingsLeaveTheOptionsOff)
{
    // Ten bytes end before offsets 43 and 47, where options are read. The second case has every
    // byte at 1, so any option taken from it would show.
    const struct {
        const char* what;
        Bytes settings;
        int firmware;
    } cases[] = {
        {"settings shorter than a type-25 model sends", Bytes(10, 0), 1220},
        {"firmware unknown", Bytes(48, 1), ConnectedInstrument::kUnknownFirmware},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.Configure([&](SimInstrument& s) {
            s.model = "VENK-760";
            s.testSetting = c.settings;
        });
        link.AdoptInstrument(25, c.firmware);
        const ConnectedInstrument instrument = TheConnectedInstrument();
        // The type is kept even when the options cannot be read.
        EXPECT_TRUE(instrument.Type25Model());
        EXPECT_EQ(instrument.firmwareVersion, c.firmware);
        EXPECT_EQ(instrument.transmittanceOption + instrument.reflectanceOption + instrument.sampleModeOption, 0);
    }
}

}  // namespace
