#include "CMainFrame.h"

#include <ctime>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include "CKOLMView.h"
#include "CMyDlgBar.h"
#include "RecentFileList.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "platform/gui/UiThread.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "resources/images/ResourceBitmaps.h"

std::atomic<CMainFrame*> g_hMainFrame{nullptr};

namespace {

// Status-bar panes after the message pane: connection text, Caps Lock, Num Lock,
// Scroll Lock and the clock; each string sets its pane's width.
constexpr UINT kIndicators[] = {ID_INDICATOR_LINK, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
                                ID_INDICATOR_CLOCK};

}  // namespace

void SendStatusText(const CString& text)
{
    RunOnUiThread([text] {
        if (CMainFrame* frame = g_hMainFrame.load())
            frame->OnStatusText(text);
    });
}

CMainFrame::CMainFrame()
{
    // No maximise button and so no Restore: the frame stays maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

CMainFrame::~CMainFrame()
{
    // The view closes down while the frame is still whole: it waits for the
    // workers with the events running.
    if (m_view)
        m_view->OnDestroy();
    CMainFrame* self = this;
    g_hMainFrame.compare_exchange_strong(self, nullptr);
}

int CMainFrame::OnCreate(CKOLMDoc* document, const std::vector<CString>& paramNames)
{
    const ResMenu* menu = FindMenuResource(IDR_MAINFRAME);
    const ResToolBar* toolBarTable = FindToolBarResource(IDR_MAINFRAME);
    const QImage images = LoadResBitmap(IDR_MAINFRAME);
    if (!menu || !toolBarTable || images.isNull())
        return -1;
    g_hMainFrame = this;
    setWindowTitle(ToQString(LoadResString(IDS_APP_TITLE)));
    setWindowIcon(QIcon(QPixmap::fromImage(LoadResBitmap(IDB_LOGO))));

    m_commands.BuildMenuBar(menuBar(), *menu);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar128"));
    // The titles label the bars in the frame's context menu.
    toolBar->setWindowTitle(g_english ? QStringLiteral("Toolbar") : QStringLiteral("工具栏"));
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setStyleSheet(QStringLiteral("QToolButton { min-width: 40px; min-height: 40px; padding: 0px; }"));
    m_commands.BuildToolBar(toolBar, *toolBarTable, images, ResBitmapImageSize(IDR_MAINFRAME));
    addToolBar(Qt::TopToolBarArea, toolBar);

    // The dialog bar docks on the same side, to the right of the toolbar.
    auto* dialogBar = new QToolBar(this);
    dialogBar->setObjectName(QStringLiteral("DialogBar103"));
    dialogBar->setWindowTitle(g_english ? QStringLiteral("Integral Time") : QStringLiteral("积分时间"));
    m_wndDlgBar = new CMyDlgBar(dialogBar);
    dialogBar->addWidget(m_wndDlgBar);
    addToolBar(Qt::TopToolBarArea, dialogBar);

    QStatusBar* status = statusBar();
    m_statusPanes[0] = new QLabel(ToQString(LoadResString(IDS_IDLE_MESSAGE)), status);
    status->addWidget(m_statusPanes[0], 1);
    for (int i = 0; i < 5; ++i) {
        auto* pane = new QLabel(status);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(ToQString(LoadResString(kIndicators[i]))) + 8);
        status->addPermanentWidget(pane);
        m_statusPanes[i + 1] = pane;
    }

    m_view = new CKOLMView(document, paramNames, this);
    setCentralWidget(m_view);
    if (m_view->OnCreate() != 0)
        return -1;
    m_view->WireCommands(m_commands);
    m_view->WireFileCommands(m_commands);
    m_wndDlgBar->WireCommands(m_commands);
    // The view starts with the focus, where the accelerators act.
    m_view->setFocus();
    m_commands.ApplyPrompts();
    m_commands.StartIdleUpdates();
    setAcceptDrops(true);

    UpdateClock();
    m_clockTimer = startTimer(1000);
    return 0;
}

QLabel* CMainFrame::GetStatusPane(int index) const { return index >= 0 && index < 6 ? m_statusPanes[index] : nullptr; }

void CMainFrame::OnStatusText(const CString& text)
{
    m_statusText = text;
    if (m_statusPanes[1])
        m_statusPanes[1]->setText(ToQString(text));
}

void CMainFrame::OnMessageText(const CString& text)
{
    if (!m_statusPanes[0])
        return;
    m_statusPanes[0]->setText(ToQString(text));
    // A status tip over the pane gives way: the pointer may have left its
    // button while a dialog kept the button from hearing it, and the tip
    // would then hide the message until some other tip came and went.
    statusBar()->clearMessage();
}

