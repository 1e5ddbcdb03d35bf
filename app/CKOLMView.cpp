#include "CKOLMView.h"

#include <algorithm>
#include <chrono>
#include <future>

#include <QApplication>
#include <QResizeEvent>

#include "CMainFrame.h"
#include "CMyDlgBar.h"
#include "UserMessages.h"
#include "ViewFileTypes.h"
#include "control/KOLMDoc.h"
#include "control/LinkLease.h"
#include "control/RecordCommands.h"
#include "control/SpectralCsvExport.h"
#include "control/TestFileOpen.h"
#include "control/TestFileSave.h"
#include "panes/PaneLayout.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/CommandManager.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "platform/gui/UiThread.h"
#include "records/RecordGlobals.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "resources/images/ResourceBitmaps.h"

namespace {

// The Window menu's pane commands, in the order the panes are created and
// first arranged: the pane's control id, tab caption and tab image.
struct PaneCommand {
    UINT command;
    UINT controlId;
    const char16_t* caption;
    int image;
};
constexpr PaneCommand kPaneCommands[] = {
    {ID_WINDOW_PARAMETER, 2025, u"Parameter", 8},
    {ID_WINDOW_SPECTRUM, 2026, u"Spectrogram", 9},
    {ID_WINDOW_DATALIST, 2027, u"Data List", 7},
    {ID_WINDOW_CIE, 2028, u"CIE", 11},
    {ID_WINDOW_CRI, 2029, u"CRI", 12},
    {ID_WINDOW_CHROMA, 2030, u"CHROMA", 13},
    {ID_WINDOW_TM30, 2031, u"TM30", 11},
    {ID_WINDOW_SDCM, 2032, u"SDCM", 10},
    {ID_WINDOW_FLICKER, 2033, u"Flicker", 4},
    {ID_WINDOW_WAVE, 2034, u"Wave", 6},
};

constexpr UINT kParameterPaneId = 2025;

const PaneCommand* FindPaneCommand(UINT command)
{
    for (const PaneCommand& row : kPaneCommands)
        if (row.command == command)
            return &row;
    return nullptr;
}

const PaneCommand* FindPaneRow(UINT controlId)
{
    for (const PaneCommand& row : kPaneCommands)
        if (row.controlId == controlId)
            return &row;
    return nullptr;
}

int PaneFlagIndex(UINT controlId)
{
    const int index = int(controlId) - int(kFirstPaneId);
    return index >= 0 && index < kPaneFlagCount ? index : -1;
}

// Events are processed after every this many tests loaded.
constexpr int kPumpInterval = 100;

// Where the pane control starts in the view, and how far its far edges keep
// from the view's right and bottom edges.
constexpr QPoint kPaneOrigin(5, 5);
constexpr int kPaneRightGap = 5;
constexpr int kPaneBottomGap = 4;

// The tab font: "Tahoma" at 8.5 points.
constexpr double kTabFontPoints = 8.5;

// A chart pane's repaint: the pane and the surfaces it draws its charts on,
// which do not repaint with it.
void RepaintPane(QWidget& pane)
{
    pane.update();
    for (QWidget* child : pane.findChildren<QWidget*>())
        child->update();
}

DocumentLock PaneLock(CKOLMDoc* document)
{
    return [document] { return document->LockForPanes(); };
}

std::vector<QIcon> TabImages()
{
    const QImage strip = LoadResBitmap(IDB_PANE_TABS);
    const int size = ResBitmapImageSize(IDB_PANE_TABS);
    std::vector<QIcon> images;
    for (int x = 0; size > 0 && x + size <= strip.width(); x += size)
        images.emplace_back(QPixmap::fromImage(strip.copy(x, 0, size, size)));
    return images;
}

}  // namespace

