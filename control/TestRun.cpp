#include "control/TestRun.h"

#include "control/KOLMDoc.h"
#include "control/SupplyAndSampling.h"
#include "control/TestControlRules.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "records/RecordGlobals.h"

#include <algorithm>
#include <cmath>

TestControl::TestRun::TestRun(TestControl& control, SupplyAndSampling& session)
    : m_control(control), m_session(session), m_settings(control.m_doc.Settings())
{
    // Continuous Test has switched the supply on and started sampling itself:
    // this run ends both, whatever way it ends, a stop before its first state included.
    // When its one switch-on try went unanswered, this run switches the
    // supply on again before anything is sampled.
    const Handover handed = m_control.m_sessionHandedOver.exchange(Handover::None);
    m_handedOver = handed == Handover::Started;
    if (handed != Handover::None && SupplyConfigured(m_settings))
        m_session.SupplyOn();
    if (m_handedOver)
        m_session.SamplingStarted();
}

TestControl::Worker TestControl::TestRun::Run()
{
    for (Next next{State::Begin};;) {
        if (next.state == State::Done)
            return Worker::Listen;
        if (!Pause(next.pauseMs))
            return Stop();
        if (next.state == State::Failed)
            return Failure();
        if (next.state == State::GaveUp)
            return GiveUp();
        if (next.state == State::SupplySilent)
            return SilentSupply();
        if (next.state == State::Kept)
            return TestsKept();
        next = Enter(next.state);
    }
}

TestControl::TestRun::Next TestControl::TestRun::Enter(State state)
{
    switch (state) {
    case State::Begin:
        return Begin();
    case State::FirstIntegration:
        return FirstIntegration();
    case State::StartSampling:
        return StartSampling();
    case State::Prepare:
        return Prepare();
    case State::ReadIntegration:
        return ReadIntegration();
    case State::PlanWait:
        return PlanWait();
    case State::SamplingWait:
        return SamplingWait();
    case State::PollIntegration:
        return PollIntegration();
    case State::PollState:
        return PollState();
    case State::SettleWait:
        return SettleWait();
    case State::ReadResult:
        return ReadResult();
    case State::ResultTry:
        return ResultTry();
    case State::KeepReading:
        return KeepReading();
    case State::Failed:
    case State::GaveUp:
    case State::SupplySilent:
    case State::Kept:
    case State::Done:
        break;
    }
    return {State::Prepare};
}

bool TestControl::TestRun::Pause(DWORD ms)
{
    if (ms > 0)
        m_control.m_timing.SleepUnless(ms, [this] { return m_control.StopWanted(); });
    return !m_control.StopWanted();
}

TestControl::TestRun::Next TestControl::TestRun::Fail(const char16_t* text, DWORD pauseMs)
{
    m_failure = text;
    return {State::Failed, pauseMs};
}

// ---- Starting the test ----

TestControl::TestRun::Next TestControl::TestRun::Begin()
{
    m_control.m_ui.ShowStatusText(u"Testing");
    if (NeedsNewerFirmware(m_control.m_meterType, m_control.InstrumentVersion())) {
        m_session.End();
        m_control.RefuseOldFirmware();
        return {State::Done};
    }
    m_control.SetTestProgress(0);
    const DWORD start = m_control.m_timing.Seconds();
    m_control.m_startTime = start - m_control.m_testInterval;
    m_lastAppend = m_control.m_startTime;
    if (!SupplyConfigured(m_settings) || m_handedOver)
        return {State::FirstIntegration};
    // A lamp left dark would give readings that look valid.
    m_session.SupplyOn();
    if (m_control.PowerSourceOn() != 0)
        return {State::SupplySilent};
    return {State::FirstIntegration, 50};
}

TestControl::TestRun::Next TestControl::TestRun::FirstIntegration()
{
    // The value is not used: the instrument answers.
    float integration = 5000.0f;
    if (m_control.m_link.ReadIntegrationTime(integration, m_autoFlag) == 0) {
        m_attempt = 0;
        return {State::StartSampling, 50};
    }
    if (++m_attempt < 6)
        return {State::FirstIntegration, 50};
    return Fail(u"Read the integral time failed!\nTesting will be stoped and connect again!");
}

TestControl::TestRun::Next TestControl::TestRun::StartSampling()
{
    // Also when no answer comes: the request may have reached the instrument.
    m_session.SamplingStarted();
    if (m_handedOver || m_control.m_link.StartSample(static_cast<BYTE>(m_control.m_testMode.load())) == 0) {
        m_attempt = 0;
        m_t = 0;
        return {State::Prepare, 50};
    }
    if (++m_attempt < 6)
        return {State::StartSampling, 50};
    return Fail(u"StartSample failed!\nTesting will be stoped and connect again!");
}

// ---- One reading ----

TestControl::TestRun::Next TestControl::TestRun::Prepare()
{
    m_control.m_ui.SetProgress(0);
    return {State::ReadIntegration};
}

TestControl::TestRun::Next TestControl::TestRun::ReadIntegration()
{
    const int r = m_control.m_link.ReadIntegrationTime(m_I, m_autoFlag);
    ++m_t;
    if (r == 0) {
        m_t = 0;
        return {State::PlanWait, 100};
    }
    if (m_t > 8)
        return Fail(u"Test Read the integral time failed!\nTesting will be stoped and connect again!", 50);
    return {State::ReadIntegration, 100};
}

TestControl::TestRun::Next TestControl::TestRun::PlanWait()
{
    m_T = std::max(m_I, 20.0f);
    if (m_control.m_testing)
        m_control.SetTestProgressRange();
    m_W = static_cast<DWORD>(std::trunc(m_control.m_avgCount * m_T / 10.0));
    m_j = 0;
    return {State::SamplingWait};
}

