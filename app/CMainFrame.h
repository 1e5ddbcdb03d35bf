#pragma once
// The main window: menus, toolbar 128, the dialog bar beside it, the six-pane
// status bar with its clock, and the view as the client. It stays maximised.
#include <atomic>
#include <vector>

#include <QMainWindow>

#include "platform/CString.h"
#include "platform/gui/CommandManager.h"

class CKOLMDoc;
class CKOLMView;
class CMyDlgBar;
class CRecentFileList;
class QLabel;
class QMenu;
class QTimer;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the bars and the view of the document, which is given the
    // application's parameter names; -1 when a bar or the view cannot be built.
    int OnCreate(CKOLMDoc* document, const std::vector<CString>& paramNames);
    // Shows the text in status-bar pane 1.
    void OnStatusText(const CString& text);
    // A note in the message pane, kept until the next one; a status tip
    // shows over it only while the pointer rests on a button or menu item.
    void OnMessageText(const CString& text);
    // The note no longer holds: the message pane shows the idle text again.
    void ClearMessageText();
    void SetTestProgressRange(int lower, int upper);
    void SetTestProgress(int position);

    // The UI thread runs its main loop: no box, modal dialog, popup menu or
    // wait with events running is up (a command that showed one has unwound).
    bool AtRest() const;
    // Closes the window as the Exit command does once the UI thread is at
    // rest; meanwhile, while the boxes are ended (a termination signal came),
    // every dialog the unwinding command still shows closes unanswered.
    void CloseOnceAtRest();
    // The exit's first step runs, the window still up: its boxes are the exit's.
    bool Exiting() const { return m_exiting; }

    CommandManager& Commands() { return m_commands; }
    CMyDlgBar* GetDialogBar() const { return m_wndDlgBar; }
    CKOLMView* GetActiveView() const { return m_view; }
    QLabel* GetStatusPane(int index) const;
    // The File menu's recent-file entries from the list; chosen entries open through the callback.
    void UpdateRecentFileMenu(const CRecentFileList& list, const std::function<void(int)>& open);

    CString m_statusText;

signals:
    void filesDropped(const QStringList& paths);
    // The operator chose to stay at the exit's first step: the window stays.
    void exitRefused();

protected:
    // The exit begins only at rest (else once there), with its boxes shown
    // whatever boxes a signal ended before; the view's first step may keep
    // the window (the operator stays).
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UpdateClock();

    CommandManager m_commands;
    CMyDlgBar* m_wndDlgBar = nullptr;
    CKOLMView* m_view = nullptr;
    QLabel* m_statusPanes[6] = {};
    QMenu* m_recentMenu = nullptr;
    QString m_recentPlaceholderText;
    int m_clockTimer = 0;
    QTimer* m_closeAtRest = nullptr;
    bool m_exiting = false;
};

// The main frame while it exists; worker threads hand their status texts to it.
extern std::atomic<CMainFrame*> g_hMainFrame;

// Hands a status text to the frame's pane 1 and waits until it is shown (from any thread).
void SendStatusText(const CString& text);
