#pragma once
// The main view: the frame's client area. It hosts the result panes as tabs of
// the pane control, keeps the instrument link and the test control, loads the
// working database on its first showing and refreshes the panes whenever the
// current record changes. The spectrum and CIE panes draw straight from the
// document under its lock (the spectrum pane draws the whole record list and
// writes the Roll/Lock setting); the other panes show the view's own copies of
// the document's current record and settings, taken on the UI thread. The
// workers reach the view only through TestControlUi, whose calls run on the UI
// thread. The data list follows the document's record list through the
// document's change notices, applied on the UI thread in order. While
// readings are pending (not stored yet), the status bar says so and a worker
// tries every second to store them.
// The accelerators of table 128 act while the focus is inside the view.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include "BusyGate.h"
#include "LinkStatusTimer.h"
#include "PaneRefresh.h"
#include "ReportPrinter.h"
#include "UserMessages.h"
#include "control/DeleteSelectedResult.h"
#include "control/DocumentListener.h"
#include "control/LinkLease.h"
#include "control/TestControl.h"
#include "control/TestControlUi.h"
#include "control/TestTiming.h"
#include "link/MeterLink.h"
#include "panes/CDibImage.h"
#include "panes/CDlgCIE.h"
#include "panes/CDlgCRI.h"
#include "panes/CDlgChroma.h"
#include "panes/CDlgDataList.h"
#include "panes/CDlgElectricalParam.h"
#include "panes/CDlgFlicker.h"
#include "panes/CDlgParameter.h"
#include "panes/CDlgSDCM.h"
#include "panes/CDlgSpectrogram.h"
#include "panes/CDlgTCM.h"
#include "panes/CDlgTM30.h"
#include "panes/CDlgWave.h"
#include "panes/DataListListener.h"
#include "panes/PaneCommandListener.h"
#include "platform/ReplaceFile.h"
#include "platform/gui/CCmdUI.h"
#include "platform/gui/MultiPaneCtrl.h"

class CKOLMDoc;
class CMainFrame;
class CMyDlgBar;
class CommandManager;

// Control ids of the pane control and of the panes (index into m_paneShown = id - kFirstPaneId).
inline constexpr UINT IDC_PANE_CTRL = 2024;
inline constexpr UINT kFirstPaneId = 2025;
inline constexpr int kPaneFlagCount = 11;

