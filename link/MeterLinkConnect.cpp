// Finding the instrument: the framed identify, then the legacy identify at the
// usual address (twice) and at the fallback address, on each port in turn.

#include "link/MeterLink.h"
#include "link/WireBytes.h"
#include "platform/ModulePath.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kModelBytes = 10;

// The model name field: ANSI text up to its first zero byte, at most 10 characters.
CString ModelText(const BYTE* bytes)
{
    const auto* text = reinterpret_cast<const char*>(bytes);
    return AnsiToCString(std::string_view(text, static_cast<size_t>(std::find(text, text + kModelBytes, '\0') - text)));
}

bool IsMultiModeType(int type)
{
    static constexpr int kTypes[] = {10, 11, 23, 210, 211, 223, 310, 311};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Copies an option that differs into its process-wide value; true when it did.
bool TakeOption(std::atomic<int>& global, int value)
{
    if (global == value)
        return false;
    global = value;
    return true;
}

}  // namespace

int CMeterLink::ConnectMeter(CString& modelName, DWORD& serialNumber)
{
    std::lock_guard lock(m_mutex);
    EnumComPorts();
    m_address = kDefaultAddress;
    if (m_framed && ProbeFramed(modelName, serialNumber) == 0) {
        m_framed = 1;
        m_fallbackAddress = 0;
        TakeModelFlags(modelName);
        return 0;
    }
    // A second identify at the usual address before the fallback address is tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ProbeLegacy(kDefaultAddress, modelName, serialNumber) == 0) {
            m_framed = 0;
            m_fallbackAddress = 0;
            return 0;
        }
    }
    m_address = kFallbackAddress;
    if (ProbeLegacy(kFallbackAddress, modelName, serialNumber) == 0) {
        m_framed = 0;
        m_fallbackAddress = 1;
        return 0;
    }
    return -1;
}

int CMeterLink::ProbeFramed(CString& modelName, DWORD& serialNumber)
{
    std::lock_guard lock(m_mutex);
    modelName = u"VENK-180W";
    constexpr int kIdentityBytes = kModelBytes + 4;
    auto identify = [&](const CString& port) {
        BYTE request[5] = {0xFC, 0x00, 0x00, CMD_IDENTIFY_FRAMED};
        std::vector<BYTE> reply(kReplyBufferSize);
        int length = 0;
        if (!FramedTransact(port, request, 4, reply.data(), length, 100) || length - 5 < kIdentityBytes)
            return false;
        modelName = ModelText(reply.data() + 4);
        serialNumber = ReadLe32(reply.data() + 4 + kModelBytes);
        return true;
    };
    if (identify(m_portName))
        return 0;
    for (const CString& port : m_ports) {
        if (identify(port)) {
            m_portName = port;
            return 0;
        }
    }
    return -1;
}

int CMeterLink::ProbeLegacy(BYTE address, CString& modelName, DWORD& serialNumber)
{
    std::lock_guard lock(m_mutex);
    m_framed = 0;
    m_fallbackAddress = 0;
    m_address = address;
    m_serial.Close(m_hPort);

    const int count = std::min(m_portCount, static_cast<int>(m_ports.size()));
    for (int i = 0; i < count; ++i) {
        const CString port = m_ports[static_cast<size_t>(i)];
        if (!m_serial.Open(port, kLegacyBaud, m_hPort)) {
            m_hPort.Close();
            continue;
        }
        const BYTE request[2] = {address, CMD_IDENTIFY};
        BYTE reply[16] = {};
        const bool answered = m_serial.Write(m_hPort, request, 2) && m_serial.Read(m_hPort, reply, 16) &&
                              reply[0] == address && reply[1] == CMD_IDENTIFY;
        m_serial.Close(m_hPort);
        if (answered) {
            m_portName = port;
            modelName = ModelText(reply + 2);
            serialNumber = ReadLe32(reply + 12);
            m_answeredPorts.push_back(port);
            break;
        }
    }

    TakeModelFlags(modelName);
    return m_answeredPorts.empty() ? -1 : 0;
}

void CMeterLink::TakeModelFlags(const CString& modelName)
{
    const int type = GetInstrumentType(modelName);
    m_multiModeModel = IsMultiModeType(type) ? 1 : 0;
    if (type != 25) {
        m_type25Model = 0;
        return;
    }
    m_type25Model = 1;
    // Only settings actually read may change the options: a change makes
    // the test thread clear the stored tests.
    TestSetting setting;
    if (ReadTestSetting(setting) == 0) {
        bool changed = TakeOption(g_transmittanceOption, setting.transmittanceOption);
        changed = TakeOption(g_reflectanceOption, setting.reflectanceOption) || changed;
        changed = TakeOption(g_sampleModeOption, setting.sampleModeOption) || changed;
        if (changed)
            m_type25OptionsChanged = 1;
    }
}
