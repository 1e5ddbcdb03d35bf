#pragma once
// One single or continuous test of the test thread: a state machine whose
// states each do one step (an exchange, a decision) and name the state that
// follows and the pause before it. The run makes the pause, which a Stop or
// the program's exit ends at once, and then looks for a stop before every
// state, the endings of a failure included: whatever the test is doing, a
// stop takes the stop path and nothing else.

#include "control/TestControl.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "records/SpectDataInfo.h"
#include "records/SysSettingInfo.h"

class TestControl::TestRun {
public:
    // Takes over the supply and sampling when Continuous Test handed them over.
    TestRun(TestControl& control, SupplyAndSampling& session);
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    // Runs the test; the thread to start after it.
    Worker Run();

private:
    // The loop's states keep their numbers; the states before Prepare start
    // the test, and the three last ones end it.
    enum class State {
        Begin,             // the timing, the supply switched on
        FirstIntegration,  // up to six reads of the integration time
        StartSampling,     // up to six tries
        Prepare = 5,       // each reading begins here
        ReadIntegration = 10,
        PlanWait = 15,
        SamplingWait = 20,  // ten steps of W ms
        PollIntegration = 25,
        PollState,  // the second half of a poll of 25
        SettleWait = 30,
        ReadResult = 35,
        ResultTry,  // one of up to ten reads of the result
        KeepReading = 40,
        Failed,        // the message in m_failure, then the connection thread
        GaveUp,        // no ready state after many polls
        SupplySilent,  // no switch-on try confirmed: nothing sampled, the listener follows
        Kept,          // No to the question about the tests held: the reading is dropped, the listener follows
        Done,          // a single test or a refusal ended it; the listener follows
    };
    struct Next {
        State state;
        DWORD pauseMs = 0;
    };

    Next Enter(State state);
    Next Begin();
    Next FirstIntegration();
    Next StartSampling();
    Next Prepare();
    Next ReadIntegration();
    Next PlanWait();
    Next SamplingWait();
    Next PollIntegration();
    Next PollState();
    Next SettleWait();
    Next ReadResult();
    Next ResultTry();
    Next KeepReading();
    // A failure with its message, taken after the pause unless a stop comes first.
    Next Fail(const char16_t* text, DWORD pauseMs = 0);

    // The endings.
    Worker Stop();
    Worker Failure();
    Worker GiveUp();
    Worker SilentSupply();
    Worker TestsKept();
    // Stops sampling and switches the supply off when a test ends early; the
    // switch-off, which a silent supply makes last seconds, is shown as the status.
    void EndSession();

    // False, after the pause, when the test is to stop.
    bool Pause(DWORD ms);

    TestControl& m_control;
    SupplyAndSampling& m_session;
    const CSysSettingInfo m_settings;
    bool m_handedOver = false;
    CString m_failure;

    int m_attempt = 0;  // of the state that repeats an exchange
    int m_t = 0;        // integration-time and test-state reads since the last reset
    int m_k = 0;        // polls of the current block of ten
    int m_autoFlag = 0;
    float m_I = 5000.0f;  // integration time of the loop, ms
    float m_T = 0.0f;
    DWORD m_W = 0;
    int m_j = 0;  // sampling steps waited
    DWORD m_now = 0;
    DWORD m_lastAppend = 0;
    CSpectDataInfo m_R;
    bool m_storeFailureShown = false;
};
