#pragma once
// The application: interface language and resource library, parameter names,
// standard tables, the main window, recent files and the about box.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtStandardTranslation.h"
#include "RecentFileList.h"
#include "platform/CString.h"
#include "platform/ProgramFolderLock.h"
#include "platform/gui/CBrush.h"
#include "platform/gui/ColorRef.h"

class CKOLMDoc;
class CMainFrame;

class CKOLMApp {
public:
    CKOLMApp();
    ~CKOLMApp();

    // The whole run: start-up, the event loop and the exit; the process's exit
    // code, not 0 when start-up failed. SIGTERM, SIGINT and SIGHUP while the
    // main window shows with nothing over it take the Exit command's path,
    // whose boxes still show. At any box, dialog or wait they end the boxes
    // (EndModalWindows): the box up and every modal dialog close
    // unanswered, nothing is acted on, and no later box shows; over the
    // window the exit then begins once the command that showed them has
    // unwound, its own boxes shown again. During the start, before the main
    // window shows, that ends the start there, with the normal exit's code:
    // the working database and the settings are left as they are (no test
    // restored, emptied or archived, no setting written), so the next start
    // finds them as this one did. At a box of the exit the program ends with
    // the files as the exit left them, and the box counts as not told.
    int Run(const std::vector<CString>& args, const std::string& systemLocale);
    // Takes the program folder for this run, waiting a little for a copy that
    // is still ending; once the folder is ours, begins the working database's
    // whole-file check, which then runs while the toolkit starts. False when
    // another copy keeps the folder, or no lock can be taken there: nothing
    // in it has been read or written, and InitInstance says why and ends.
    // main calls it before the toolkit starts; InitInstance calls it when
    // nobody has in this run.
    bool ClaimProgramFolder();
    // The open of the folder's lock file; tests put in one that refuses what
    // a file's mode or owner refuses another user (they run as root).
    void SetFolderLockOpen(ProgramFolderLock::OpenFile open) { m_folderLock.SetOpenFile(std::move(open)); }
    void SetFolderLockCall(ProgramFolderLock::LockFile lock) { m_folderLock.SetLockFile(std::move(lock)); }
    // Start-up in the program's order; FALSE ends the program before any window shows.
    // args are the command-line arguments after the program name.
    BOOL InitInstance(const std::vector<CString>& args, const std::string& systemLocale);
    // Saves the recent-file list (after a start that ended well), closes the
    // main window, releases the program folder; returns the exit code.
    int ExitInstance();
    void BuildParameterNames();
    void OnAppAbout();
    // Opens a document through the opener the view installs; a document that
    // opened is remembered in the recent-file list.
    BOOL OpenDocumentFile(const CString& path);
    // A document file opened or saved: first in the recent-file list, which
    // "recent.lst" keeps at once.
    void AddToRecentFileList(const CString& path);
    // The recent-file entry chosen: its document opens; an entry whose file is
    // gone, unreadable or damaged leaves the list, with a message. While the
    // program waits opening is refused, and the entry stays.
    void OpenRecentFile(int index);
    void SetDocumentOpener(std::function<BOOL(const CString&)> opener) { m_openDocument = std::move(opener); }

    // The program ends as on Exit (settings written, tests archived, the
    // program folder released); the caller of Run then starts it again in
    // place when RestartRequested says so.
    void RequestRestart();
    bool RestartRequested() const { return m_restartRequested; }

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CKOLMDoc* GetDocument() const { return m_pDocument.get(); }
    const CString& GetDocumentPath() const { return m_documentPath; }

    COLORREF m_bkColor = RGB(50, 150, 250);
    COLORREF m_foreColor = 0;
    std::vector<CString> m_paramNames;
    bool m_hResDll = false;

private:
    // A termination signal: the Exit command once the window shows with
    // nothing over it; else the boxes and dialogs up close, and the start
    // ends at its next step, or the exit begins once they have unwound.
    void OnExitSignal();
    // The start ends for a termination signal: nothing of the folder is
    // written or put aside. Returns FALSE for InitInstance to return.
    BOOL EndStartForExit();
    void WireCommands();
    void RefreshRecentFileMenu();

    // Held from the start of start-up to the end of the exit, so a second copy
    // on the same program folder never touches its files.
    ProgramFolderLock m_folderLock;
    // Whether this run has asked for the folder, and what it got: another
    // copy keeps it, or no lock can be taken there (never run unguarded).
    enum class FolderClaim { NotAsked, Ours, Taken, Unlockable };
    FolderClaim m_folderClaim = FolderClaim::NotAsked;
    // The single document outlives the frame and its view, which point into it.
    std::unique_ptr<CKOLMDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    QtStandardTranslation m_qtTranslation;
    CString m_documentPath;
    bool m_restartRequested = false;
    bool m_exitRequested = false;  // a termination signal came during this run
    bool m_startEnded = false;     // the start ended for it
    bool m_started = false;        // the start ended well: the window showed
    std::function<BOOL(const CString&)> m_openDocument;
};

extern CKOLMApp theApp;
// Solid brush of the charts' background colour.
extern CBrush g_bkBrush;

// The resource library's file name, looked for where the shipped files are.
inline constexpr const char16_t* kResourceLibraryName = u"libVENKEng.so";