std::span<const CKOLMView::HostedPane> CKOLMView::HostedPanes()
{
    // In creation order; each row hands its pane what it reads and says how
    // it shows a new test. The spectrum and CIE panes were given the document
    // at construction.
    static const HostedPane panes[] = {
        {2025, [](CKOLMView& v) -> CDialog& { return v.m_dlgParameter; },
         [](CKOLMView& v) { v.m_dlgParameter.m_pSpectData = &v.m_shownRecord; },
         [](CKOLMView& v) { v.m_dlgParameter.RefreshParameterTree(); }},
        {2026, [](CKOLMView& v) -> CDialog& { return v.m_dlgSpectrogram; }, [](CKOLMView&) {},
         [](CKOLMView& v) {
             const auto [waveStart, waveEnd] =
                 v.m_pDocument->Read([](const KOLMDocData& d) { return std::pair(d.m_waveStart, d.m_waveEnd); });
             v.m_dlgSpectrogram.Refresh(v.GetChartFullScale(), waveStart, waveEnd);
         }},
        // The rows follow the document's notices and draw only the rows that
        // changed; a reading leaves nothing else in this pane to draw.
        {2027, [](CKOLMView& v) -> CDialog& { return v.m_dlgDataList; },
         [](CKOLMView& v) {
             v.m_dlgDataList.m_pSpectData = &v.m_shownRecord;
             v.m_dlgDataList.m_pSysSetting = &v.m_shownSettings;
             v.m_dlgDataList.SetRecordList(&v.m_pDocument->PaneData().m_spectDataList, PaneLock(v.m_pDocument));
         },
         [](CKOLMView&) {}},
        {2028, [](CKOLMView& v) -> CDialog& { return v.m_dlgCIE; }, [](CKOLMView&) {},
         [](CKOLMView& v) { v.m_dlgCIE.Refresh(); }},
        {2029, [](CKOLMView& v) -> CDialog& { return v.m_dlgCRI; },
         [](CKOLMView& v) { v.m_dlgCRI.m_pSpectData = &v.m_shownRecord; },
         [](CKOLMView& v) { RepaintPane(v.m_dlgCRI); }},
        // The standards lists and the current region and ellipse are used on the UI thread only.
        {2030, [](CKOLMView& v) -> CDialog& { return v.m_dlgChroma; },
         [](CKOLMView& v) {
             KOLMDocData& doc = v.m_pDocument->PaneData();
             v.m_dlgChroma.m_pSpectData = &v.m_shownRecord;
             v.m_dlgChroma.m_pChromaInfo = &doc.m_chromaInfo;
             v.m_dlgChroma.m_pCurRegion = &doc.m_curChromaRegion;
         },
         [](CKOLMView& v) { RepaintPane(v.m_dlgChroma); }},
        {2031, [](CKOLMView& v) -> CDialog& { return v.m_dlgTM30; },
         [](CKOLMView& v) { v.m_dlgTM30.m_pSpectData = &v.m_shownRecord; },
         [](CKOLMView& v) { RepaintPane(v.m_dlgTM30); }},
        {2032, [](CKOLMView& v) -> CDialog& { return v.m_dlgSDCM; },
         [](CKOLMView& v) {
             KOLMDocData& doc = v.m_pDocument->PaneData();
             v.m_dlgSDCM.m_pSpectData = &v.m_shownRecord;
             v.m_dlgSDCM.m_pCurEllipse = &doc.m_curSdcmEllipse;
             v.m_dlgSDCM.m_pSdcmInfo = &doc.m_sdcmInfo;
             v.m_dlgSDCM.SetListener(&v);
         },
         [](CKOLMView& v) { RepaintPane(v.m_dlgSDCM); }},
        {2033, [](CKOLMView& v) -> CDialog& { return v.m_dlgFlicker; },
         [](CKOLMView& v) { v.m_dlgFlicker.m_pSpectData = &v.m_shownRecord; },
         [](CKOLMView& v) { RepaintPane(v.m_dlgFlicker); }},
    };
    return panes;
}

PaneRefresh& CKOLMView::RefreshOf(UINT controlId)
{
    const auto panes = HostedPanes();
    const auto row =
        std::find_if(panes.begin(), panes.end(), [controlId](const HostedPane& p) { return p.controlId == controlId; });
    return *m_paneRefreshes[std::size_t(row - panes.begin())];
}

