#pragma once
// What the test control asks of the user interface. The view implements it by
// running each call on the UI thread (the calls come from the worker threads
// and, for the commands, from the UI thread itself); tests record the calls.
// Values are passed by copy: nothing points into a worker's stack.

#include "platform/CString.h"
#include "records/SpectDataInfo.h"

class TestControlUi {
public:
    virtual ~TestControlUi() = default;

    // Status-bar pane 1: "Connecting", "Listening", "Testing".
    virtual void ShowStatusText(const CString& text) = 0;
    // A note in the status bar's message pane, kept until the next one: what
    // a command did not do, and why.
    virtual void ShowNote(const CString& text) = 0;
    // The dialog bar's integration-time display.
    virtual void ShowIntegrationTime(int autoIntegration, float integrationMs) = 0;
    // The dialog bar's test progress control.
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgress(int position) = 0;

    // The result panes show the reading just stored and listed (the
    // document's current record; the data list follows the document on its
    // own). It may return before the UI thread has done it; WaitUntilShown
    // returns once it has.
    virtual void ShowReading(const CSpectDataInfo& record) = 0;
    virtual void WaitUntilShown() = 0;
    // The data list's columns retitled for a record of another test type, or emptied.
    virtual void RetitleColumns(const CSpectDataInfo& record) = 0;
    virtual void InitDataList() = 0;
    // The parameter pane's tree, rebuilt for another instrument or refreshed.
    virtual void BuildParameterTree() = 0;
    virtual void RefreshParameterTree() = 0;
    // Starts the link-status timer (wireless link) with this delay.
    virtual void ArmLinkStatusTimer(int delayMs) = 0;

    // Bar-code mode: runs the bar-code dialog modally (each code entered
    // arrives through TestControl::OnBarcodeTest). False when there is no
    // dialog, so the test starts without a code.
    virtual bool RunBarcodeDialog(bool autoClose) = 0;
    // One pass of the UI thread's event processing: called while the UI
    // thread waits for a worker that may itself be waiting for the UI.
    virtual void ProcessEvents() = 0;
    // What the commands may do has changed (a test begun or ended, a thread
    // handing over, the link lent or given back): their enabled state is
    // shown anew at once, not at some later pass, so that a command looks
    // refused exactly while it is. Any thread; returns at once.
    virtual void UpdateCommands() = 0;
};
