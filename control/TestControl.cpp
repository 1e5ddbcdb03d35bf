#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/GetPhotoEle.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "records/SysSettingInfo.h"
#include "records/TestSetting.h"

#include <cmath>

std::atomic<int> g_singleTestBusy{0};

namespace {

// The identification starts from these; it overwrites them.
constexpr char16_t kPlaceholderModel[] = u"VENK-470";
constexpr DWORD kPlaceholderSerial = 20170101;

constexpr int kStartFirmware = 1200;
constexpr int kOldFirmwareLimit = 1210;

const CString kConnectFailed = u"Connect the instrument failed!";

bool SupplyConfigured(const CSysSettingInfo& s)
{
    return s.m_enableEle && s.m_eleAuto && s.m_eleType == CString(u"QM921");
}

// Types 4, 104 and 204 give no usable result below firmware 1210.
bool NeedsNewerFirmware(int type, int firmware)
{
    return firmware < kOldFirmwareLimit && (type == 4 || type == 104 || type == 204);
}

// The sampling mode that makes TestThread run its single-test branch (1) or
// its continuous branch (2). The transmittance instruments in sample mode
// and type 402 swap the two.
int SamplingMode(int typeCode, bool continuous)
{
    const bool swapped = typeCode == 402 || (typeCode == 25 && g_sampleModeOption == 1);
    return (continuous != swapped) ? 2 : 1;
}

void FailureBox(const CString& text) { AfxMessageBox(text, MB_OK); }

}  // namespace

// Whatever way a test ends, a supply that was switched on is switched off and
// sampling that was started is stopped, each exactly once. The supply goes off
// first: stopping sampling on a silent link takes seconds, and the operator's
// message box may wait much longer.
class TestControl::SupplyAndSampling {
public:
    explicit SupplyAndSampling(TestControl& control) : m_control(control) {}
    ~SupplyAndSampling() { End(); }
    SupplyAndSampling(const SupplyAndSampling&) = delete;
    SupplyAndSampling& operator=(const SupplyAndSampling&) = delete;

    void SupplyOn() { m_supplyOn = true; }
    void SamplingStarted() { m_sampling = true; }
    // Another owner (the test thread) takes both over.
    void HandOver()
    {
        m_supplyOn = false;
        m_sampling = false;
    }
    void End()
    {
        if (m_supplyOn) {
            m_supplyOn = false;
            m_control.PowerSourceOff();
        }
        if (m_sampling) {
            m_sampling = false;
            m_control.m_link.StopSample();
        }
    }

private:
    TestControl& m_control;
    bool m_supplyOn = false;
    bool m_sampling = false;
};

TestControl::TestControl(CKOLMDoc& doc, CMeterLink& link, TestControlUi& ui, TestTiming& timing)
    : m_doc(doc), m_link(link), m_ui(ui), m_timing(timing), m_meters(std::make_unique<CGetPhotoEle>())
{
}

TestControl::~TestControl() { Shutdown(); }

void TestControl::ApplyTestTiming(const CSysSettingInfo& settings)
{
    m_testInterval = static_cast<DWORD>(settings.m_addMinute * 60 + settings.m_addSecond);
    m_testDuration = static_cast<DWORD>(settings.m_testHour * 3600 + settings.m_testMinute * 60);
}

void TestControl::StartConnectThread() { Launch(Worker::Connect, nullptr); }
void TestControl::StartListenThread() { Launch(Worker::Listen, nullptr); }
void TestControl::StartTestThread() { Launch(Worker::Test, nullptr); }

void TestControl::Launch(Worker next, std::atomic<int>* finishing)
{
    std::lock_guard lock(m_launchMutex);
    if (finishing)
        *finishing = 0;
    if (next == Worker::None || m_closing)
        return;
    void (TestControl::*procedure)() = nullptr;
    std::atomic<int>* running = nullptr;
    switch (next) {
    case Worker::Connect:
        if (m_connectThreadRunning)
            return;
        m_connectThreadRunning = 1;
        running = &m_connectThreadRunning;
        procedure = &TestControl::ConnectThread;
        break;
    case Worker::Listen:
        if (m_listenThreadRunning || m_listenerHeld)
            return;
        m_listenThreadRunning = 1;
        // Set here, not in the thread: a command that stops the listener
        // before the thread runs must not be undone by it.
        m_listenActive = 1;
        running = &m_listenThreadRunning;
        procedure = &TestControl::ListenThread;
        break;
    case Worker::Test:
        if (m_listenThreadRunning || m_testThreadRunning || m_connectThreadRunning)
            return;
        m_testThreadRunning = 1;
        // The test takes the link over from the command that started it, and
        // may start the listener when it ends.
        m_listenerHeld = 0;
        running = &m_testThreadRunning;
        procedure = &TestControl::TestThread;
        break;
    case Worker::None:
        return;
    }
    JoinFinished();
    auto done = std::make_shared<std::atomic<int>>(0);
    m_threads.push_back({std::thread([this, procedure, running, done] {
                             try {
                                 (this->*procedure)();
                             } catch (...) {
                                 // The worker ends; the program goes on.
                                 WriteLog(3, u"a worker thread ended by an exception");
                                 Launch(Worker::None, running);
                             }
                             *done = 1;
                         }),
                         done});
}