class CKOLMView : public QWidget,
                  private MultiPaneCtrlNotify,
                  private TestControlUi,
                  private PaneCommandListener,
                  private DocumentListener {
    Q_OBJECT
public:
    // The parameter names are the application's; they outlive the view.
    CKOLMView(CKOLMDoc* document, const std::vector<CString>& paramNames, QWidget* parent = nullptr);
    ~CKOLMView() override;

    // Builds the pane control and the panes and arranges their tabs from
    // "VENK.layout" or the default arrangement; -1 when a pane cannot be made.
    int OnCreate();
    // The Window menu's pane commands with their check marks, and the test
    // commands with their update handlers.
    void WireCommands(CommandManager& commands);
    // File Open and the spectral CSV export.
    void WireFileCommands(CommandManager& commands);
    // The application's document opener (command line, drops, recent list).
    BOOL OpenDocumentFile(const CString& path);
    // Saves the layout, stops the workers (events keep running) and writes the
    // link's state back into the settings. Runs once.
    void OnDestroy();
    // The exit's first step, while the window still shows: no reading comes
    // any more (a test running stops as Stop Test stops it, the listener
    // waits), and the pending readings are stored, or else kept in a file of
    // their own. Where neither takes them the operator is asked: Retry tries
    // again, Exit goes on and loses them, Cancel (false) stays, the listener
    // listening again and the readings still pending. A termination signal
    // at the question ends the program: the exit goes on, and they are lost.
    bool PrepareExit();
    // The UI thread waits for work with its events running (BusyGate).
    bool Waiting() const { return m_busy.Busy(); }
    // The application's restart; see RestartProgram.
    void SetRestartHandler(std::function<void()> restart) { m_restartProgram = std::move(restart); }
    // Told of every document file File Open read and Save As wrote.
    void SetRecentFileHandler(std::function<void(const CString&)> add) { m_addRecentFile = std::move(add); }
    // The file dialogs (tests replace them): the chosen path, empty on cancel.
    using FileChooser = std::function<CString(bool save, const QString& filter)>;
    void SetFileChooser(FileChooser choose) { m_chooseFile = std::move(choose); }

    // 1 when the tab of the pane with the control id was found and removed.
    int HidePane(UINT controlId);
    void SyncPaneFlags();
    // Repaints every pane for the document's current record; any thread (a
    // worker's request is queued to the UI thread; WaitUntilShown waits for it).
    void RefreshResultPanes();
    void WaitUntilShown() override;
    float GetChartFullScale() const;
    // A Window menu command: shows or hides its pane.
    void OnWindowPane(UINT command);
    // The data list's messages: a row's test becomes the current record, a
    // row's box was ticked or cleared.
    void OnSelectRecord(int row);
    void OnCheckRecord(int row, int checked);

    CKOLMDoc* GetDocument() const { return m_pDocument; }
    TestControl& GetTestControl() { return *m_testControl; }
    MultiPaneCtrl& PaneCtrl() { return *m_paneCtrl; }
    bool IsInitialized() const { return m_initialized != 0; }

    // Printing (Print, Print Preview, Print Setup): the report of the current
    // test, or of the ticked tests in multi-page mode, over copies of the
    // records and the panes' choices taken when printing starts.
    std::unique_ptr<ReportPrinter> OnPreparePrinting();
    // The printer the print commands share, at 600 dpi.
    QPrinter& Printer();
    // Writes every page of the report into a PDF file; false when it cannot be written.
    bool PrintReportToFile(const QString& pdfPath);
    // The calls that make, flush and rename a printed file; tests inject
    // their own, which must outlive the view.
    void SetPrintFileCalls(const ReplaceFileCalls& calls) { m_printFileCalls = &calls; }
    // Id of the test on the last page printed in multi-page mode, else 0.
    int PrintRecordId() const { return m_printRecordId; }

    // What the tests and the benchmark look at: the pane tabs in hosting
    // order, whether the pane with the index (control id - kFirstPaneId) is
    // shown, the copy of the current record the panes show, and three panes.
    const std::vector<PaneTab>& PaneTabs() const { return m_paneTabs; }
    int IsPaneShown(int index) const { return m_paneShown[index]; }
    const CSpectDataInfo& ShownRecord() const { return m_shownRecord; }
    const CDlgDataList& DataListPane() const { return m_dlgDataList; }
    const CDlgParameter& ParameterPane() const { return m_dlgParameter; }
    const CDlgSpectrogram& SpectrumPane() const { return m_dlgSpectrogram; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One hosted pane: its window, the document parts it is given, and how
    // it shows the current test (what it computes from it, and its repaint).
    // Every hosted pane is refreshed by the same rule (RefreshResultPanes).
    struct HostedPane {
        UINT controlId;
        CDialog& (*pane)(CKOLMView& view);
        void (*attach)(CKOLMView& view);
        void (*refresh)(CKOLMView& view);
    };
    static std::span<const HostedPane> HostedPanes();
    // The refresh of the hosted pane with the control id.
    PaneRefresh& RefreshOf(UINT controlId);

    // The one-time set-up after the window was first shown: tab images and
    // fonts, the dialog bar, the settings, the accelerators, the working database
    // into the document and the panes, the link settings, the connection.
    void OnDraw();
    // After a document file was opened: the panes show its test, and a test
    // of another instrument asks before it is stored beside it.
    void OnInitialUpdate();
    // DocumentListener: any thread; the changes are applied on the UI thread
    // in the order they were made.
    void OnDocumentChanged(const DocumentChange& change) override;
    // The data list (and, for a new instrument type, its columns and the
    // parameter tree) follows the changes told so far. UI thread.
    void ApplyDocumentChanges();
    // A command's note in the status bar tells of the list as the command
    // left it: a change of the list takes it away (a status tip that gives
    // way would show it again over another list). UI thread.
    void EndNoteOfAnotherList(const DocumentChange& change);
    // The status bar tells of the pending readings (`stored`: some were
    // stored just now), and their retry runs while any is pending.
    void ShowPendingReadings(bool stored);
    // One try to store the pending readings, on a worker.
    void RetryPendingReadings();

    void OnFileOpen();
    // Save As: the current test as a test file; a file that cannot be written is reported.
    void OnFileSaveAs();
    void OnSaveSpectData();
    void OnSaveSpectData5nm();
    // 1 when every test of the working database was written to the file at
    // `step` nm, 0 when the file cannot be created or written. The export
    // runs on a worker; the window keeps working and the dialog bar shows
    // the tests written. Meanwhile the listener waits and the commands that
    // would change the tests are off (BusyGate).
    int SaveSpectralCsv(const CString& path, int step);

    void LayoutPaneCtrl();
    // 1 when the pane's tab was added to the first tab group.
    int ShowPane(QWidget* pane, const CString& caption, int image);
    void RemoveEmptyPaneGroups(MultiPaneNode* pane);
    void OnUpdateWindowPane(CCmdUI* pCmdUI) const;
    // The window of the pane with the control id, null when that pane is not created.
    QWidget* PaneWindow(UINT controlId) const;

    void WirePrintCommands(CommandManager& commands);
    const CDibImage* PrintImages();
    void OnFilePrint();
    // Every page to the printer the print commands share (the default
    // printer until Print Setup chose another), without a dialog.
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnFilePrintSetup();

    void OnTabCloseButtonClicked(MultiPaneCtrl* ctrl, MultiPaneNode* group) override;
    // Copies the document's current record and settings for the panes.
    void TakeShownRecord();

    // TestControlUi: each call runs on the UI thread.
    void ShowStatusText(const CString& text) override;
    void ShowNote(const CString& text) override;
    void ShowIntegrationTime(int autoIntegration, float integrationMs) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgress(int position) override;
    void ShowReading(const CSpectDataInfo& record) override;
    void RetitleColumns(const CSpectDataInfo& record) override;
    void InitDataList() override;
    void BuildParameterTree() override;
    void RefreshParameterTree() override;
    void ArmLinkStatusTimer(int delayMs) override;
    bool RunBarcodeDialog(bool autoClose) override;
    void ProcessEvents() override;
    // Queued on every thread, so the pass runs after the caller's work and
    // outside its locks; one pass for the changes queued meanwhile.
    void UpdateCommands() override;
    // Runs `work` on a worker under the cursor while this thread processes
    // events (the busy rule in force); `eachPass` runs between two passes.
    void WaitForWorker(const std::function<void()>& work, Qt::CursorShape cursor,
                       const std::function<void()>& eachPass = {});
    // Step 10 of the set-up: every stored test into the document, the data list and the parameter tree.
    void LoadWorkingDatabase();

    // ---- The view's commands and message handlers (CKOLMViewCommands.cpp) ----
    // The database, tool-dialog and layout commands with their update handlers,
    // the data list's and the dialog bar's messages to the view.
    void WireViewCommands(CommandManager& commands);
    void OnOpenDatabase();
    // The colour standards manager, and the bin editor.
    void OnSdcmChromaEditer();
    void OnBinEditer();
    // The SDCM pane's popup chose a command, or asks whether it is available.
    void OnPaneCommand(UINT commandId) override;
    bool PaneCommandEnabled(UINT commandId) const override;
    void OnSaveDatabase();
    void OnExportExcelFile();
    void OnDeleteSelected();
    void OnSystemSetting();
    void OnProductMark();
    void OnParameterCorrect();
    void OnCalibration();
    void OnLuxCalibration();
    void OnDefaultLayout();
    void OnUpdateOpenDatabase(CCmdUI* pCmdUI) const;
    void OnUpdateSaveDatabase(CCmdUI* pCmdUI) const;
    void OnUpdateCalibration(CCmdUI* pCmdUI) const;
    void OnSetIntegration(const IntegrationSetting& setting);
    // Ends the program in order and starts it again; the handler comes from the application.
    void RestartProgram();
    // The working database into the lists and panes again (Open Database).
    void ReloadDatabase();
    // A database command refused while readings are pending: why, and what to do.
    void TellReadingsPending(const CString& command);
    // After Delete Selected: the refusal told, or the panes and the list's counter brought up to date.
    void ShowDeleteResult(const DeleteSelectedResult& result);
    void RedrawSpectrum();
    // ---- end of the commands ----

    int m_printRecordId = 0;
    CMainFrame* m_pMainFrame = nullptr;
    MultiPaneCtrl* m_paneCtrl = nullptr;
    std::vector<PaneTab> m_paneTabs;
    // What the panes other than spectrum and CIE show: copies of the
    // document's current record and settings, taken on the UI thread before
    // each pane update.
    CSpectDataInfo m_shownRecord;
    CSysSettingInfo m_shownSettings;
    CDlgCIE m_dlgCIE;
    CDlgParameter m_dlgParameter;
    CDlgSpectrogram m_dlgSpectrogram;
    CDlgDataList m_dlgDataList;
    CDlgCRI m_dlgCRI;
    CDlgChroma m_dlgChroma;
    CDlgTM30 m_dlgTM30;
    CDlgSDCM m_dlgSDCM;
    CDlgFlicker m_dlgFlicker;
    // One per hosted pane, in HostedPanes order: a pane on screen is
    // refreshed at once, a hidden one when it is next shown.
    std::vector<std::unique_ptr<PaneRefresh>> m_paneRefreshes;
    // Constructed with the view but never shown: the trend pane keeps its rows
    // in "waveitem.cfg"; the colour-difference pane follows the test commands.
    CDlgWave m_dlgWave;
    CDlgTCM m_dlgTCM;
    CDlgElectricalParam m_dlgElectricalParam;
    CMyDlgBar* m_hDlgBar = nullptr;
    // The printed report's images: the three CIE diagram backgrounds and the
    // logo, read when first printed (PrintImages).
    CDibImage m_printImages[4];
    bool m_printImagesRead = false;
    int m_paneShown[kPaneFlagCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::atomic<int> m_initialized{0};
    CMeterLink m_meterLink;
    FileChooser m_chooseFile;
    std::unique_ptr<DataListListener> m_recordListener;
    std::function<void()> m_restartProgram;
    std::function<void(const CString&)> m_addRecentFile;
    // Open while the UI thread waits for work on the document with its events running.
    BusyGate m_busy;
    // The frame's commands, through which the panes' commands run.
    CommandManager* m_commands = nullptr;
    // A pass of the commands' update handlers is queued.
    std::atomic<bool> m_commandUpdateQueued{false};

    CKOLMDoc* m_pDocument;
    const std::vector<CString>& m_paramNames;
    TestTiming m_timing;
    std::unique_ptr<TestControl> m_testControl;
    // After the test control, so it goes first: its poll worker uses the control.
    std::unique_ptr<LinkStatusTimer> m_linkStatusTimer;
    bool m_firstShowSeen = false;
    bool m_accelInstalled = false;
    bool m_destroyed = false;
    std::unique_ptr<QPrinter> m_printer;
    const ReplaceFileCalls* m_printFileCalls = &SystemReplaceFileCalls();
    std::mutex m_changesMutex;
    std::vector<DocumentChange> m_changes;  // told by the document, not yet applied
    // The status bar's note tells of tests put aside, and the list is empty since.
    bool m_noteOfAClearing = false;
    QTimer m_pendingRetry;
    std::future<void> m_pendingStore;  // the retry's worker
    // Held from the exit's first step until the workers have ended: no
    // reading comes meanwhile. After the test control, so it goes first.
    std::optional<LinkLease> m_exitLease;
};
