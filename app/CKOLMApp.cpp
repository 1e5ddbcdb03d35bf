#include "CKOLMApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include "CAboutDlg.h"
#include "CKOLMView.h"
#include "CMainFrame.h"
#include "ExitSignals.h"
#include "LanguageChoice.h"
#include "StandardTables.h"
#include "WorkingDatabaseDamageMessage.h"
#include "control/KOLMDoc.h"
#include "control/RefusalCauseTexts.h"
#include "control/WorkingDatabaseFileRefusal.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "platform/TemporaryRecord.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/NameOnlyFileTypes.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "records/ParameterNames.h"
#include "resources/CommandIds.h"
#include "resources/zh/ChineseResources.h"
#include "store/TestDatabase.h"
#include "store/WorkingDatabaseFiles.h"
#include "store/WorkingFileCheck.h"

// The brush first: the application's constructor creates it.
CBrush g_bkBrush;
CKOLMApp theApp;

namespace {
constexpr int kNormalExitCode = 0;
constexpr int kStartupFailedExitCode = 1;
// A copy that was just closed may still be ending when the next one starts.
constexpr int kFolderLockWaitMs = 3000;
// The program folder's record of the temporaries the program makes.
constexpr const char16_t* kTemporaryRecordName = u"temporaries.lst";
}  // namespace

CKOLMApp::CKOLMApp() { g_bkBrush.CreateSolidBrush(m_bkColor); }

CKOLMApp::~CKOLMApp() = default;

int CKOLMApp::Run(const std::vector<CString>& args, const std::string& systemLocale)
{
    m_exitRequested = false;
    m_startEnded = false;
    AllowMessageBoxes();
    const ExitSignals exitSignals([this] { OnExitSignal(); });
    int code = kNormalExitCode;
    if (!InitInstance(args, systemLocale)) {
        const bool ended = m_startEnded;
        ExitInstance();
        // A shutdown during the start is no failure of it.
        code = ended ? kNormalExitCode : kStartupFailedExitCode;
    } else {
        code = QApplication::exec();
        const int exitCode = ExitInstance();
        code = code != 0 ? code : exitCode;
    }
    AllowMessageBoxes();
    return code;
}

void CKOLMApp::OnExitSignal()
{
    m_exitRequested = true;
    CMainFrame* frame = m_pMainWnd && m_pMainWnd->isVisible() ? m_pMainWnd.get() : nullptr;
    // With the window up and nothing over it the exit begins, and its boxes
    // show: the operator may still be there to read them.
    if (frame && !frame->Exiting() && frame->AtRest()) {
        frame->close();
        return;
    }
    // A box, a dialog or a wait is up: the box closes unanswered, and so does
    // every modal dialog, whatever window it belongs to; the start, which
    // looks after each box, ends there, as does a box of the exit. Over the
    // window the exit begins once the command that showed them has unwound.
    EndModalWindows();
    if (frame && !frame->Exiting())
        frame->CloseOnceAtRest();
}

BOOL CKOLMApp::EndStartForExit()
{
    m_startEnded = true;
    if (m_pDocument)
        m_pDocument->LeaveFilesAsTheyAre();
    return FALSE;
}

bool CKOLMApp::ClaimProgramFolder()
{
    if (m_folderClaim == FolderClaim::NotAsked) {
        m_folderClaim = m_folderLock.Acquire(GetProgramFolder(), kFolderLockWaitMs)          ? FolderClaim::Ours
                        : m_folderLock.Unlockable().step != ProgramFolderLock::Refusal::None ? FolderClaim::Unlockable
                                                                                             : FolderClaim::Taken;
        if (m_folderClaim == FolderClaim::Ours)
            BeginWorkingFileCheck(TestDatabase::WorkingFile(GetProfilesFolder()));
    }
    return m_folderClaim == FolderClaim::Ours;
}