void TestControl::JoinFinished()
{
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (*it->done) {
            it->thread.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

void TestControl::Shutdown()
{
    m_closing = 1;
    for (;;) {
        {
            std::lock_guard lock(m_launchMutex);
            JoinFinished();
            if (m_threads.empty())
                return;
        }
        // A worker may be waiting for the UI thread (a status text, a box).
        m_ui.ProcessEvents();
        m_timing.Sleep(10);
    }
}

// ---- ConnectThread ----

void TestControl::ConnectThread()
{
    CString model = kPlaceholderModel;
    DWORD serial = kPlaceholderSerial;
    m_timing.Sleep(500);
    m_ui.ShowStatusText(u"Connecting");
    m_listenActive = 0;

    for (;;) {
        if (m_closing)
            return Launch(Worker::None, &m_connectThreadRunning);
        if (m_link.ConnectMeter(model, serial) == 0)
            break;
        m_timing.Sleep(500);
    }
    const int type = GetInstrumentType(model);
    if (m_closing)
        return Launch(Worker::None, &m_connectThreadRunning);

    CSpectDataInfo working;
    CSpectDataInfo::CopyRecord(working, m_doc.CurrentRecord());
    bool decoded = false;
    ReadResult(working, decoded);
    // The test-setting layout follows the firmware of the instrument connected.
    g_firmwareVersion = decoded ? working.Ver : kStartFirmware;
    const bool hasData = m_doc.Edit([&](KOLMDocData& d) {
        CSpectDataInfo::CopyRecordIdentity(d.m_curSpectData, working);
        d.m_curSpectData.SN = static_cast<int>(serial);
        d.m_curSpectData.TypeCode = GetInstrumentType(d.m_curSpectData.SysType);
        return d.m_curSpectData.HasData != 0;
    });
    if (m_closing)
        return Launch(Worker::None, &m_connectThreadRunning);

    m_connected = 1;
    const int version = working.Ver;
    if (hasData && (type != m_meterType || version != m_meterVersion)) {
        const CString text =
            g_english ? CString(u"The type or version of the instrument is different with the current datas, so the "
                                u"datas will be deleted!\nAre you sure?")
                      : CString(u"仪器型号或版本不同，需要删除当前数据！\n是否确定删除？");
        const CString caption = g_english ? CString(u"Warning") : CString(u"警告");
        if (KMessageBox(text, caption, MB_YESNO | MB_ICONWARNING) == IDYES) {
            m_meterVersion = version;
            ClearTestsAndViews();
        }
        m_meterType = type;
    }
    if (!hasData) {
        m_meterType = type;
        m_meterVersion = version;
        // Rows that could not be loaded are still the operator's tests.
        int rows = 0;
        if (m_doc.CountTestRecords(rows) && rows == 0)
            ClearTestsAndViews();
    }
    m_ui.RefreshParameterTree();

    float integ = 0.0f;
    int autoInteg = 0;
    if (m_link.ReadIntegrationTime(integ, autoInteg) == 0) {
        m_integTime = integ;
        m_autoInteg = autoInteg;
    }
    m_ui.ShowIntegrationTime(m_autoInteg, m_integTime);

    TestSetting setting;
    m_link.ReadTestSetting(setting);
    m_avgCount = setting.averageCount;
    if (m_link.Framed())
        m_ui.ArmLinkStatusTimer(100);
    Launch(Worker::Listen, &m_connectThreadRunning);
}

void TestControl::ClearTestsAndViews()
{
    m_doc.ClearTestLists();
    m_doc.ClearDatabase();
    m_ui.BuildParameterTree();
    m_ui.InitDataList();
}

// ---- ListenThread ----

void TestControl::ListenThread()
{
    m_testing = 0;
    m_ui.ShowStatusText(u"Listening");
    while (!m_closing && m_listenActive) {
        int ready = 0;
        int trigger = 0;
        if (m_link.ReadTestState(ready, trigger) < 0) {
            m_listenActive = 0;
            m_connected = 0;
            m_timing.Sleep(500);
            return Launch(Worker::Connect, &m_listenThreadRunning);
        }
        // The instrument's key: 1 a single test, 2 a continuous one (the
        // framed link never reports it).
        if (trigger == 1 || trigger == 2) {
            m_testMode = trigger;
            m_testing = 1;
            m_listenActive = 0;
            return Launch(Worker::Test, &m_listenThreadRunning);
        }
        m_timing.Sleep(100);
    }
    m_listenActive = 0;
    Launch(Worker::None, &m_listenThreadRunning);
}

// ---- TestThread ----

void TestControl::TestThread()
{
    SupplyAndSampling session(*this);
    Worker next = Worker::None;
    try {
        next = RunTest(session);
    } catch (...) {
        // No message and no thread: the test just ends.
        m_testing = 0;
        session.End();
        m_timing.Sleep(100);
        next = Worker::None;
    }
    Launch(next, &m_testThreadRunning);
}

TestControl::Worker TestControl::RunTest(SupplyAndSampling& session)
{
    const CSysSettingInfo settings = m_doc.Settings();
    auto fail = [&](const CString& text) {
        m_connected = 0;
        m_testing = 0;
        session.End();
        FailureBox(text);
        return Worker::Connect;
    };

    if (NeedsNewerFirmware(m_meterType, m_meterVersion)) {
        RefuseOldFirmware();
        return Worker::Listen;
    }

    SetTestProgress(0);
    const DWORD start = m_timing.Seconds();
    m_startTime = start - m_testInterval;
    DWORD lastAppend = m_startTime;

    if (SupplyConfigured(settings)) {
        session.SupplyOn();
        PowerSourceOn();
        m_timing.Sleep(50);
    }

    float integ = 5000.0f;
    int autoFlag = 0;
    bool read = false;
    for (int i = 0; i < 6 && !read; ++i) {
        if (i > 0)
            m_timing.Sleep(50);
        read = m_link.ReadIntegrationTime(integ, autoFlag) == 0;
    }
    if (!read)
        return fail(u"Read the integral time failed!\nTesting will be stoped and connect again!");

    m_timing.Sleep(50);
    session.SamplingStarted();
    bool started = false;
    for (int i = 0; i < 6 && !started; ++i) {
        if (i > 0)
            m_timing.Sleep(50);
        started = m_link.StartSample(static_cast<BYTE>(m_testMode.load())) == 0;
    }
    if (!started)
        return fail(u"StartSample failed!\nTesting will be stoped and connect again!");
    int t = 0;
    m_timing.Sleep(50);

    float I = 5000.0f;  // integration time of the loop, ms
    float T = 0.0f;
    DWORD W = 0;
    int j = 0;
    int stepping = 0;
    CSpectDataInfo R;
    bool storeFailureShown = false;
    m_ui.ShowStatusText(u"Testing");
    int state = 5;

    for (;;) {
        if (m_stopRequest || m_closing) {
            session.End();
            m_testing = 0;
            m_stopRequest = 0;
            m_ui.ShowStatusText(u"Listening");
            return g_barcodeMode == 0 ? Worker::Listen : Worker::None;
        }
        switch (state) {
        case 5:
            if (m_link.TakeType25OptionsChanged()) {
                ClearTestsAndViews();
                m_ui.DeleteSelected();
            }
            m_ui.SetProgress(0);
            state = 10;
            break;
        case 10:
            for (int attempt = 0; attempt < 10 && state == 10; ++attempt) {
                const int r = m_link.ReadIntegrationTime(I, autoFlag);
                ++t;
                m_timing.Sleep(50);
                if (r == 0) {
                    t = 0;
                    m_timing.Sleep(50);
                    state = 15;
                } else if (t > 8) {
                    return fail(u"Test Read the integral time failed!\nTesting will be stoped and connect again!");
                } else {
                    m_timing.Sleep(50);
                }
            }
            break;
        case 15:
            T = I > 20.0f ? I : 20.0f;
            if (m_testing)
                SetTestProgressRange();
            if (stepping == 0) {
                W = static_cast<DWORD>(std::trunc(m_avgCount * T / 10.0));
                j = 0;
                stepping = 5;
            }
            state = 20;
            break;
        case 20:
            if (stepping == 5) {
                if (m_testing)
                    SetTestProgress(10 * j + 10);
                m_timing.Sleep(W);
                if (++j == 10) {
                    j = 0;
                    stepping = 0;
                }
            } else {
                state = 25;
            }
            break;
        case 25: {
            for (int k = 0; k < 10 && state == 25 && m_testing && !m_closing; ++k) {
                m_link.ReadIntegrationTime(I, autoFlag);
                m_timing.Sleep(50);
                // Automatic integration changed the time: wait again with the new one.
                if (T > 20.0f && I != T) {
                    t = 0;
                    state = 10;
                    break;
                }
                int ready = 0;
                int trigger = 0;
                const int r = m_link.ReadTestState(ready, trigger);
                m_timing.Sleep(50);
                ++t;
                if (r < 0) {
                    if (t > 8) {
                        m_listenActive = 0;
                        return fail(u"Test Read the test state failed!\nTesting will be stoped and connect again!");
                    }
                } else if (ready == 1) {
                    t = 0;
                    state = 30;
                }
            }
            if (state == 25 && t >= 12) {
                session.End();
                m_timing.Sleep(100);
                FailureBox(u"Read the test state 10 times failed!\n");
                return Worker::Connect;
            }
            break;
        }
        case 30:
            m_timing.Sleep(W);
            state = 35;
            break;
        case 35: {
            if (m_testing)
                SetTestProgress(100);
            const DWORD now = m_timing.Seconds();
            CSpectDataInfo::CopyRecord(R, m_doc.CurrentRecord());
            bool got = false;
            for (int attempt = 0; attempt < 10 && !got; ++attempt)
                got = ReadTestResult(R) == 1;
            if (!got)
                return fail(u"Read the test result failed!\nTesting will be stoped and connect again!");
            R.HasData = 1;
            {
                std::lock_guard lock(m_barCodeMutex);
                R.BarCode = m_barCode;
            }
            m_meterType = R.TypeCode;

            if (m_testMode == 1) {
                AppendReading(R, storeFailureShown);
                m_testing = 0;
                session.End();
                m_ui.ShowStatusText(u"Listening");
                return Worker::Listen;
            }
            if (m_testDuration > 0 && now - m_startTime >= m_testDuration) {
                AppendReading(R, storeFailureShown);
                m_testing = 0;
                m_stopRequest = 1;
            } else if (now - lastAppend >= m_testInterval) {
                AppendReading(R, storeFailureShown);
                lastAppend = now;
            }
            state = 5;
            break;
        }
        default:
            state = 5;
            break;
        }
    }
}

void TestControl::AppendReading(CSpectDataInfo& record, bool& storeFailureShown)
{
    const bool stored = m_doc.SaveCurrentTest(record) == 1;
    m_doc.AddTestToLists(record, 0);
    m_ui.RefreshResultPanes();
    m_ui.AppendTestRow(record);
    // The reading stays listed (without an ID); the operator learns once per
    // test that readings are not being kept.
    if (!stored && !storeFailureShown) {
        storeFailureShown = true;
        FailureBox(g_english ? CString(u"The test data could not be saved in the database!\nThe readings are shown "
                                       u"but not stored.")
                             : CString(u"测试数据未能保存到数据库！\n读数仅显示，未被保存。"));
    }
}

// ---- Results and the supply ----

int TestControl::ReadTestResult(CSpectDataInfo& record)
{
    bool decoded = false;
    return ReadResult(record, decoded);
}

int TestControl::ReadResult(CSpectDataInfo& record, bool& decoded)
{
    decoded = false;
    const float voltage = record.Voltage;
    const float current = record.Current;
    const float power = record.Power;
    const float pf = record.Pf;
    if (m_link.ReadMeasurement(record) != 0)
        return 0;
    decoded = true;
    if (record.TypeCode == 601 || record.TypeCode == 602 || record.TypeCode == 604)
        m_link.ReadFlickerWaveform(record);
    if (NeedsNewerFirmware(record.TypeCode, record.Ver))
        return 0;

    const CSysSettingInfo settings = m_doc.Settings();
    if (settings.m_enableEle && settings.m_eleAuto) {
        if (m_meters->ReadMeterValues(settings.m_eleType, settings.m_eleComPort, record.Voltage, record.Current,
                                      record.Power, record.Pf) == 0) {
            if (record.Power > 0)
                record.Efficiency = record.Flux / record.Power;
        } else {
            record.Voltage = voltage;
            record.Current = current;
            record.Power = power;
            record.Pf = pf;
        }
    }

    const bool hasData = m_doc.Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData != 0; });
    if (hasData && record.TestType != m_lastMeasureMode)
        m_ui.RetitleColumns(record);
    m_lastMeasureMode = record.TestType;

    float integ = 0.0f;
    int autoInteg = 0;
    if (m_link.ReadIntegrationTime(integ, autoInteg) == 0) {
        m_integTime = integ;
        m_autoInteg = autoInteg;
    }
    m_ui.ShowIntegrationTime(m_autoInteg, m_integTime);
    return 1;
}

