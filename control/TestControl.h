#pragma once
// Test control: the three worker threads that find the instrument
// (ConnectThread), wait for its key (ListenThread) and run a single or
// continuous test (TestThread), and the test commands that start and stop
// them. It talks to the link, the document and the settings directly and to
// the user interface only through TestControlUi; message boxes go through the
// message-box interface.
//
// The flags are shared by the UI thread and the workers, hence atomics. A
// thread is started through one launcher that checks and sets the running
// flags under a lock, so a thread handing over to the next (the listener
// starting a test, a test restarting the listener) is never refused because
// it has not finished yet, and Shutdown joins every thread ever started.

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "records/SpectDataInfo.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CGetPhotoEle;
class CKOLMDoc;
class CMeterLink;
class CSysSettingInfo;
class TestControlUi;
class TestTiming;

// Set while the Single Test command runs; a second one meanwhile returns at once.
extern std::atomic<int> g_singleTestBusy;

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

    // Thread starts; each returns at once when its thread may not run now.
    void StartConnectThread();
    void StartListenThread();
    void StartTestThread();

    // The test commands (UI thread) and their update handlers.
    void OnSingleTest();
    void OnContinuousTest();
    void OnStopTest();
    // A bar code entered in the bar-code dialog: a single test for it.
    void OnBarcodeTest(const CString& code);
    bool CanStartTest() const { return m_connected && !m_testing; }

    // A command that uses the link: stops the listener (events keep running
    // while it ends) and keeps it from starting until ResumeListener, which
    // starts it again when an instrument is connected. See ListenerPause for
    // a dialog's whole run.
    void PauseListener();
    void ResumeListener();
    // The dialog bar's Set: only the automatic flag when it is set, only the
    // time otherwise; the instrument's answer is not checked.
    void OnSetIntegration(int autoIntegration, float integrationMs);

    // One run of the link-status timer (any thread; the reads may block on a
    // silent link). `post` tells whether the values go to the dialog bar;
    // the result is whether the timer is armed again.
    struct LinkStatusReading {
        bool post = false;
        int signalDbm = -127;
        int block[3] = {0, 0, 0};
    };
    bool PollLinkStatus(LinkStatusReading& reading);
    bool CanStopTest() const { return m_testing != 0; }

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
    std::atomic<int> m_meterType{-1};
    std::atomic<int> m_meterVersion{1000};
    std::atomic<float> m_integTime{0.0f};
    std::atomic<int> m_autoInteg{0};
    std::atomic<int> m_avgCount{1};
    std::atomic<int> m_lastMeasureMode{0};

private:
    enum class Worker { None, Connect, Listen, Test };
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<int>> done;
    };
    class SupplyAndSampling;

    // Starts `next` (None: nothing) after clearing `finishing`, the running
    // flag of the thread handing over, both under the launcher's lock.
    void Launch(Worker next, std::atomic<int>* finishing);
    // Joins the threads that have ended (under the launcher's lock).
    void JoinFinished();

    void ConnectThread();
    void ListenThread();
    void TestThread();
    // Runs the test; returns the thread to start after it.
    Worker RunTest(SupplyAndSampling& session);
    // Reads one result; `decoded` tells whether a measurement arrived even
    // when the result is refused.
    int ReadResult(CSpectDataInfo& record, bool& decoded);
    void AppendReading(CSpectDataInfo& record, bool& storeFailureShown);

    // Commands: stop the listener, waiting for it with the UI's events running,
    // and keep it from being started again until the hold ends.
    void StopListener();
    class ListenerHold {
    public:
        explicit ListenerHold(TestControl& control) : m_control(control) {}
        ~ListenerHold();
        ListenerHold(const ListenerHold&) = delete;
        ListenerHold& operator=(const ListenerHold&) = delete;

    private:
        TestControl& m_control;
    };
    // The identification of a command; false (after the failure path) when it failed.
    // Names the identified instrument in the current record; its type code and firmware.
    std::pair<int, int> StampInstrument(const CString& model, DWORD serial);
    bool IdentifyForCommand(CString& model, DWORD& serial);
    // The question when the records held are of another instrument; false on No.
    bool ConfirmInstrumentChange(int type);
    // Types that need firmware 1210: the message, and back to listening.
    void RefuseOldFirmware();
    void ClearTestsAndViews();

    CKOLMDoc& m_doc;
    CMeterLink& m_link;
    TestControlUi& m_ui;
    TestTiming& m_timing;
    std::unique_ptr<CGetPhotoEle> m_meters;

    std::mutex m_barCodeMutex;
    CString m_barCode;

    std::mutex m_launchMutex;
    std::atomic<int> m_listenerHeld{0};  // a command is using the link
    std::vector<Running> m_threads;
};