CKOLMView::CKOLMView(CKOLMDoc* document, const std::vector<CString>& paramNames, QWidget* parent)
    : QWidget(parent), m_dlgCIE(&document->PaneData().m_curSpectData, PaneLock(document), ChartColors()),
      m_dlgSpectrogram(&document->PaneData().m_curSpectData, &document->PaneData().m_refSpectData,
                       &document->PaneData().m_spectDataList, &document->PaneData().m_sysSetting, PaneLock(document),
                       ChartColors()),
      m_dlgWave(paramNames), m_pDocument(document), m_paramNames(paramNames),
      m_testControl(std::make_unique<TestControl>(*document, m_meterLink, static_cast<TestControlUi&>(*this), m_timing))
{
    for (const HostedPane& hosted : HostedPanes())
        m_paneRefreshes.push_back(
            std::make_unique<PaneRefresh>(hosted.pane(*this), [this, refresh = hosted.refresh] { refresh(*this); }));
    TakeShownRecord();
    m_pDocument->SetListener(this);
    m_pendingRetry.setInterval(1000);
    connect(&m_pendingRetry, &QTimer::timeout, this, &CKOLMView::RetryPendingReadings);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

CKOLMView::~CKOLMView() { OnDestroy(); }

int CKOLMView::OnCreate()
{
    m_paneCtrl = new MultiPaneCtrl(this);
    SetControlId(m_paneCtrl, IDC_PANE_CTRL);
    m_paneCtrl->SetNotify(this);

    m_paneTabs.clear();
    for (const HostedPane& hosted : HostedPanes()) {
        CDialog& pane = hosted.pane(*this);
        if (!pane.Create(this))
            return -1;
        SetControlId(&pane, hosted.controlId);
        hosted.attach(*this);
        const PaneCommand* row = FindPaneRow(hosted.controlId);
        m_paneTabs.push_back(PaneTab{&pane, CString(row->caption), row->image});
    }

    if (!LoadPaneLayout(m_paneCtrl, u"MultiPaneCtrl_VENK", m_paneTabs))
        BuildDefaultPaneLayout(*m_paneCtrl, m_paneTabs);
    SyncPaneFlags();
    LayoutPaneCtrl();
    return 0;
}

void CKOLMView::WireCommands(CommandManager& commands)
{
    m_commands = &commands;
    commands.SetRefusal([this](UINT id) { return m_busy.Refuses(id); });
    // A wait that begins or ends changes what is refused.
    m_busy.SetChanged([this] { UpdateCommands(); });
    for (const PaneCommand& row : kPaneCommands) {
        commands.SetHandler(row.command, [this, id = row.command] { OnWindowPane(id); });
        commands.SetUpdateHandler(row.command, [this](CCmdUI& ui) { OnUpdateWindowPane(&ui); });
    }
    TestControl& control = *m_testControl;
    commands.SetHandler(ID_SINGLE_TEST, [this, &control] {
        m_dlgTCM.m_state = 1;
        control.OnSingleTest();
    });
    commands.SetHandler(ID_CONTINUOUS_TEST, [this, &control] {
        m_dlgTCM.m_state = 2;
        control.OnContinuousTest();
    });
    commands.SetHandler(ID_STOP_TEST, [&control] { control.OnStopTest(); });
    // Commands that touch the lists wait for the first-showing set-up, which loads them.
    for (UINT id : {ID_SINGLE_TEST, ID_CONTINUOUS_TEST, ID_PARAMETER_CORRECT})
        commands.SetUpdateHandler(
            id, [this, &control](CCmdUI& ui) { ui.Enable(IsInitialized() && control.CanStartTest()); });
    commands.SetUpdateHandler(ID_STOP_TEST, [&control](CCmdUI& ui) { ui.Enable(control.CanStopTest()); });
    WireViewCommands(commands);
    WirePrintCommands(commands);
}

QWidget* CKOLMView::PaneWindow(UINT controlId) const
{
    for (const PaneTab& tab : m_paneTabs)
        if (tab.window && GetControlId(tab.window) == controlId)
            return tab.window;
    return nullptr;
}

void CKOLMView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The set-up runs once the window is on screen, as a call of its own: a
    // paint event must not process events, and the load does.
    if (!m_firstShowSeen) {
        m_firstShowSeen = true;
        QMetaObject::invokeMethod(this, &CKOLMView::OnDraw, Qt::QueuedConnection);
    }
}

