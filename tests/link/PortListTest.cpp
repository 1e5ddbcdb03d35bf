// The port list: serial devices present, then the ports named in KOLM_SERIAL_PORTS.

#include "link/MeterLink.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives EnumComPorts through two environment variables and checks the list it builds. They belong
// to the whole process, so TearDown removes both to keep one test's ports out of the next.
class PortList : public ::testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("KOLM_SERIAL_PORTS");
        unsetenv("KOLM_SERIAL_SCAN");
    }
    CMeterLink link;
};

TEST_F(PortList, ListedPortsInOrderWithoutRepeats)
{
    setenv("KOLM_SERIAL_SCAN", "0", 1);
    // The empty entry between the two colons is dropped, and the repeated path keeps its first
    // place.
    setenv("KOLM_SERIAL_PORTS", "/dev/pts/7::/tmp/sim-b:/dev/pts/7", 1);
    link.EnumComPorts();
    ASSERT_EQ(link.PortCount(), 2);
    EXPECT_EQ(link.Ports(), (std::vector<CString>{u"/dev/pts/7", u"/tmp/sim-b"}));
    EXPECT_TRUE(link.AnsweredPorts().empty());
}

TEST_F(PortList, NoPortsLeavesEmptyLists)
{
    setenv("KOLM_SERIAL_SCAN", "0", 1);
    setenv("KOLM_SERIAL_PORTS", "/tmp/sim-a", 1);
    link.EnumComPorts();
    // The list must hold a port first, or the second call could not show that it replaces the old
    // entries.
    ASSERT_EQ(link.PortCount(), 1);
    unsetenv("KOLM_SERIAL_PORTS");
    link.EnumComPorts();
    EXPECT_EQ(link.PortCount(), 0);
    EXPECT_TRUE(link.Ports().empty());
}

TEST_F(PortList, ListedPortsFollowThePresentDevicesInAStableOrder)
{
    setenv("KOLM_SERIAL_PORTS", "/tmp/sim-a", 1);
    link.EnumComPorts();
    // The scan is not switched off here, so the machine's own devices may come first and only the
    // last entry is known.
    ASSERT_GE(link.PortCount(), 1);
    EXPECT_EQ(link.Ports().back(), CString(u"/tmp/sim-a"));
    const std::vector<CString> first = link.Ports();
    link.EnumComPorts();
    EXPECT_EQ(link.Ports(), first);
    for (const CString& port : first)
        EXPECT_EQ(port.Left(1), CString(u"/"));
}

}  // namespace