int TestControl::PowerSourceOn()
{
    const CSysSettingInfo s = m_doc.Settings();
    if (!SupplyConfigured(s))
        return -1;
    int r = -1;
    for (int i = 0; i < 3 && r != 0; ++i)
        r = m_meters->SetMeterOutput(s.m_eleComPort, s.m_ifSet, s.m_vfSet, 5.0f);
    return r;
}

int TestControl::PowerSourceOff()
{
    const CSysSettingInfo s = m_doc.Settings();
    if (!SupplyConfigured(s))
        return -1;
    int r = -1;
    for (int i = 0; i < 3 && r != 0; ++i)
        r = m_meters->SetMeterOutput(s.m_eleComPort, s.m_ifSet, 0.0f, 5.0f);
    return r;
}

void TestControl::SetTestProgressRange() { m_ui.SetProgressRange(0, 100); }

void TestControl::SetTestProgress(int position) { m_ui.SetProgress(position); }

// ---- Commands ----

void TestControl::StopListener()
{
    {
        std::lock_guard lock(m_launchMutex);
        m_listenerHeld = 1;
        m_listenActive = 0;
    }
    // Also the end of a test or of a connection, which may be about to start
    // the listener or still use the link.
    while (m_listenThreadRunning || m_testThreadRunning || (m_connected && m_connectThreadRunning)) {
        m_ui.ProcessEvents();
        m_timing.Sleep(10);
    }
}