void CKOLMView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPaneCtrl();
}

void CKOLMView::LayoutPaneCtrl()
{
    if (!m_paneCtrl)
        return;
    const QRect client = rect();
    const int right = std::max(kPaneOrigin.x(), client.right() + 1 - kPaneRightGap);
    const int bottom = std::max(kPaneOrigin.y(), client.bottom() + 1 - kPaneBottomGap);
    m_paneCtrl->setGeometry(QRect(kPaneOrigin, QPoint(right - 1, bottom - 1)));
}

void CKOLMView::OnDraw()
{
    if (m_initialized || m_testControl->Closing())
        return;
    LayoutPaneCtrl();

    // Tab images and font. The kit's second tab list, tab-strip buttons,
    // docking markers and option flags have no counterpart in our control.
    m_paneCtrl->SetTabImages(TabImages());
    QFont tabFont;
    tabFont.setFamilies(MapFontFace(QStringLiteral("Tahoma")));
    tabFont.setPointSizeF(kTabFontPoints);
    m_paneCtrl->SetTabFont(tabFont);

    m_pMainFrame = qobject_cast<CMainFrame*>(window());
    if (m_pMainFrame)
        m_hDlgBar = m_pMainFrame->GetDialogBar();
    if (m_hDlgBar)
        m_hDlgBar->SetMeterLink(&m_meterLink);
    if (m_hDlgBar)
        m_hDlgBar->SetViewTarget([this](const IntegrationSetting& setting) { OnSetIntegration(setting); });

    const CSysSettingInfo settings = m_pDocument->Settings();
    m_testControl->ApplyTestTiming(settings);

    if (!m_accelInstalled && m_pMainFrame) {
        if (const ResAccelTable* table = FindProgramAccelerators(IDR_MAINFRAME))
            m_pMainFrame->Commands().InstallAccelerators(this, *table);
        m_accelInstalled = true;
    }

    {
        const BusyGate::Scope busy = m_busy.Enter();
        LoadWorkingDatabase();
    }
    // The tests the operator did not restore went to an archive: the status bar names it.
    if (const WorkingFileAside& archived = m_pDocument->StartArchive(); archived.tests > 0 && m_pMainFrame)
        m_pMainFrame->OnMessageText(PutAsideText(archived.tests, archived.archive));

    m_meterLink.SetPortName(settings.m_comPort);
    m_meterLink.SetAddress(settings.m_commId);
    m_meterLink.SetFramed(settings.m_isWifi);

    m_testControl->StartConnectThread();
    m_initialized = 1;
}

void CKOLMView::LoadWorkingDatabase()
{
    CKOLMDoc& doc = *m_pDocument;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window draws its first frame before the tests are read, not after
    // the first of them.
    QCoreApplication::processEvents();
    const int loaded = doc.LoadWorkingDatabase([&](int position) {
        // The window paints and the wait cursor shows during a long load.
        if ((position + 1) % kPumpInterval == 0)
            QCoreApplication::processEvents();
    });
    // The data list has its rows from the document's change; the last test is current.
    TakeShownRecord();
    if (loaded > 0)
        m_testControl->SetRecordsInstrument(m_shownRecord.TypeCode, m_shownRecord.Ver);
    RefreshResultPanes();
    QApplication::restoreOverrideCursor();
}

void CKOLMView::OnInitialUpdate()
{
    if (!m_initialized)
        return;
    TakeShownRecord();
    const CSpectDataInfo& current = m_shownRecord;
    if (!current.LoadAccepted)
        return;
    if (current.TypeCode != m_testControl->MeterType())
        m_testControl->SetRecordsInstrument(current.TypeCode);
    RefreshResultPanes();
}

void CKOLMView::OnDocumentChanged(const DocumentChange& change)
{
    {
        std::lock_guard lock(m_changesMutex);
        m_changes.push_back(change);
    }
    ShowOnUiThread(this, [this] { ApplyDocumentChanges(); });
}

