// The test thread: one single or continuous test from start to end.
#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "control/SupplyAndSampling.h"
#include "control/TestControlRules.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/MeterLink.h"
#include "platform/Language.h"
#include "records/RecordGlobals.h"
#include "records/SysSettingInfo.h"

#include <cmath>

// ---- TestThread ----

void TestControl::TestThread()
{
    SupplyAndSampling session(*this);
    Worker next = Worker::None;
    try {
        next = RunTest(session);
    } catch (...) {
        // No message and no thread: the test just ends.
        session.End();
        m_timing.Sleep(100);
        next = Worker::None;
    }
    Launch(next, &m_testThreadRunning);
}

TestControl::Worker TestControl::RunTest(SupplyAndSampling& session)
{
    const CSysSettingInfo settings = m_doc.Settings();
    // The test's end (Launch) clears m_testing, whichever way it ends.
    auto fail = [&](const CString& text) {
        m_connected = 0;
        session.End();
        FailureBox(text);
        return Worker::Connect;
    };
    // Stop Test or the program's exit, at whatever point of the test.
    auto stop = [&] {
        session.End();
        m_ui.ShowStatusText(u"Listening");
        return g_barcodeMode == 0 ? Worker::Listen : Worker::None;
    };

    // Continuous Test has switched the supply on and started sampling itself:
    // this thread ends both, whatever way it ends.
    const bool handedOver = m_sessionHandedOver.exchange(0) != 0;
    if (handedOver) {
        session.SamplingStarted();
        if (SupplyConfigured(settings))
            session.SupplyOn();
    }

    if (NeedsNewerFirmware(m_meterType, m_meterVersion)) {
        session.End();
        RefuseOldFirmware();
        return Worker::Listen;
    }

    SetTestProgress(0);
    const DWORD start = m_timing.Seconds();
    m_startTime = start - m_testInterval;
    DWORD lastAppend = m_startTime;

    if (SupplyConfigured(settings) && !handedOver) {
        session.SupplyOn();
        PowerSourceOn();
        PauseTest(50);
    }

    float integ = 5000.0f;
    int autoFlag = 0;
    bool read = false;
    for (int i = 0; i < 6 && !read && !StopWanted(); ++i) {
        if (i > 0 && !PauseTest(50))
            break;
        read = m_link.ReadIntegrationTime(integ, autoFlag) == 0;
    }
    if (StopWanted())
        return stop();
    if (!read)
        return fail(u"Read the integral time failed!\nTesting will be stoped and connect again!");

    PauseTest(50);
    session.SamplingStarted();
    bool started = handedOver;
    for (int i = 0; i < 6 && !started && !StopWanted(); ++i) {
        if (i > 0 && !PauseTest(50))
            break;
        started = m_link.StartSample(static_cast<BYTE>(m_testMode.load())) == 0;
    }
    if (StopWanted())
        return stop();
    if (!started)
        return fail(u"StartSample failed!\nTesting will be stoped and connect again!");
    int t = 0;
    PauseTest(50);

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
        if (StopWanted())
            return stop();
        switch (state) {
        case 5:
            m_ui.SetProgress(0);
            state = 10;
            break;
        case 10:
            for (int attempt = 0; attempt < 10 && state == 10 && !StopWanted(); ++attempt) {
                const int r = m_link.ReadIntegrationTime(I, autoFlag);
                ++t;
                if (!PauseTest(50))
                    break;
                if (r == 0) {
                    t = 0;
                    PauseTest(50);
                    state = 15;
                } else if (t > 8) {
                    return fail(u"Test Read the integral time failed!\nTesting will be stoped and connect again!");
                } else {
                    PauseTest(50);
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
                // However long the sampling takes, a stop ends the step at once.
                PauseTest(W);
                if (++j == 10) {
                    j = 0;
                    stepping = 0;
                }
            } else {
                state = 25;
            }
            break;
        case 25: {
            for (int k = 0; k < 10 && state == 25 && m_testing && !StopWanted(); ++k) {
                m_link.ReadIntegrationTime(I, autoFlag);
                if (!PauseTest(50))
                    break;
                // Automatic integration changed the time: wait again with the new one.
                if (T > 20.0f && I != T) {
                    t = 0;
                    state = 10;
                    break;
                }
                int ready = 0;
                int trigger = 0;
                const int r = m_link.ReadTestState(ready, trigger);
                ++t;
                if (!PauseTest(50))
                    break;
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
            // An operator's stop ends the polling: it takes the stop path, not this failure.
            if (state == 25 && t >= 12 && !StopWanted()) {
                session.End();
                m_timing.Sleep(100);
                FailureBox(u"Read the test state 10 times failed!\n");
                return Worker::Connect;
            }
            break;
        }
        case 30:
            PauseTest(W);
            state = 35;
            break;
        case 35: {
            if (m_testing)
                SetTestProgress(100);
            const DWORD now = m_timing.Seconds();
            CSpectDataInfo::CopyRecord(R, m_doc.CurrentRecord());
            bool got = false;
            for (int attempt = 0; attempt < 10 && !got && !StopWanted(); ++attempt)
                got = ReadTestResult(R) == 1;
            if (!got && StopWanted())
                break;
            if (!got)
                return fail(u"Read the test result failed!\nTesting will be stoped and connect again!");
            R.HasData = 1;
            {
                std::lock_guard lock(m_barCodeMutex);
                R.BarCode = m_barCode;
            }
            // The reading carries the product mark in force when it was taken.
            R.Mark = m_doc.Read([](const KOLMDocData& d) { return d.m_markInfo; });
            TheConnectedInstrument().StampOptions(R);
            m_meterType = R.TypeCode;

            // The integration time the instrument used is read after every
            // result, and shown once the reading is stored and shown: the
            // reading does not wait for it.
            if (m_testMode == 1) {
                AppendReading(R, storeFailureShown);
                ShowInstrumentIntegrationTime();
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
            ShowInstrumentIntegrationTime();
            state = 5;
            break;
        }
        default:
            state = 5;
            break;
        }
    }
}

bool TestControl::PauseTest(DWORD ms)
{
    m_timing.SleepUnless(ms, [this] { return StopWanted(); });
    return !StopWanted();
}

void TestControl::AppendReading(CSpectDataInfo& record, bool& storeFailureShown)
{
    // Stored, then listed, then shown: the panes show only what the database holds.
    const CKOLMDoc::AddResult added = m_doc.AddReading(record);
    const bool taken = added == CKOLMDoc::AddResult::Stored || added == CKOLMDoc::AddResult::NotStored;
    if (taken)
        m_ui.ShowReading(record);
    m_ui.WaitUntilShown();
    // The operator learns once per test that readings are not being kept: a
    // reading that could not be stored stays listed (without an ID); one
    // whose held tests of another kind could not be archived is not taken.
    if (added == CKOLMDoc::AddResult::Stored || storeFailureShown)
        return;
    storeFailureShown = true;
    if (!taken)
        FailureBox((added == CKOLMDoc::AddResult::InUse ? WorkingDatabaseInUseText() + CString(u"\n") : CString()) +
                   (g_english ? CString(u"The tests held are of another instrument type or option setting and could "
                                        u"not be archived in the \"profiles\" folder!\nThe new readings are neither "
                                        u"stored nor shown; the tests held are kept.")
                              : CString(u"当前数据属于其它仪器型号或选项设置，未能归档到profiles文件夹！\n"
                                        u"新读数既未保存也未显示，当前数据已保留。")));
    else
        FailureBox(g_english ? CString(u"The test data could not be saved in the database!\nThe readings are shown "
                                       u"but not stored.")
                             : CString(u"测试数据未能保存到数据库！\n读数仅显示，未被保存。"));
}
