// The test thread: one single or continuous test from start to end.
#include "control/TestControl.h"

#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "control/SupplyAndSampling.h"
#include "control/TestControlRules.h"
#include "control/TestControlUi.h"
#include "control/TestRun.h"
#include "control/TestTiming.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"

// ---- TestThread ----

void TestControl::TestThread()
{
    SupplyAndSampling session(*this);
    Worker next = Worker::None;
    try {
        next = TestRun(*this, session).Run();
    } catch (...) {
        // No message and no thread: the test just ends.
        session.End();
        m_timing.Sleep(100);
        next = Worker::None;
    }
    Launch(next, &m_testThreadRunning);
}

void TestControl::KeyTestThread()
{
    // A command asks before its test; the key's test has no command.
    if (ConfirmInstrumentChange(IdentifiedType(), InstrumentVersion(), true))
        return TestThread();
    Launch(Worker::Listen, &m_testThreadRunning);
}

void TestControl::AppendReading(CSpectDataInfo& record, bool& storeFailureShown)
{
    // Stored, then listed, then shown: the panes show only what the database holds.
    const CKOLMDoc::AddResult added = m_doc.AddReading(record);
    const bool taken = added == CKOLMDoc::AddResult::Stored || added == CKOLMDoc::AddResult::Pending;
    if (taken)
        m_ui.ShowReading(record);
    m_ui.WaitUntilShown();
    // The operator learns once per test that readings are not being stored:
    // a reading the database did not take is pending (listed as not stored,
    // stored later); one whose held tests of another kind could not be
    // archived is not taken.
    if (added == CKOLMDoc::AddResult::Stored || storeFailureShown)
        return;
    storeFailureShown = true;
    const CString caption = g_english ? CString(u"Warning") : CString(u"警告");
    if (!taken)
        KMessageBox(OtherKindNotTakenText(m_doc.ArchiveRefusal()), caption, MB_OK | MB_ICONWARNING);
    else
        KMessageBox((g_english ? CString(u"The test data could not be saved in the database!\nThe readings are shown "
                                         u"but not stored.\n")
                               : CString(u"测试数据未能保存到数据库！\n读数仅显示，未被保存。\n")) +
                        PendingReadingsText(m_doc.Pending()),
                    caption, MB_OK | MB_ICONWARNING);
}