TestControl::TestRun::Next TestControl::TestRun::SamplingWait()
{
    if (m_j == 10) {
        m_k = 0;
        return {State::PollIntegration};
    }
    if (m_control.m_testing)
        m_control.SetTestProgress(10 * m_j + 10);
    ++m_j;
    return {State::SamplingWait, m_W};
}

TestControl::TestRun::Next TestControl::TestRun::PollIntegration()
{
    m_control.m_link.ReadIntegrationTime(m_I, m_autoFlag);
    // Automatic integration changed the time: wait again with the new one.
    if (m_T > 20.0f && m_I != m_T) {
        m_t = 0;
        return {State::ReadIntegration, 50};
    }
    return {State::PollState, 50};
}

TestControl::TestRun::Next TestControl::TestRun::PollState()
{
    int ready = 0;
    int trigger = 0;
    const int r = m_control.m_link.ReadTestState(ready, trigger);
    ++m_t;
    if (r < 0 && m_t > 8) {
        m_control.m_listenActive = 0;
        return Fail(u"Test Read the test state failed!\nTesting will be stoped and connect again!", 50);
    }
    if (r >= 0 && ready == 1) {
        m_t = 0;
        return {State::SettleWait, 50};
    }
    // Polls come in blocks of ten; after a block, too many reads without the
    // ready state give up.
    if (++m_k < 10)
        return {State::PollIntegration, 50};
    m_k = 0;
    return {m_t >= 12 ? State::GaveUp : State::PollIntegration, 50};
}

TestControl::TestRun::Next TestControl::TestRun::SettleWait() { return {State::ReadResult, m_W}; }

TestControl::TestRun::Next TestControl::TestRun::ReadResult()
{
    if (m_control.m_testing)
        m_control.SetTestProgress(100);
    m_now = m_control.m_timing.Seconds();
    m_R = m_control.NewReading();
    m_attempt = 0;
    return {State::ResultTry};
}

TestControl::TestRun::Next TestControl::TestRun::ResultTry()
{
    // A stop during a read (the external meter's included) drops the reading.
    if (m_control.ReadTestResult(m_R) == 1) {
        m_attempt = 0;
        return {State::KeepReading};
    }
    if (++m_attempt < 10)
        return {State::ResultTry};
    return Fail(u"Read the test result failed!\nTesting will be stoped and connect again!");
}

TestControl::TestRun::Next TestControl::TestRun::KeepReading()
{
    // The reading tells the instrument's firmware when the connection could
    // not, or another instrument took the port unnoticed: the tests held are
    // asked about before a reading of another instrument is kept.
    if (!m_control.ConfirmInstrumentChange(m_R.TypeCode, m_R.Ver, true))
        return {State::Kept};
    m_R.HasData = 1;
    {
        std::lock_guard lock(m_control.m_barCodeMutex);
        m_R.BarCode = m_control.m_barCode;
    }
    // The reading carries the product mark in force when it was taken.
    m_R.Mark = m_control.m_doc.Read([](const KOLMDocData& d) { return d.m_markInfo; });
    TheConnectedInstrument().StampOptions(m_R);

    // The integration time the instrument used is read after every result,
    // and shown once the reading is stored and shown: the reading does not
    // wait for it.
    if (m_control.m_testMode == 1) {
        m_control.AppendReading(m_R, m_storeFailureShown);
        m_control.ShowInstrumentIntegrationTime();
        // The commands come back now: one given before the thread has ended
        // waits for it and then runs.
        m_control.m_testing = 0;
        m_control.m_ui.UpdateCommands();
        m_session.End();
        m_control.m_ui.ShowStatusText(u"Listening");
        return {State::Done};
    }
    const DWORD startTime = m_control.m_startTime;
    if (m_control.m_testDuration > 0 && m_now - startTime >= m_control.m_testDuration) {
        m_control.AppendReading(m_R, m_storeFailureShown);
        m_control.m_testing = 0;
        m_control.m_stopRequest = 1;
        m_control.m_ui.UpdateCommands();
    } else if (m_now - m_lastAppend >= m_control.m_testInterval) {
        m_control.AppendReading(m_R, m_storeFailureShown);
        m_lastAppend = m_now;
    }
    m_control.ShowInstrumentIntegrationTime();
    return {State::Prepare};
}

// ---- The endings ----

void TestControl::TestRun::EndSession()
{
    if (m_session.SupplyIsOn())
        m_control.m_ui.ShowStatusText(g_english ? CString(u"Switching the power supply off...")
                                                : CString(u"正在关闭电源..."));
    m_session.End();
}

TestControl::Worker TestControl::TestRun::Stop()
{
    EndSession();
    m_control.m_ui.ShowStatusText(u"Listening");
    return g_barcodeMode == 0 ? Worker::Listen : Worker::None;
}

TestControl::Worker TestControl::TestRun::Failure()
{
    m_control.m_connected = 0;
    EndSession();
    FailureBox(m_failure);
    return Worker::Connect;
}

TestControl::Worker TestControl::TestRun::GiveUp()
{
    EndSession();
    m_control.m_timing.Sleep(100);
    FailureBox(u"Read the test state 10 times failed!\n");
    return Worker::Connect;
}

TestControl::Worker TestControl::TestRun::TestsKept()
{
    EndSession();
    m_control.m_ui.ShowStatusText(u"Listening");
    return Worker::Listen;
}

TestControl::Worker TestControl::TestRun::SilentSupply()
{
    EndSession();
    m_control.ReportSilentSupply(m_settings);
    // The instrument was not asked anything: it is still connected.
    return Worker::Listen;
}
