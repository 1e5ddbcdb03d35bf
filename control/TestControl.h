#pragma once
// Test control: the three worker threads that find the instrument
// (ConnectThread), wait for its key (ListenThread) and run a single or
// continuous test (TestThread), and the test commands that start and stop
// them. It talks to the link, the document and the settings directly and to
// the user interface only through TestControlUi; message boxes go through the
// message-box interface.
//
// Its state is its own: the flags are written only by the operations below
// and by the threads, and read by others through the queries. A thread is
// started through one launcher that checks and sets the running flags under
// a lock, so a thread handing over to the next (the listener starting a
// test, a test restarting the listener) is never refused because it has not
// finished yet, and Shutdown joins every thread ever started.
//
// Nothing talks to the instrument without holding the link: the connection
// thread while it asks (between two attempts it gives the link up), the
// listener and the test thread while they run, and every command, dialog and
// the link-status poll through a LinkLease, which is granted once whichever
// of them holds the link has given it back. While a command's lease is held
// or a test runs, Busy() is true: the commands that could re-enter are
// disabled, and refuse when given anyway. A key press the listener read as
// the link was lent starts its test when the link is given back, unless the
// command that held it started a test itself.

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "records/SpectDataInfo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class CGetPhotoEle;
class CKOLMDoc;
class CMeterLink;
class CSysSettingInfo;
class LinkLease;
class TestControlUi;
class TestTiming;

class TestControl {
public:
    TestControl(CKOLMDoc& doc, CMeterLink& link, TestControlUi& ui, TestTiming& timing);
    // Stops and joins the workers (as Shutdown).
    ~TestControl();
    TestControl(const TestControl&) = delete;
    TestControl& operator=(const TestControl&) = delete;

    // The continuous-test interval and duration from the settings (first
    // paint and System Setting).
    void ApplyTestTiming(const CSysSettingInfo& settings);
    // The averaging count the instrument was given in System Setting.
    void SetAverageCount(int count) { m_avgCount = count; }
    // The records held were loaded from a database of this instrument type
    // and firmware: a test of another asks first.
    void SetRecordsInstrument(int type, int version);
    // The same for a test file, which is judged by its type alone: the
    // connected instrument's firmware, when known, counts as its.
    void SetRecordsInstrument(int type);

    // Starts the connection thread unless it runs already.
    void StartConnectThread();

    // The test commands (UI thread). Each returns at once when it may not run now.
    void OnSingleTest();
    void OnContinuousTest();
    void OnStopTest();
    // A code entered in the bar-code dialog of a test command: a single test
    // for it; returns when that test has ended (the UI's events keep running).
    void OnBarcodeTest(const CString& code);
    // The dialog bar's Set: only the automatic flag when it is set, only the
    // time otherwise; the instrument's answer is not checked.
    void OnSetIntegration(int autoIntegration, float integrationMs);

    // What the update handlers and the panes ask.
    bool Testing() const { return m_testing != 0; }
    bool Connected() const { return m_connected != 0; }
    bool Closing() const { return m_closing != 0; }
    // A test runs or a command or dialog holds the link.
    bool Busy() const { return m_testing != 0 || m_leases != 0 || m_closing != 0; }
    bool CanStartTest() const { return m_connected && !Busy(); }
    // Stop Test stays on until the test thread has ended, whatever ended the
    // test, but for a stop: once one is taken it goes off, while the test
    // thread still stops sampling and switches the supply off.
    bool CanStopTest() const { return (m_testing != 0 || m_testThreadRunning != 0) && m_stopRequest == 0; }
    int MeterType() const { return m_meterType; }
    int MeterVersion() const { return m_meterVersion; }
    float IntegrationTime() const { return m_integTime; }
    int AutoIntegration() const { return m_autoInteg; }
    bool ListenerRunning() const { return m_listenThreadRunning != 0; }
    bool TestRunning() const { return m_testThreadRunning != 0; }
    bool ConnectionRunning() const { return m_connectThreadRunning != 0; }