TestControl::ListenerHold::~ListenerHold() { m_control.m_listenerHeld = 0; }

void TestControl::PauseListener() { StopListener(); }

void TestControl::ResumeListener()
{
    m_listenerHeld = 0;
    // Without an instrument the connection thread owns the link and starts
    // the listener itself once it has found one.
    if (m_connected)
        StartListenThread();
}

void TestControl::OnSetIntegration(int autoIntegration, float integrationMs)
{
    PauseListener();
    m_autoInteg = autoIntegration;
    if (autoIntegration != 0) {
        m_link.SetAutoIntegration(autoIntegration);
    } else {
        m_integTime = integrationMs;
        m_link.SetIntegrationTime(integrationMs);
    }
    ResumeListener();
}

bool TestControl::PollLinkStatus(LinkStatusReading& reading)
{
    if (!m_testing) {
        if (!m_connected)
            return false;
        if (m_link.Framed()) {
            reading = LinkStatusReading{};
            BYTE first = 0;
            BYTE signal = BYTE(-127);
            const bool signalRead = m_link.ReadWifiSignal(first, signal) == 0;
            if (!signalRead) {
                m_connected = 0;
                StartConnectThread();
            }
            m_timing.Sleep(10);
            if (signalRead && m_link.ReadBatteryStatus(reading.block[0], reading.block[1], reading.block[2]) != 0) {
                m_connected = 0;
                StartConnectThread();
            }
            reading.signalDbm = static_cast<signed char>(signal);
            reading.post = true;
        }
    }
    return m_connected != 0;
}

