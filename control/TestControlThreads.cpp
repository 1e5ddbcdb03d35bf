// The worker threads, their launcher and the hand-overs between them.
#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "control/TestControlRules.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "records/TestSetting.h"

void TestControl::StartConnectThread() { Launch(Worker::Connect, nullptr); }

void TestControl::Launch(Worker next, std::atomic<int>* finishing, int key) { TryLaunch(next, finishing, key); }

bool TestControl::TryLaunch(Worker next, std::atomic<int>* finishing, int key)
{
    // Every thread started or ended, every lease given back, passes here:
    // the commands are shown anew once the lock is given up.
    struct CommandsChanged {
        TestControlUi& ui;
        ~CommandsChanged() { ui.UpdateCommands(); }
    } const changed{m_ui};
    std::lock_guard lock(m_launchMutex);
    if (finishing)
        *finishing = 0;
    if (finishing == &m_connectThreadRunning)
        m_connectOnLink = 0;
    // Whatever way a test ends, it is over: the commands come back on.
    if (finishing == &m_testThreadRunning) {
        m_testing = 0;
        m_stopRequest = 0;
    }
    if (next == Worker::None || m_closing)
        return false;
    const bool lent = m_leases || m_pollOnLink;
    if (next == Worker::Listen && m_pendingKey && m_connected && !lent && !m_testThreadRunning &&
        !m_connectThreadRunning && !m_listenThreadRunning) {
        // The key read while the link was lent: its test in place of the listener.
        next = Worker::KeyTest;
        key = m_pendingKey.exchange(0);
    }
    void (TestControl::*procedure)() = nullptr;
    std::atomic<int>* running = nullptr;
    switch (next) {
    case Worker::Connect:
        if (m_connectThreadRunning)
            return false;
        // Keys read from an instrument that was lost are forgotten.
        m_pendingKey = 0;
        m_connectThreadRunning = 1;
        running = &m_connectThreadRunning;
        procedure = &TestControl::ConnectThread;
        break;
    case Worker::Listen:
        // A lease keeps the link; a test or a connection hands over to the
        // listener itself when it ends.
        if (m_listenThreadRunning || m_testThreadRunning || m_connectThreadRunning || lent || !m_connected)
            return false;
        m_listenThreadRunning = 1;
        // Set here, not in the thread: a command that stops the listener
        // before the thread runs must not be undone by it.
        m_listenActive = 1;
        running = &m_listenThreadRunning;
        procedure = &TestControl::ListenThread;
        break;
    case Worker::KeyTest:
    case Worker::Test:
        if (m_listenThreadRunning || m_testThreadRunning || m_connectThreadRunning)
            return false;
        if (next == Worker::KeyTest) {
            // A command took the link as the key was read: the command goes
            // first, the key's test when the link is given back.
            if (lent) {
                m_pendingKey = key;
                return false;
            }
            m_testMode = key;
            m_testing = 1;
        } else if (!m_testing) {
            // Stop Test came while the command prepared the test.
            return false;
        } else {
            // The command's own test answers a key read meanwhile.
            m_pendingKey = 0;
        }
        m_stopRequest = 0;
        m_testThreadRunning = 1;
        running = &m_testThreadRunning;
        procedure = next == Worker::KeyTest ? &TestControl::KeyTestThread : &TestControl::TestThread;
        break;
    case Worker::None:
        return false;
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
    return true;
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
    // A worker may be waiting for the UI thread (a status text, a box).
    WaitWithEvents([this] {
        std::lock_guard lock(m_launchMutex);
        JoinFinished();
        return !m_threads.empty();
    });
}

void TestControl::WaitWithEvents(const std::function<bool()>& busy)
{
    while (busy()) {
        m_ui.ProcessEvents();
        m_timing.Sleep(10);
    }
}

// ---- ConnectThread ----

void TestControl::ConnectThread()
{
    CString model = kPlaceholderModel;
    DWORD serial = kPlaceholderSerial;
    // The program's exit ends every wait of the connection thread.
    const auto closing = [this] { return m_closing != 0; };
    m_timing.SleepUnless(500, closing);
    m_ui.ShowStatusText(u"Connecting");
    m_listenActive = 0;
    m_link.DropInstrument();

    for (;;) {
        if (m_closing)
            return Launch(Worker::None, &m_connectThreadRunning);
        // While the link is lent no attempt is made; once one succeeds, the
        // link stays held until the listener takes over.
        if (TakeLinkToConnect()) {
            if (m_link.ConnectMeter(model, serial) == 0)
                break;
            m_connectOnLink = 0;
        }
        m_timing.SleepUnless(500, closing);
    }
    NoteIdentified(model, serial);
    const int type = GetInstrumentType(model);
    if (m_closing)
        return Launch(Worker::None, &m_connectThreadRunning);
    // The last test ended without the instrument acknowledging its stop.
    if (m_link.SamplingStopPending()) {
        m_link.StopSample();
        PowerSourceOff();
    }

    CSpectDataInfo working = NewReading();
    bool decoded = false;
    for (int attempt = 0; attempt < kFirstReadAttempts && !decoded && !m_closing; ++attempt) {
        if (attempt > 0 && !m_timing.SleepUnless(100, closing))
            break;
        if (ReadResult(working, decoded))
            ShowInstrumentIntegrationTime();
    }
    m_link.AdoptInstrument(type, decoded ? working.Ver : ConnectedInstrument::kUnknownFirmware);
    const bool hasData = m_doc.TakeInstrumentIdentity(working, static_cast<int>(serial));
    if (m_closing)
        return Launch(Worker::None, &m_connectThreadRunning);

    m_connected = 1;
    // No, or a Yes that could not be carried out, leaves the question for the
    // next test and the next connection.
    if (ConfirmInstrumentChange(type, InstrumentVersion(), false) && hasData) {
        // When the tests were archived, no test is shown any more: the empty
        // record is the connected instrument's (a test shown keeps its own).
        m_doc.TakeInstrumentIdentity(working, static_cast<int>(serial));
    }
    if (!hasData) {
        // Rows that could not be loaded are still the operator's tests.
        int rows = 0;
        if (m_doc.CountTestRecords(rows) && rows == 0)
            ClearTestsAndViews();
    }
    m_ui.RefreshParameterTree();

    ShowInstrumentIntegrationTime();

    TestSetting setting;
    m_link.ReadTestSetting(setting);
    m_avgCount = setting.averageCount;
    if (m_link.Framed())
        m_ui.ArmLinkStatusTimer(100);
    Launch(Worker::Listen, &m_connectThreadRunning);
}

bool TestControl::ClearTestsAndViews()
{
    // Put aside, never deleted: the working database may hold rows the lists
    // could not show. Tests that cannot be archived stay where they are.
    const WorkingFileAside aside = m_doc.RenewWorkingDatabase();
    if (!aside.done) {
        KMessageBox(TestsNotArchivedText(aside, false), g_english ? u"Warning" : u"警告", MB_OK | MB_ICONWARNING);
        return false;
    }
    m_ui.BuildParameterTree();
    m_ui.InitDataList();
    return true;
}

// ---- ListenThread ----

void TestControl::ListenThread()
{
    m_ui.ShowStatusText(u"Listening");
    while (!m_closing && m_listenActive) {
        int ready = 0;
        int trigger = 0;
        if (m_link.ReadTestState(ready, trigger) < 0) {
            m_listenActive = 0;
            m_connected = 0;
            m_timing.SleepUnless(500, [this] { return m_closing != 0; });
            return Launch(Worker::Connect, &m_listenThreadRunning);
        }
        // The instrument's key: 1 a single test, 2 a continuous one (the
        // framed link never reports it).
        if (trigger == 1 || trigger == 2) {
            m_listenActive = 0;
            return Launch(Worker::KeyTest, &m_listenThreadRunning, trigger);
        }
        // A command taking the link or the program's exit ends the pause.
        m_timing.SleepUnless(100, [this] { return m_closing || !m_listenActive; });
    }
    m_listenActive = 0;
    Launch(Worker::None, &m_listenThreadRunning);
}

// ---- The link lent to a command ----

bool TestControl::LinkInUse() const
{
    return m_listenThreadRunning || m_testThreadRunning || m_connectOnLink || m_pollOnLink;
}

bool TestControl::TakeLinkToConnect()
{
    std::lock_guard lock(m_launchMutex);
    if (m_leases || m_pollOnLink)
        return false;
    m_connectOnLink = 1;
    return true;
}

bool TestControl::AcquireLink()
{
    {
        std::lock_guard lock(m_launchMutex);
        // One command at a time: a command given while another waits or
        // runs its dialog is refused, never nested.
        if (m_closing || m_leases)
            return false;
        m_leases = 1;
        m_listenActive = 0;
    }
    // The listener ends after its current read; a test, a connection's
    // identification and a poll are waited for to their end, a connection
    // thread still looking for the instrument to the end of its attempt.
    WaitWithEvents([this] { return LinkInUse(); });
    return true;
}

bool TestControl::AcquireIdleLink()
{
    {
        std::lock_guard lock(m_launchMutex);
        if (m_closing || m_leases || m_pollOnLink || m_testing || m_testThreadRunning || m_connectThreadRunning ||
            !m_connected)
            return false;
        m_pollOnLink = 1;
        m_listenActive = 0;
    }
    while (m_listenThreadRunning)
        m_timing.Sleep(10);
    return true;
}

void TestControl::ReleaseLink(std::atomic<int>& hold) { Launch(Worker::Listen, &hold); }