void CKOLMView::ApplyDocumentChanges()
{
    std::vector<DocumentChange> changes;
    {
        std::lock_guard lock(m_changesMutex);
        changes.swap(m_changes);
    }
    bool pendingChanged = false;
    bool stored = false;
    bool cleared = false;
    for (const DocumentChange& change : changes) {
        EndNoteOfAnotherList(change);
        switch (change.kind) {
        case DocumentChange::Kind::Cleared:
            m_dlgDataList.ClearRows();
            if (change.archived > 0 && m_pMainFrame)
                m_pMainFrame->OnMessageText(PutAsideText(change.archived, change.archive));
            cleared = true;
            break;
        case DocumentChange::Kind::Removed:
            m_dlgDataList.RemoveTestRows(change.removed);
            break;
        case DocumentChange::Kind::Added:
            // The first tests of another kind (instrument type or type-25
            // options) get their columns and parameters.
            if (change.first == 0 && !m_dlgDataList.ColumnsFitKind(change.testKind)) {
                TakeShownRecord();
                m_dlgParameter.BuildParameterTree();
                m_dlgDataList.InitList();
            }
            m_dlgDataList.AppendTestRows(change.count, change.pending);
            pendingChanged = pendingChanged || change.pending;
            break;
        case DocumentChange::Kind::Stored:
            m_dlgDataList.ShowRowsStored(change.first, change.count);
            pendingChanged = stored = true;
            break;
        }
    }
    if (pendingChanged)
        ShowPendingReadings(stored);
    // The test shown went with the lists: every pane shows what is current now.
    if (cleared)
        RefreshResultPanes();
}

void CKOLMView::EndNoteOfAnotherList(const DocumentChange& change)
{
    // A test stored in its row, or an empty list emptied (the connection
    // renews an empty working file), leaves the list as the note saw it.
    const bool emptiedEmpty = change.kind == DocumentChange::Kind::Cleared && change.archived == 0 &&
                              m_dlgDataList.m_list->GetItemCount() == 0;
    if (change.kind == DocumentChange::Kind::Stored || emptiedEmpty)
        return;
    // A reading of another kind puts the tests held aside and takes the
    // emptied list's first row: the note of the archive tells of that list.
    const bool readingOfTheClearing =
        m_noteOfAClearing && change.kind == DocumentChange::Kind::Added && change.first == 0;
    m_noteOfAClearing = change.kind == DocumentChange::Kind::Cleared && change.archived > 0;
    if (!readingOfTheClearing && m_pMainFrame)
        m_pMainFrame->ClearMessageText();
}

void CKOLMView::ShowPendingReadings(bool stored)
{
    const CKOLMDoc::PendingReadings pending = m_pDocument->Pending();
    if (pending.count > 0 && !m_destroyed)
        m_pendingRetry.start();
    if (m_pMainFrame && (pending.count > 0 || stored))
        m_pMainFrame->OnMessageText(PendingStatusText(pending));
}

void CKOLMView::RetryPendingReadings()
{
    // Not while the UI thread waits for work on the document (an export, a
    // reload): nothing is stored then.
    if (m_busy.Busy() ||
        (m_pendingStore.valid() && m_pendingStore.wait_for(std::chrono::seconds(0)) != std::future_status::ready))
        return;
    if (m_pDocument->Pending().count == 0) {
        m_pendingRetry.stop();
        return;
    }
    // Waits for nobody: the UI thread is never held by it, and a test storing
    // its reading stores the pending ones first itself.
    m_pendingStore = std::async(std::launch::async, [document = m_pDocument] { document->StorePendingReadings(); });
}

void CKOLMView::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_paneCtrl)
        SavePaneLayout(m_paneCtrl);
    if (m_linkStatusTimer)
        m_linkStatusTimer->Stop();
    // Every worker ends before the view goes; the events keep running meanwhile.
    m_testControl->Shutdown();
    m_exitLease.reset();
    m_pendingRetry.stop();
    if (m_pendingStore.valid())
        m_pendingStore.wait();
    m_pDocument->SetListener(nullptr);
    // The link's last state is kept: the protocol and address that last answered.
    m_pDocument->Edit([this](KOLMDocData& d) {
        d.m_sysSetting.m_isWifi = m_meterLink.Framed();
        d.m_sysSetting.m_comPort = m_meterLink.PortName();
        d.m_sysSetting.m_commId = m_meterLink.Address();
    });
}