    // One run of the link-status timer (any thread; the reads may block on a
    // silent link). It reads only when the link is idle but for the
    // listener, which it stops meanwhile. `post` tells whether the values go
    // to the dialog bar; the result is whether the timer is armed again.
    struct LinkStatusReading {
        bool post = false;
        int signalDbm = -127;
        int block[3] = {0, 0, 0};
    };
    bool PollLinkStatus(LinkStatusReading& reading);

    // The view's destruction: sets m_closing and waits, processing the UI's
    // events, until every worker has ended.
    void Shutdown();

    // 1 when a result was read into `record`, else 0 (runs on the caller's thread).
    int ReadTestResult(CSpectDataInfo& record);
    // 0 when the supply took the set point; nonzero on failure or when no
    // controllable supply is configured.
    int PowerSourceOn();
    int PowerSourceOff();
    void SetTestProgressRange();
    void SetTestProgress(int position);

private:
    friend class LinkLease;
    enum class Worker { None, Connect, Listen, Test, KeyTest };
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<int>> done;
    };
    class SupplyAndSampling;
    class TestRun;
    // What Continuous Test hands its test thread: nothing, the supply asked
    // on by a try that went unanswered (nothing sampled yet), or the supply
    // on (when one is configured) and sampling started.
    enum class Handover { None, SupplyAsked, Started };
    // What the prelude of Single and Continuous Test found.
    struct TestStart {
        int typeCode = 0;
    };

    // Starts `next` (None: nothing) after clearing `finishing`, the running
    // flag of the thread or the hold of the lease handing over, both under
    // the launcher's lock. `key` is the sampling mode of a KeyTest.
    void Launch(Worker next, std::atomic<int>* finishing, int key = 0);
    // The same; whether `next` was started.
    bool TryLaunch(Worker next, std::atomic<int>* finishing, int key = 0);
    // Joins the threads that have ended (under the launcher's lock).
    void JoinFinished();

    void ConnectThread();
    void ListenThread();
    void TestThread();
    // The test of the instrument's key: asked about the records held as a
    // command's test is, before anything is sampled.
    void KeyTestThread();
    // Stop Test was given or the program closes: the test takes its stop path.
    bool StopWanted() const { return m_stopRequest != 0 || m_closing != 0; }
    // Reads one result; `decoded` tells whether a measurement arrived even
    // when the result is refused.
    int ReadResult(CSpectDataInfo& record, bool& decoded);
    void AppendReading(CSpectDataInfo& record, bool& storeFailureShown);

    // A command's lease: the listener stops, and whoever holds the link is
    // waited for with the UI's events running; false (nothing held) when
    // another command holds the link or the program closes.
    bool AcquireLink();
    // The link-status poll's lease: only when nothing but the listener holds
    // the link and an instrument is connected; the listener is stopped and
    // waited for (it never waits for the UI).
    bool AcquireIdleLink();
    // Gives the link back (`hold` is m_leases or m_pollOnLink): the listener
    // starts again when an instrument is connected, or the test of a key
    // press read meanwhile.
    void ReleaseLink(std::atomic<int>& hold);
    // Someone talks to the instrument or is about to.
    bool LinkInUse() const;
    // The connection thread's hold for one attempt; false while lent.
    bool TakeLinkToConnect();
    // Waits on the UI thread, processing its events, while `busy` holds.
    void WaitWithEvents(const std::function<bool()>& busy);

    // Single and Continuous Test up to the choice of the sampling mode; empty
    // when the command ends there (every way out leaves m_testing clear).
    std::optional<TestStart> BeginTestCommand(bool continuous);
    // Sets m_testing for a command's test; false when closing.
    bool MarkTesting();
    void EndTesting();
    // The identification of a command; false (after the failure path) when it failed.
    bool IdentifyForCommand(CString& model, DWORD& serial);
    // The instrument an identification found, a connection's or a test
    // command's: the readings taken after it are that instrument's.
    void NoteIdentified(const CString& model, DWORD serial);
    int IdentifiedType() const;
    // The record a reading is decoded into: what carries over from the test
    // on screen (the electrical values, the mark, the bar code), with the
    // identified instrument's model and serial number, never those of the
    // test on screen (the reply gives the model and firmware again, not the
    // serial number).
    CSpectDataInfo NewReading() const;
    // The connected instrument's firmware; while it is unknown (no reading
    // decoded at the connection) that of the records held, which then tells
    // no difference until a test's reading does.
    int InstrumentVersion() const;
    // The records held are of another instrument than this one: another
    // type, or another firmware.
    bool HeldTestsOfAnotherInstrument(int type, int version) const;
    // Asks when the records held are of another instrument than this one;
    // true when its tests may follow (nothing held of another instrument, or
    // Yes and they were archived), the instrument then being the records'.
    // On No, and while the answer stands, the records' instrument stays the
    // one of the tests kept, so that every test and connection asks again;
    // `test`: a test waits on the answer, and No says in the status bar
    // that none was taken, and why.
    bool ConfirmInstrumentChange(int type, int version, bool test);
    // Types that need firmware 1210: the message.
    void RefuseOldFirmware();
    // The tests held go to an archive in one operation of the document (the
    // lists, the working database and the data list's notice together), and
    // the parameter tree and the data list's columns are made anew. False,
    // the operator told where the tests stay, when they could not be archived.
    bool ClearTestsAndViews();
    // Reads the instrument's integration time (kept when the read fails) and shows it.
    void ShowInstrumentIntegrationTime();
    // The message that the configured supply confirmed no switch-on try.
    void ReportSilentSupply(const CSysSettingInfo& settings);

    CKOLMDoc& m_doc;
    CMeterLink& m_link;
    TestControlUi& m_ui;
    TestTiming& m_timing;
    std::unique_ptr<CGetPhotoEle> m_meters;

    std::mutex m_barCodeMutex;
    CString m_barCode;

    mutable std::mutex m_identityMutex;
    CString m_identifiedModel;
    DWORD m_identifiedSerial = 0;

    // The flags and values the threads share.
    std::atomic<int> m_connectThreadRunning{0};
    std::atomic<int> m_listenThreadRunning{0};
    std::atomic<int> m_testThreadRunning{0};
    std::atomic<int> m_listenActive{0};
    std::atomic<int> m_testing{0};
    std::atomic<int> m_stopRequest{0};
    std::atomic<int> m_connected{0};
    std::atomic<int> m_closing{0};
    std::atomic<int> m_testMode{1};
    std::atomic<DWORD> m_startTime{0};
    std::atomic<DWORD> m_testInterval{0};
    std::atomic<DWORD> m_testDuration{0};
    // The instrument of the records held (type, firmware).
    std::atomic<int> m_meterType{-1};
    std::atomic<int> m_meterVersion{1000};
    std::atomic<float> m_integTime{0.0f};
    std::atomic<int> m_autoInteg{0};
    std::atomic<int> m_avgCount{1};
    std::atomic<int> m_lastMeasureMode{0};

    std::mutex m_launchMutex;
    std::atomic<int> m_leases{0};         // 1 while a command holds the link: the listener stays off
    std::atomic<int> m_pollOnLink{0};     // 1 while the link-status poll holds the link
    std::atomic<int> m_connectOnLink{0};  // 1 while the connection thread asks the instrument
    // The sampling mode of a key press read while the link was lent, 0 for none.
    std::atomic<int> m_pendingKey{0};
    // What Continuous Test hands over; its test thread takes it.
    std::atomic<Handover> m_sessionHandedOver{Handover::None};
    std::vector<Running> m_threads;
};