void CMainFrame::ClearMessageText()
{
    // A status tip up now stays: the idle text shows once it goes.
    if (m_statusPanes[0])
        m_statusPanes[0]->setText(ToQString(LoadResString(IDS_IDLE_MESSAGE)));
}

void CMainFrame::SetTestProgressRange(int lower, int upper)
{
    if (m_wndDlgBar)
        m_wndDlgBar->GetProgressCtrl()->setRange(lower, upper);
}

void CMainFrame::SetTestProgress(int position)
{
    if (!m_wndDlgBar)
        return;
    // The bar would repaint at once for every new value, in the middle of the
    // test's own work; it is drawn with the next event pass instead.
    QProgressBar* bar = m_wndDlgBar->GetProgressCtrl();
    if (!bar->updatesEnabled()) {
        bar->setValue(position);
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(position);
    bar->setUpdatesEnabled(true);  // schedules the repaint
}

void CMainFrame::UpdateClock()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    m_statusPanes[5]->setText(QString::fromLatin1(text));
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_clockTimer) {
        QMainWindow::timerEvent(event);
        return;
    }
    killTimer(m_clockTimer);
    m_clockTimer = 0;
    if (statusBar() && m_statusPanes[5]) {
        UpdateClock();
        m_clockTimer = startTimer(1000);
    }
}

bool CMainFrame::AtRest() const
{
    // The main loop is the thread's first; a modal run or a popup menu adds
    // one, and a wait with events running opens the view's busy gate.
    return QThread::currentThread()->loopLevel() <= 1 && QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr && !(m_view && m_view->Waiting());
}

void CMainFrame::CloseOnceAtRest()
{
    if (!m_closeAtRest) {
        m_closeAtRest = new QTimer(this);
        m_closeAtRest->setInterval(10);
        connect(m_closeAtRest, &QTimer::timeout, this, [this] {
            if (!isVisible() || m_exiting) {
                m_closeAtRest->stop();
            } else if (!AtRest()) {
                if (MessageBoxesEnded())
                    EndModalWindows();
            } else {
                m_closeAtRest->stop();
                close();
            }
        });
    }
    m_closeAtRest->start();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // A second request while the first step runs: that step decides.
    if (m_exiting)
        return;
    if (!AtRest()) {
        CloseOnceAtRest();
        return;
    }
    m_exiting = true;
    // The exit's boxes show, also after a signal ended a command's box: the
    // operator may be there to read them (one more signal ends them).
    AllowMessageBoxes();
    if (m_view && !m_view->PrepareExit()) {
        m_exiting = false;
        emit exitRefused();
        return;
    }
    event->accept();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A window manager's restore (e.g. a caption double click) is undone.
    if (event->type() == QEvent::WindowStateChange && isVisible() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        QTimer::singleShot(0, this, [this] { showMaximized(); });
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken, so that every move over the window asks whether a drop would open.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    // While the program waits (the start-up load, a reload, an export), a
    // dropped file would not open: the drop shows as refused.
    if (m_commands.Refuses(ID_FILE_OPEN))
        event->ignore();
    else
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // The wait may have begun since the last move: the drop is refused.
    if (m_commands.Refuses(ID_FILE_OPEN)) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        emit filesDropped(paths);
    }
}

void CMainFrame::UpdateRecentFileMenu(const CRecentFileList& list, const std::function<void(int)>& open)
{
    // One command per entry, so the entries follow the busy rule as the
    // other commands do. The first one is the menu's placeholder, which
    // stays (disabled) while the list is empty.
    QAction* placeholder = m_commands.Action(ID_FILE_MRU_FILE1);
    if (!m_recentMenu) {
        for (QMenu* m : menuBar()->findChildren<QMenu*>())
            if (m->actions().contains(placeholder))
                m_recentMenu = m;
        if (!m_recentMenu)
            return;
        m_recentPlaceholderText = placeholder->text();
        const QList<QAction*> items = m_recentMenu->actions();
        const qsizetype at = items.indexOf(placeholder) + 1;
        QAction* after = at < items.size() ? items[at] : nullptr;
        for (int i = 1; i < kRecentFileEntries; ++i)
            m_recentMenu->insertAction(after, m_commands.Action(ID_FILE_MRU_FILE1 + UINT(i)));
    }
    for (int i = 0; i < kRecentFileEntries; ++i) {
        const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
        QAction* action = m_commands.Action(id);
        if (i < list.GetSize()) {
            action->setText(ToQString(FormatText(u"&%d %s", i + 1, list[i])));
            m_commands.SetHandler(id, [open, i] { open(i); });
        } else {
            action->setText(m_recentPlaceholderText);
            m_commands.SetHandler(id, {});
        }
        action->setVisible(i < list.GetSize() || i == 0);
    }
}
