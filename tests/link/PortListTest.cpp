// The port list: serial devices present, then the ports named in KOLM_SERIAL_PORTS.

#include "link/MeterLink.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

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
    setenv("KOLM_SERIAL_PORTS", "/dev/pts/7::/tmp/sim-b:/dev/pts/7", 1);
    link.m_answeredPorts.push_back(u"COM3");
    link.EnumComPorts();
    ASSERT_EQ(link.m_portCount, 2);
    EXPECT_EQ(link.m_ports, (std::vector<CString>{u"/dev/pts/7", u"/tmp/sim-b"}));
    EXPECT_TRUE(link.m_answeredPorts.empty());
}

TEST_F(PortList, NoPortsLeavesEmptyLists)
{
    setenv("KOLM_SERIAL_SCAN", "0", 1);
    link.m_ports.push_back(u"COM1");
    link.m_portCount = 1;
    link.EnumComPorts();
    EXPECT_EQ(link.m_portCount, 0);
    EXPECT_TRUE(link.m_ports.empty());
}

TEST_F(PortList, ListedPortsFollowThePresentDevicesInAStableOrder)
{
    setenv("KOLM_SERIAL_PORTS", "/tmp/sim-a", 1);
    link.EnumComPorts();
    ASSERT_GE(link.m_portCount, 1);
    EXPECT_EQ(link.m_ports.back(), CString(u"/tmp/sim-a"));
    const std::vector<CString> first = link.m_ports;
    link.EnumComPorts();
    EXPECT_EQ(link.m_ports, first);
    for (const CString& port : first)
        EXPECT_EQ(port.Left(1), CString(u"/"));
}

}  // namespace
