// Finding the instrument: the protocol that answered last first, then the
// other (the legacy identify at the usual address twice, then at the fallback
// address), on each port in turn; and the connected instrument it becomes.

#include "link/MeterLink.h"
#include "link/WireBytes.h"
#include "platform/CodePage.h"
#include "records/RecordGlobals.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

constexpr int kModelBytes = 10;

// The model name field: ANSI text up to its first zero byte, at most 10 characters.
CString ModelText(const BYTE* bytes)
{
    const auto* text = reinterpret_cast<const char*>(bytes);
    return AnsiToCString(std::string_view(text, static_cast<size_t>(std::find(text, text + kModelBytes, '\0') - text)));
}

}  // namespace

int CMeterLink::ConnectMeter(CString& modelName, DWORD& serialNumber)
{
    std::lock_guard lock(m_mutex);
    EnumComPorts();
    // The protocol that answered last (the settings' at first) is tried first,
    // then the other. A failed attempt changes neither protocol nor address,
    // so only a protocol that answered reaches the settings.
    const int framed = m_framed;
    const BYTE address = m_address;
    const int fallback = m_fallbackAddress;
    auto probeFramed = [&] {
        m_address = kDefaultAddress;
        if (ProbeFramed(modelName, serialNumber) != 0)
            return false;
        m_framed = 1;
        m_fallbackAddress = 0;
        return true;
    };
    auto probeLegacy = [&] {
        // A second identify at the usual address before the fallback address is tried.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (ProbeLegacy(kDefaultAddress, modelName, serialNumber) == 0)
                return true;
        }
        if (ProbeLegacy(kFallbackAddress, modelName, serialNumber) != 0)
            return false;
        m_fallbackAddress = 1;
        return true;
    };
    if (framed ? probeFramed() || probeLegacy() : probeLegacy() || probeFramed())
        return 0;
    m_framed = framed;
    m_address = address;
    m_fallbackAddress = fallback;
    return -1;
}

int CMeterLink::ProbeFramed(CString& modelName, DWORD& serialNumber)
{
    std::lock_guard lock(m_mutex);
    modelName = u"VENK-180W";
    constexpr int kIdentityBytes = kModelBytes + 4;
    auto reply = std::make_unique<ReplyBuffer>();
    auto identify = [&](const CString& port) {
        BYTE request[5] = {0xFC, 0x00, 0x00, CMD_IDENTIFY_FRAMED};
        int length = 0;
        if (!FramedTransact(port, request, 4, *reply, length, 100) || length - 5 < kIdentityBytes)
            return false;
        modelName = ModelText(reply->data() + 4);
        serialNumber = ReadLe32(reply->data() + 4 + kModelBytes);
        return true;
    };
    if (identify(CurrentPort()))
        return 0;
    for (const CString& port : m_ports) {
        if (identify(port)) {
            SetPortName(port);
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

    bool answered = false;
    const int count = std::min(m_portCount, static_cast<int>(m_ports.size()));
    for (int i = 0; i < count && !answered; ++i) {
        const CString port = m_ports[static_cast<size_t>(i)];
        if (!m_serial.Open(port, kLegacyBaud, m_hPort)) {
            m_hPort.Close();
            continue;
        }
        const BYTE request[2] = {address, CMD_IDENTIFY};
        BYTE reply[16] = {};
        answered = m_serial.Write(m_hPort, request, 2) && m_serial.Read(m_hPort, reply, 16) && reply[0] == address &&
                   reply[1] == CMD_IDENTIFY;
        m_serial.Close(m_hPort);
        if (answered) {
            SetAnsweredPort(port);
            modelName = ModelText(reply + 2);
            serialNumber = ReadLe32(reply + 12);
        }
    }
    return answered ? 0 : -1;
}

void CMeterLink::AdoptInstrument(int typeCode, int firmwareVersion)
{
    std::lock_guard lock(m_mutex);
    ConnectedInstrument instrument = ConnectedInstrument::Identified(typeCode, firmwareVersion);
    SetConnectedInstrument(instrument);
    if (!instrument.Type25Model())
        return;
    // Only settings actually read give the options.
    TestSetting setting;
    if (ReadTestSetting(setting) != 0)
        return;
    instrument.transmittanceOption = setting.transmittanceOption;
    instrument.reflectanceOption = setting.reflectanceOption;
    instrument.sampleModeOption = setting.sampleModeOption;
    SetConnectedInstrument(instrument);
}

void CMeterLink::DropInstrument() { SetConnectedInstrument({}); }