bool TestControl::IdentifyForCommand(CString& model, DWORD& serial)
{
    model = kPlaceholderModel;
    serial = kPlaceholderSerial;
    if (m_link.ConnectMeter(model, serial) == 0)
        return true;
    m_connected = 0;
    m_testing = 0;
    FailureBox(kConnectFailed);
    StartConnectThread();
    return false;
}

bool TestControl::ConfirmInstrumentChange(int type)
{
    const CSpectDataInfo current = m_doc.CurrentRecord();
    if (current.HasData && (type != m_meterType || current.Ver != m_meterVersion)) {
        const CString text =
            g_english
                ? CString(u"The type of instrument has been changed, so the datas will be deleted!\nAre you sure?")
                : CString(u"仪器型号或版本不同，需要删除当前数据！\n是否确定删除？");
        const CString caption = g_english ? CString(u"Warning") : CString(u"警告");
        if (KMessageBox(text, caption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
        m_doc.Edit([&](KOLMDocData& d) { d.m_curSpectData.TypeCode = type; });
        m_meterVersion = current.Ver;
        ClearTestsAndViews();
    }
    m_meterType = type;
    return true;
}

void TestControl::RefuseOldFirmware()
{
    m_testing = 0;
    const CString requirement = g_english ? CString(u"This instrument needs firmware 1210 or later.")
                                          : CString(u"此型号仪器需要固件版本1210或以上。");
    FailureBox(kConnectFailed + CString(u"\n") + requirement);
}

void TestControl::OnSingleTest()
{
    if (g_singleTestBusy.exchange(1))
        return;
    ListenerHold hold(*this);
    StopListener();
    m_testing = 1;
    m_timing.Sleep(100);

    CString model;
    DWORD serial = 0;
    if (!IdentifyForCommand(model, serial)) {
        g_singleTestBusy = 0;
        return;
    }
    const int type = GetInstrumentType(model);
    if (!ConfirmInstrumentChange(type)) {
        m_testing = 0;
        g_singleTestBusy = 0;
        return;
    }
    if (m_doc.Settings().m_isBarcode) {
        m_listenActive = 0;
        if (m_ui.RunBarcodeDialog(true)) {
            // m_testing stays set: the test a code starts, or Stop Test, clears it.
            g_singleTestBusy = 0;
            return;
        }
    }

    const auto [typeCode, version] = StampInstrument(model, serial);
    if (NeedsNewerFirmware(typeCode, version)) {
        RefuseOldFirmware();
        g_singleTestBusy = 0;
        m_listenerHeld = 0;
        StartListenThread();
        return;
    }

    m_timing.Sleep(10);
    m_testing = 1;
    m_testMode = SamplingMode(typeCode, false);
    m_listenActive = 0;
    StartTestThread();
    g_singleTestBusy = 0;
}

std::pair<int, int> TestControl::StampInstrument(const CString& model, DWORD serial)
{
    return m_doc.Edit([&](KOLMDocData& d) {
        d.m_curSpectData.SysType = model;
        d.m_curSpectData.SN = static_cast<int>(serial);
        d.m_curSpectData.TypeCode = GetInstrumentType(model);
        return std::pair(d.m_curSpectData.TypeCode, d.m_curSpectData.Ver);
    });
}

void TestControl::OnContinuousTest()
{
    ListenerHold hold(*this);
    StopListener();
    m_testing = 1;

    CString model;
    DWORD serial = 0;
    if (!IdentifyForCommand(model, serial))
        return;
    const int type = GetInstrumentType(model);
    if (!ConfirmInstrumentChange(type)) {
        m_testing = 0;
        return;
    }
    const CSysSettingInfo settings = m_doc.Settings();
    if (settings.m_isBarcode) {
        m_listenActive = 0;
        if (m_ui.RunBarcodeDialog(false)) {
            m_testing = 0;
            return;
        }
    }

    const auto [typeCode, version] = StampInstrument(model, serial);
    if (NeedsNewerFirmware(typeCode, version)) {
        RefuseOldFirmware();
        m_listenerHeld = 0;
        StartListenThread();
        return;
    }

    SupplyAndSampling session(*this);
    if (SupplyConfigured(settings)) {
        session.SupplyOn();
        m_meters->SetMeterOutput(settings.m_eleComPort, settings.m_ifSet, settings.m_vfSet, 5.0f);
    }
    m_testMode = SamplingMode(typeCode, true);
    session.SamplingStarted();
    if (m_link.StartSample(static_cast<BYTE>(m_testMode.load())) != 0) {
        session.End();
        FailureBox(u"Start test failed!");
        m_connected = 0;
        m_testing = 0;
        StartConnectThread();
        return;
    }
    session.HandOver();
    StartTestThread();
}

void TestControl::OnStopTest()
{
    m_testing = 0;
    m_stopRequest = 1;
}

void TestControl::OnBarcodeTest(const CString& code)
{
    if (m_testThreadRunning)
        return;
    {
        std::lock_guard lock(m_barCodeMutex);
        m_barCode = code;
    }
    m_testing = 1;
    ListenerHold hold(*this);
    StopListener();
    m_testMode = 1;
    StartTestThread();
}