bool CKOLMView::PrepareExit()
{
    if (m_destroyed)
        return true;
    // Cancel at the question goes on without starting the test again (it
    // would switch the supply on unasked); the question says so.
    PendingAtExit question;
    question.testStopped = m_testControl->CanStopTest();
    m_testControl->OnStopTest();
    m_exitLease.emplace(*m_testControl);
    for (;;) {
        bool kept = false;
        WaitForWorker([&] { kept = m_pDocument->KeepPendingReadingsForExit(&question.fileWhy); }, Qt::WaitCursor);
        ApplyDocumentChanges();
        // A signal during the step ends the program as one at its question.
        if (kept || MessageBoxesEnded())
            return true;
        const CKOLMDoc::PendingReadings pending = m_pDocument->Pending();
        if (pending.count == 0)
            continue;  // the retry stored them meanwhile
        // Asked before, the operator chose Retry: no reading comes during
        // the exit, so those fewer now were stored.
        if (question.count > 0)
            question.retried = std::max(question.count - pending.count, 0);
        question.count = pending.count;
        question.why = pending.why;
        const int answer = KMessageBox(PendingReadingsLostAtExitQuestion(question), g_english ? u"Warning" : u"警告",
                                       MB_RETRYEXITCANCEL | MB_ICONWARNING | MB_DEFBUTTON3);
        if (MessageBoxesEnded() || answer == IDEXIT)
            return true;
        if (answer == IDCANCEL) {
            m_exitLease.reset();
            return false;
        }
    }
}

int CKOLMView::ShowPane(QWidget* pane, const CString& caption, int image)
{
    MultiPaneNode* group = pane ? m_paneCtrl->FirstTabGroup() : nullptr;
    if (!group)
        return 0;
    m_paneCtrl->AddTab(group, PaneTab{pane, caption, image});
    m_paneCtrl->update();
    return 1;
}

int CKOLMView::HidePane(UINT controlId)
{
    int index = -1;
    MultiPaneNode* group = m_paneCtrl->FindTabGroup(controlId, &index);
    if (!group)
        return 0;
    m_paneCtrl->RemoveTab(group, index);
    if (group->TabCount() == 0)
        RemoveEmptyPaneGroups(group);
    m_paneCtrl->update();
    return 1;
}

void CKOLMView::RemoveEmptyPaneGroups(MultiPaneNode* pane) { m_paneCtrl->RemoveEmptyPaneGroups(pane); }

void CKOLMView::SyncPaneFlags()
{
    const std::vector<UINT> ids = m_paneCtrl->TabControlIds();
    // The last flag has no command and keeps its value.
    for (int i = 0; i < kPaneFlagCount - 1; ++i)
        m_paneShown[i] = std::find(ids.begin(), ids.end(), kFirstPaneId + UINT(i)) != ids.end() ? 1 : 0;
}

void CKOLMView::OnWindowPane(UINT command)
{
    const PaneCommand* row = FindPaneCommand(command);
    if (!row)
        return;
    int& shown = m_paneShown[PaneFlagIndex(row->controlId)];
    const int wasShown = shown;
    shown = !shown;
    if (wasShown)
        HidePane(row->controlId);
    else
        ShowPane(PaneWindow(row->controlId), CString(row->caption), row->image);
}

void CKOLMView::OnUpdateWindowPane(CCmdUI* pCmdUI) const
{
    if (const PaneCommand* row = FindPaneCommand(pCmdUI->m_nID))
        pCmdUI->SetCheck(m_paneShown[PaneFlagIndex(row->controlId)]);
}

void CKOLMView::OnTabCloseButtonClicked(MultiPaneCtrl* /*ctrl*/, MultiPaneNode* group)
{
    if (group->activeTab < 0 || group->activeTab >= group->TabCount())
        return;
    const QWidget* window = group->tabs[std::size_t(group->activeTab)].window;
    const UINT id = window ? GetControlId(window) : 0;
    HidePane(id);
    if (const int index = PaneFlagIndex(id); index >= 0)
        m_paneShown[index] = 0;
}