BOOL CKOLMApp::InitInstance(const std::vector<CString>& args, const std::string& systemLocale)
{
    SetProgramResources(ChineseResourceTables());
    UseProgramResources();
    m_started = false;
    m_pMainWnd.reset();
    m_pDocument.reset();
    m_paramNames.clear();
    m_recentFiles.reset();

    // The language first: every box from here on, buttons included, speaks it.
    g_english = ChooseEnglishInterface(args, systemLocale) ? 1 : 0;
    // Without Qt's translation installed its dialogs stay English; the program's own texts do not depend on it.
    m_qtTranslation.Use(g_english == 0);

    // Before anything reads or writes the folder's files: a second copy on the
    // same folder would share the working database.
    const CString folder = GetProgramFolder();
    if (!ClaimProgramFolder()) {
        AfxMessageBox(m_folderClaim == FolderClaim::Taken
                          ? FormatText(g_english ? u"The program is already running on this folder: %s"
                                                 : u"程序已在此文件夹上运行：%s",
                                       folder)
                          : FolderNotLockableText(folder, RefusalOf(m_folderLock)),
                      MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // What the last run made and recorded, and a crash or a power cut left:
    // only the holder of the folder cleans, so no running copy's file is
    // touched.
    const CString record = folder + kTemporaryRecordName;
    RemoveRecordedTemporaries(record);
    KeepTemporaryRecord(record);

    // The working database's files are SQLite's alone while the program runs:
    // no file list reads them, the dialogs do not list them, and no file chosen
    // in a dialog may be one of them.
    UseNameOnlyFileTypes();
    SetChosenFileRefusal([](const QString& path, FileDialogKind kind) {
        // Open Database and Save Database take the working file itself as what it is.
        return kind == FileDialogKind::Database ? RefuseWorkingDatabaseSideFile(FromQString(path))
                                                : RefuseWorkingDatabaseFile(FromQString(path));
    });
    SetUnlistedFiles(
        [](const QString& path) { return FindWorkingDatabaseFile(FromQString(path)) != WorkingDatabaseFile::None; });

    // The recent-file list lives in a small file of the program folder.
    m_recentFiles = std::make_unique<CRecentFileList>(GetProgramFolder() + u"recent.lst", kRecentFileEntries);
    m_recentFiles->ReadList();
    ForgetChosenFolder();

    m_hResDll = false;
    if (g_english) {
        const CString library = FindShippedFile(kResourceLibraryName);
        if (library.IsEmpty() || !LoadResourceLibrary(library)) {
            AfxMessageBox(FormatText(u"Can not load the resource file \"%s\"!\n%s", kResourceLibraryName,
                                     FoldersSearchedLine(GetShippedFileFolders())),
                          MB_OK);
            return FALSE;
        }
        m_hResDll = true;
    }

    BuildParameterNames();

    m_documentPath.Empty();
    for (const CString& arg : args)
        if (!IsEnglishSwitch(arg) && m_documentPath.IsEmpty())
            m_documentPath = arg;

    if (!LoadStandardTables(GetShippedFileFolders()))
        return FALSE;

    // File New: the document (which restores the working database and tells
    // what its start kept aside), then the frame with its view.
    m_pDocument = std::make_unique<CKOLMDoc>([](const WorkingDatabaseDamage& damage, bool offered) {
        AfxMessageBox(WorkingDatabaseDamageMessage(damage, offered), MB_OK | MB_ICONWARNING);
    });
    if (m_exitRequested)
        return EndStartForExit();
    // The working database could not be judged and the operator chose to end
    // the program: every file stays as it is.
    if (m_pDocument->StartRefused())
        return FALSE;
    m_pMainWnd = std::make_unique<CMainFrame>();
    if (m_pMainWnd->OnCreate(m_pDocument.get(), m_paramNames) != 0) {
        m_pMainWnd.reset();
        m_pDocument.reset();
        return FALSE;
    }
    WireCommands();
    if (CKOLMView* view = m_pMainWnd->GetActiveView()) {
        view->SetRestartHandler([this] { RequestRestart(); });
        view->SetRecentFileHandler([this](const CString& path) { AddToRecentFileList(path); });
    }
    // A document named on the command line must open, or start-up ends without a further message.
    const bool opened = m_documentPath.IsEmpty() || OpenDocumentFile(m_documentPath);
    if (m_exitRequested)
        return EndStartForExit();
    if (!opened) {
        m_pMainWnd.reset();
        m_pDocument.reset();
        return FALSE;
    }
    // Without a window manager a maximise request does nothing: start at the screen's full size.
    if (QScreen* screen = m_pMainWnd->screen())
        m_pMainWnd->setGeometry(screen->availableGeometry());
    m_pMainWnd->showMaximized();
    m_started = true;
    return TRUE;
}

void CKOLMApp::RequestRestart()
{
    m_restartRequested = true;
    if (m_pMainWnd)
        m_pMainWnd->close();
}

void CKOLMApp::WireCommands()
{
    CommandManager& commands = m_pMainWnd->Commands();
    CKOLMView* view = m_pMainWnd->GetActiveView();
    SetDocumentOpener([view](const CString& path) { return view->OpenDocumentFile(path); });
    commands.SetHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    commands.SetHandler(ID_APP_EXIT, [this] { m_pMainWnd->close(); });
    RefreshRecentFileMenu();
    // A restart is an exit first: the operator who stays there stays in this run.
    QObject::connect(m_pMainWnd.get(), &CMainFrame::exitRefused, m_pMainWnd.get(),
                     [this] { m_restartRequested = false; });
    QObject::connect(m_pMainWnd.get(), &CMainFrame::filesDropped, m_pMainWnd.get(), [this](const QStringList& paths) {
        for (const QString& path : paths)
            OpenDocumentFile(FromQString(path));
    });
}

void CKOLMApp::RefreshRecentFileMenu()
{
    m_pMainWnd->UpdateRecentFileMenu(*m_recentFiles, [this](int index) { OpenRecentFile(index); });
}

void CKOLMApp::AddToRecentFileList(const CString& path)
{
    m_recentFiles->Add(path);
    m_recentFiles->WriteList();
    if (m_pMainWnd)
        RefreshRecentFileMenu();
}

void CKOLMApp::OpenRecentFile(int index)
{
    if (index < 0 || index >= m_recentFiles->GetSize())
        return;
    // While the program waits, opening is refused: that says nothing of the file, which stays listed.
    if (m_pMainWnd && m_pMainWnd->Commands().Refuses(ID_FILE_OPEN))
        return;
    const CString path = (*m_recentFiles)[index];
    const QFileInfo file(ToQString(path));
    if (!file.isFile() || !file.isReadable()) {
        AfxMessageBox(FormatText(g_english ? u"The file is gone or cannot be read and leaves the Recent File list:\n%s"
                                           : u"该文件已不存在或无法读取，已从最近文件列表中删除：\n%s",
                                 path),
                      MB_OK | MB_ICONWARNING);
    } else if (OpenDocumentFile(path)) {
        return;
    }
    // A readable file that did not open has been reported by the opener.
    m_recentFiles->Remove(index);
    m_recentFiles->WriteList();
    RefreshRecentFileMenu();
}

int CKOLMApp::ExitInstance()
{
    // A start that did not end well leaves the folder as it found it.
    if (m_recentFiles && m_started)
        m_recentFiles->WriteList();
    m_started = false;
    // The view closes with the frame; the document goes after it.
    m_pMainWnd.reset();
    m_pDocument.reset();
    g_bkBrush.DeleteObject();
    SetChosenFileRefusal({});
    SetUnlistedFiles({});
    EndTemporaryRecord();
    m_folderLock.Release();
    m_folderClaim = FolderClaim::NotAsked;
    return 0;
}

void CKOLMApp::BuildParameterNames()
{
    for (const char* name : ParameterNameList(g_english != 0))
        m_paramNames.push_back(CString::FromUtf8(name));
}

void CKOLMApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd.get());
    about.DoModal();
}

BOOL CKOLMApp::OpenDocumentFile(const CString& path)
{
    if (!m_openDocument || !m_openDocument(path))
        return FALSE;
    AddToRecentFileList(path);
    return TRUE;
}
