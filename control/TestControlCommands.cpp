// The test commands of the UI thread.
#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "control/LinkLease.h"
#include "control/SupplyAndSampling.h"
#include "control/TestControlRules.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/GetPhotoEle.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "records/ArchiveQuestion.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "records/SysSettingInfo.h"

bool TestControl::IdentifyForCommand(CString& model, DWORD& serial)
{
    model = kPlaceholderModel;
    serial = kPlaceholderSerial;
    if (m_link.ConnectMeter(model, serial) == 0) {
        NoteIdentified(model, serial);
        return true;
    }
    m_connected = 0;
    EndTesting();
    FailureBox(kConnectFailed);
    StartConnectThread();
    return false;
}

void TestControl::NoteIdentified(const CString& model, DWORD serial)
{
    std::lock_guard lock(m_identityMutex);
    m_identifiedModel = model;
    m_identifiedSerial = serial;
}

int TestControl::IdentifiedType() const
{
    std::lock_guard lock(m_identityMutex);
    return GetInstrumentType(m_identifiedModel);
}

CSpectDataInfo TestControl::NewReading() const
{
    CSpectDataInfo reading;
    CSpectDataInfo::CopyRecord(reading, m_doc.CurrentRecord());
    std::lock_guard lock(m_identityMutex);
    reading.SysType = m_identifiedModel;
    reading.TypeCode = GetInstrumentType(m_identifiedModel);
    reading.SN = static_cast<int>(m_identifiedSerial);
    return reading;
}

int TestControl::InstrumentVersion() const
{
    const ConnectedInstrument instrument = TheConnectedInstrument();
    return instrument.FirmwareKnown() ? instrument.firmwareVersion : m_meterVersion.load();
}

bool TestControl::HeldTestsOfAnotherInstrument(int type, int version) const
{
    const bool held = m_doc.Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData != 0; });
    return held && (type != m_meterType || version != m_meterVersion);
}

bool TestControl::ConfirmInstrumentChange(int type, int version, bool test)
{
    if (HeldTestsOfAnotherInstrument(type, version)) {
        if (!AskToArchive(ArchiveQuestion::OtherInstrument)) {
            if (test)
                m_ui.ShowNote(g_english ? CString(u"No test was taken: the tests held are of another instrument type "
                                                  u"or version, and they are kept.")
                                        : CString(u"未进行测试：当前数据属于其它仪器型号或版本，已保留。"));
            return false;
        }
        if (!ClearTestsAndViews())
            return false;
    }
    m_meterType = type;
    m_meterVersion = version;
    return true;
}

void TestControl::RefuseOldFirmware()
{
    const CString requirement = g_english ? CString(u"This instrument needs firmware 1210 or later.")
                                          : CString(u"此型号仪器需要固件版本1210或以上。");
    FailureBox(kConnectFailed + CString(u"\n") + requirement);
}

bool TestControl::MarkTesting()
{
    std::lock_guard lock(m_launchMutex);
    if (m_closing)
        return false;
    // A stop given to an earlier command's test that never began is over.
    m_stopRequest = 0;
    m_testing = 1;
    return true;
}

void TestControl::EndTesting() { m_testing = 0; }

std::optional<TestControl::TestStart> TestControl::BeginTestCommand(bool continuous)
{
    if (!MarkTesting())
        return std::nullopt;
    if (!continuous)
        m_timing.Sleep(100);
    CString model;
    DWORD serial = 0;
    if (!IdentifyForCommand(model, serial))
        return std::nullopt;
    if (!ConfirmInstrumentChange(GetInstrumentType(model), InstrumentVersion(), true)) {
        EndTesting();
        return std::nullopt;
    }
    if (m_doc.Settings().m_isBarcode) {
        // Each code entered runs a single test (OnBarcodeTest); the command
        // ends with the dialog. Single Test's dialog closes after one code.
        if (m_ui.RunBarcodeDialog(!continuous)) {
            EndTesting();
            return std::nullopt;
        }
    }
    m_doc.StampInstrument(model, static_cast<int>(serial));
    const int typeCode = GetInstrumentType(model);
    if (NeedsNewerFirmware(typeCode, InstrumentVersion())) {
        EndTesting();
        RefuseOldFirmware();
        return std::nullopt;
    }
    return TestStart{.typeCode = typeCode};
}

void TestControl::OnSingleTest()
{
    // A second Single Test while the first still runs its command finds the link lent and returns.
    if (Busy())
        return;
    const LinkLease lease(*this);
    if (!lease.Held())
        return;
    const std::optional<TestStart> start = BeginTestCommand(false);
    if (!start)
        return;
    m_timing.Sleep(10);
    m_testMode = SamplingMode(start->typeCode, false);
    if (!TryLaunch(Worker::Test, nullptr))
        EndTesting();
}

void TestControl::OnContinuousTest()
{
    if (Busy())
        return;
    const LinkLease lease(*this);
    if (!lease.Held())
        return;
    const std::optional<TestStart> start = BeginTestCommand(true);
    if (!start)
        return;
    m_ui.ShowStatusText(u"Testing");
    const CSysSettingInfo settings = m_doc.Settings();
    SupplyAndSampling session(*this);
    // One switch-on try on this thread; when it goes unanswered, nothing is
    // sampled here and the test thread tries again before it samples.
    bool supplyOn = true;
    if (SupplyConfigured(settings)) {
        session.SupplyOn();
        supplyOn = m_meters->SetMeterOutput(settings.m_eleComPort, settings.m_ifSet, settings.m_vfSet, 5.0f) == 0;
    }
    m_testMode = SamplingMode(start->typeCode, true);
    if (supplyOn) {
        session.SamplingStarted();
        if (m_link.StartSample(static_cast<BYTE>(m_testMode.load())) != 0) {
            session.End();
            FailureBox(u"Start test failed!");
            m_connected = 0;
            EndTesting();
            StartConnectThread();
            return;
        }
    }
    m_timing.Sleep(10);
    // The test thread takes the supply and sampling over without starting
    // them again; when Stop Test came meanwhile, both end here.
    m_sessionHandedOver = supplyOn ? Handover::Started : Handover::SupplyAsked;
    if (TryLaunch(Worker::Test, nullptr)) {
        session.HandOver();
    } else {
        m_sessionHandedOver = Handover::None;
        EndTesting();
    }
}

void TestControl::OnStopTest()
{
    {
        std::lock_guard lock(m_launchMutex);
        if (!m_testing && !m_testThreadRunning)
            return;
        // The request first: a test thread that sees m_testing clear also sees why.
        m_stopRequest = 1;
        m_testing = 0;
    }
    // Stop Test shows at once that it was taken.
    m_ui.UpdateCommands();
}

void TestControl::OnBarcodeTest(const CString& code)
{
    // Only from the bar-code dialog of a test command, which holds the link.
    if (!m_leases || m_testThreadRunning)
        return;
    {
        std::lock_guard lock(m_barCodeMutex);
        m_barCode = code;
    }
    if (!MarkTesting())
        return;
    m_testMode = 1;
    if (!TryLaunch(Worker::Test, nullptr)) {
        EndTesting();
        return;
    }
    // The dialog takes the next code once this test is stored.
    WaitWithEvents([this] { return m_testThreadRunning != 0; });
}