float CKOLMView::GetChartFullScale() const
{
    const float fullScale = m_pDocument->Read([](const KOLMDocData& doc) {
        if (!doc.m_sysSetting.m_multiSpect)
            return std::max(std::max(doc.m_curSpectData.SpectPeak, 0.0f), doc.m_refSpectData.SpectPeak);
        if (doc.m_spectDataList.empty())
            return 1.0f;
        float peak = doc.m_spectDataList.front().SpectPeak;
        for (const CSpectDataInfo& record : doc.m_spectDataList)
            peak = std::max(peak, record.SpectPeak);
        return peak;
    });
    return fullScale == 0.0f ? 1.0f : fullScale;
}

// A test thread hands the panes' refresh over without waiting and waits in
// WaitUntilShown.
void CKOLMView::RefreshResultPanes()
{
    ShowOnUiThread(this, [this] {
        // The record carries its TM-30 values from when it was stored or made current.
        TakeShownRecord();
        for (const std::unique_ptr<PaneRefresh>& pane : m_paneRefreshes)
            pane->Request();
    });
}

void CKOLMView::TakeShownRecord()
{
    m_pDocument->Read([this](const KOLMDocData& d) {
        m_shownRecord = d.m_curSpectData;
        m_shownSettings = d.m_sysSetting;
    });
}

// The status text, the integration time and the progress: the test loop hands
// them over without waiting for them to be drawn (see ShowOnUiThread).
void CKOLMView::ShowStatusText(const CString& text)
{
    ShowOnUiThread(this, [text] { SendStatusText(text); });
}

void CKOLMView::ShowNote(const CString& text)
{
    ShowOnUiThread(this, [this, text] {
        if (m_pMainFrame)
            m_pMainFrame->OnMessageText(text);
    });
}

void CKOLMView::ShowIntegrationTime(int autoIntegration, float integrationMs)
{
    ShowOnUiThread(this, [this, autoIntegration, integrationMs] {
        if (m_hDlgBar)
            m_hDlgBar->OnShowIntegration(IntegrationSetting{autoIntegration, integrationMs});
    });
}

void CKOLMView::SetProgressRange(int lower, int upper)
{
    ShowOnUiThread(this, [this, lower, upper] {
        if (m_pMainFrame)
            m_pMainFrame->SetTestProgressRange(lower, upper);
    });
}

void CKOLMView::SetProgress(int position)
{
    ShowOnUiThread(this, [this, position] {
        if (m_pMainFrame)
            m_pMainFrame->SetTestProgress(position);
    });
}

void CKOLMView::ShowReading(const CSpectDataInfo& /*record*/)
{
    // The reading is the document's current record, stored and listed by now.
    RefreshResultPanes();
}

void CKOLMView::WaitUntilShown()
{
    RunOnUiThread([] {});
}

void CKOLMView::RetitleColumns(const CSpectDataInfo& record)
{
    RunOnUiThread([this, record] { m_dlgDataList.RetitleColumns(record); });
}

void CKOLMView::InitDataList()
{
    RunOnUiThread([this] {
        TakeShownRecord();
        m_dlgDataList.InitList();
    });
}

void CKOLMView::BuildParameterTree()
{
    RunOnUiThread([this] {
        TakeShownRecord();
        m_dlgParameter.BuildParameterTree();
    });
}

void CKOLMView::RefreshParameterTree()
{
    RunOnUiThread([this] {
        TakeShownRecord();
        RefreshOf(kParameterPaneId).Request();
    });
}

void CKOLMView::ProcessEvents()
{
    // The UI thread waits for a worker (a lease, a test, the shutdown).
    const BusyGate::Scope busy = m_busy.Enter();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void CKOLMView::UpdateCommands()
{
    if (m_commandUpdateQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_commandUpdateQueued = false;
            if (m_commands)
                m_commands->UpdateAll();
        },
        Qt::QueuedConnection);
}

void CKOLMView::WaitForWorker(const std::function<void()>& work, Qt::CursorShape cursor,
                              const std::function<void()>& eachPass)
{
    QApplication::setOverrideCursor(cursor);
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (eachPass)
            eachPass();
        ProcessEvents();
    }
    QApplication::restoreOverrideCursor();
    done.get();
}

