/*
 * Finds the serial ports the instrument may be on and keeps the link's port name, port lists and
 * read settings. EnumComPorts rebuilds the list that the identification probes then walk, and
 * SetAnsweredPort records where a legacy probe succeeded. Two locks divide the state: m_mutex
 * covers the port handle, m_stateMutex the name and lists. Where both are needed, m_mutex is taken
 * first; the opposite order could deadlock.
 */
#include "link/MeterLink.h"

#include "records/RecordGlobals.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Natural order, so that ttyS2 comes before ttyS10.
bool NaturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Leading zeros do not count; for a run of zeros alone the min turns npos into the
            // run's length, which leaves an empty string that sorts lowest.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // Without leading zeros the longer run is the larger number, and equal lengths compare
            // as text. No integer conversion takes place, so long runs cannot overflow.
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            // Equal numbers may differ in length, as 01 and 1 do, so each index moves to the end
            // of its own run.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // A name that is a prefix of the other sorts first; two equal names give false, as std::sort
    // requires.
    return a.size() - i < b.size() - j;
}

// Serial devices backed by hardware: the tty class entries with a device link,
// leaving out UART slots the driver found empty (port type 0).
std::vector<std::string> PresentSerialDevices()
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a directory that cannot be opened yields an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/tty", ec)) {
        const auto dir = entry.path();
        if (!std::filesystem::exists(dir / "device", ec))
            continue;
        std::ifstream typeFile(dir / "type");
        // Only a type that was read and is 0 drops the device; a missing or unreadable type file
        // keeps it.
        int type = -1;
        if (typeFile >> type && type == 0)
            continue;
        names.push_back(dir.filename().string());
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    for (auto& name : names)
        name = "/dev/" + name;
    return names;
}

// The read slack named by KOLM_SERIAL_READ_SLACK_MS (milliseconds, at most a
// minute), 0 when unset or not a number.
DWORD SlackFromEnvironment()
{
    const char* text = std::getenv("KOLM_SERIAL_READ_SLACK_MS");
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    const unsigned long ms = std::strtoul(text, &end, 10);
    // The whole text must be a number: "250" gives 250, "250ms" and an empty text give 0, and
    // "90000" is cut to 60000.
    return end != text && *end == '\0' ? static_cast<DWORD>(std::min(ms, 60000UL)) : 0;
}

}  // namespace

CMeterLink::CMeterLink()
    : m_portName(u"COM1"), m_address(kDefaultAddress), m_fallbackAddress(0), m_framed(0), m_samplingStopPending(0),
      m_portCount(0)
{
    m_hPort.SetReadTimeoutSlack(SlackFromEnvironment());
}

CString CMeterLink::PortName() const { return CurrentPort(); }

CString CMeterLink::CurrentPort() const
{
    std::lock_guard lock(m_stateMutex);
    // The copy is made before the lock is released, so a concurrent SetPortName cannot change it
    // halfway.
    return m_portName;
}

void CMeterLink::SetPortName(const CString& portName)
{
    std::lock_guard lock(m_stateMutex);
    m_portName = portName;
}

void CMeterLink::SetAnsweredPort(const CString& port)
{
    std::lock_guard lock(m_stateMutex);
    m_portName = port;
    // Repeats are not filtered: a port that answers twice between enumerations is listed twice.
    m_answeredPorts.push_back(port);
}

// The answer comes from the shared connected instrument, not from a link member, so it changes
// with AdoptInstrument and DropInstrument.
int CMeterLink::MultiModeModel() const { return TheConnectedInstrument().MultiModeModel() ? 1 : 0; }

int CMeterLink::Type25Model() const { return TheConnectedInstrument().Type25Model() ? 1 : 0; }

int CMeterLink::PortCount() const
{
    std::lock_guard lock(m_stateMutex);
    return m_portCount;
}

std::vector<CString> CMeterLink::Ports() const
{
    std::lock_guard lock(m_stateMutex);
    return m_ports;
}

std::vector<CString> CMeterLink::AnsweredPorts() const
{
    std::lock_guard lock(m_stateMutex);
    return m_answeredPorts;
}

SerialPort::State CMeterLink::PortState() const
{
    // The handle belongs to the running command and is not covered by m_stateMutex, so the command
    // lock is needed here.
    std::lock_guard lock(m_mutex);
    return m_hPort.GetState();
}

void CMeterLink::EnumComPorts()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> paths;
    const char* scan = std::getenv("KOLM_SERIAL_SCAN");
    // Only the exact text "0" turns the scan off; any other value leaves it on.
    if (scan == nullptr || std::string(scan) != "0")
        paths = PresentSerialDevices();
    if (const char* extra = std::getenv("KOLM_SERIAL_PORTS")) {
        std::string list = extra;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            std::string path = list.substr(start, end - start);
            // Empty entries are skipped, so "/dev/a::/dev/b:" adds two paths.
            if (!path.empty())
                paths.push_back(path);
            start = end + 1;
        }
    }
    std::vector<CString> ports;
    for (const auto& path : paths) {
        CString name = CString::FromUtf8(path);
        // The first occurrence keeps its place, so scanned devices stay ahead of the listed paths.
        // Names are compared as text: two names for one device both remain.
        if (std::find(ports.begin(), ports.end(), name) == ports.end())
            ports.push_back(name);
    }
    // The slow scan is done by now, so accessors wait only for this short update.
    std::lock_guard stateLock(m_stateMutex);
    m_ports = std::move(ports);
    m_portCount = static_cast<int>(m_ports.size());
    m_answeredPorts.clear();
}

void CMeterLink::SetReadTimeoutSlack(DWORD ms)
{
    // Waiting for the command lock keeps the slack from changing in the middle of an exchange.
    std::lock_guard lock(m_mutex);
    m_hPort.SetReadTimeoutSlack(ms);
}

void CMeterLink::SetPeerBusyCheck(std::function<bool()> busy)
{
    std::lock_guard lock(m_mutex);
    m_hPort.SetPeerBusyCheck(std::move(busy));
}