void CKOLMView::WireFileCommands(CommandManager& commands)
{
    commands.SetHandler(ID_FILE_OPEN, [this] { OnFileOpen(); });
    commands.SetHandler(ID_SAVE_SPECT_DATA, [this] { OnSaveSpectData(); });
    commands.SetHandler(ID_SAVE_SPECT_DATA_5NM, [this] { OnSaveSpectData5nm(); });
    commands.SetHandler(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    // As Save Database: not while testing, and only once there is a test.
    for (UINT id : {ID_SAVE_SPECT_DATA, ID_SAVE_SPECT_DATA_5NM, ID_FILE_SAVE_AS})
        commands.SetUpdateHandler(id, [this](CCmdUI& ui) {
            ui.Enable(!m_testControl->Busy() &&
                      m_pDocument->Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData != 0; }));
        });
}

void CKOLMView::OnFileOpen()
{
    const QStringList chosen =
        ChooseOpenFileNames(nullptr, kTestFiles.Filter() + QStringLiteral(";;文件 (*.csv)"), kTestFiles.kind);
    std::vector<CString> paths;
    for (const QString& path : chosen)
        paths.push_back(FromQString(path));
    OpenChosenFiles(*m_pDocument, paths, [this](const CString& path) {
        OnInitialUpdate();
        // An instrument CSV is an import, not a document to open again.
        if (m_addRecentFile && !IsMeterCsvPath(path))
            m_addRecentFile(path);
    });
}

void CKOLMView::OnFileSaveAs()
{
    const CString path = m_chooseFile(true, kTestFiles.Filter());
    if (path.IsEmpty())
        return;
    if (!SaveTestFile(*m_pDocument, path))
        KMessageBox((g_english ? CString(u"Can't save this test file!\n") : CString(u"无法保存该测试文件！\n")) + path,
                    g_english ? u"Error" : u"错误", MB_ICONERROR);
    else if (m_addRecentFile)
        m_addRecentFile(path);
}

void CKOLMView::OnSaveSpectData()
{
    const CString path = m_chooseFile(true, kCsvExports.Filter());
    if (!path.IsEmpty())
        SaveSpectralCsv(path, 1);
}

void CKOLMView::OnSaveSpectData5nm()
{
    const CString path = m_chooseFile(true, kCsvExports.Filter());
    if (!path.IsEmpty())
        SaveSpectralCsv(path, 5);
}

int CKOLMView::SaveSpectralCsv(const CString& path, int step)
{
    const BusyGate::Scope busy = m_busy.Enter();
    // No test is stored while the tests are read: the listener waits.
    const LinkLease lease(*m_testControl);
    if (!lease.Held())
        return 0;
    const SpectralCsvOptions options{
        .step = step, .language = g_english ? 1 : 0, .photonFlux = m_pDocument->Settings().m_showPpfRqe != 0};
    // The worker only counts; the bar is moved here, between events. The
    // busy cursor: the window still answers while the export runs.
    std::atomic<int> written{0};
    std::atomic<int> total{0};
    SpectralCsvResult result = SpectralCsvResult::Failed;
    WaitForWorker(
        [&] {
            result = ::SaveSpectralCsv(*m_pDocument, path, options, [&written, &total](int done, int count) {
                total = count;
                written = done;
                return true;
            });
        },
        Qt::BusyCursor,
        [&] {
            if (m_pMainFrame) {
                m_pMainFrame->SetTestProgressRange(0, std::max(total.load(), 1));
                m_pMainFrame->SetTestProgress(written);
            }
        });
    if (m_pMainFrame)
        m_pMainFrame->SetTestProgress(0);
    return result == SpectralCsvResult::Written ? 1 : 0;
}

BOOL CKOLMView::OpenDocumentFile(const CString& path)
{
    // A recent file or a dropped file, as File Open.
    if (m_busy.Refuses(ID_FILE_OPEN))
        return FALSE;
    const BOOL opened = OpenTestFileDocument(*m_pDocument, path);
    if (opened)
        OnInitialUpdate();
    return opened;
}
