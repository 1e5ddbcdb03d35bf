#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "AppTestSupport.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "resources/CommandIds.h"

namespace {

struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(app.InitInstance({}, "zh_CN.UTF-8"));
        frame = app.GetMainWnd();
    }
    void TearDown() override
    {
        app.ExitInstance();
        UseProgramResources();
    }
    ProgramFolder folder{{"XYZ1NM.STD", "V2.STD", "libVENKEng.so"}};
    ScriptedMessageBox boxes;
    CKOLMApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameTest, ToolBarHoldsTheButtonsInOrder)
{
    QToolBar* toolBar = frame->findChild<QToolBar*>(QStringLiteral("ToolBar128"));
    ASSERT_NE(toolBar, nullptr);
    std::vector<UINT> ids;
    for (QAction* a : toolBar->actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toUInt());
    const std::vector<UINT> expected = {57601, 57604, 32771, 32772, 32790, 32811, 0,     32784, 32785, 32786, 0,
                                        32787, 32814, 0,     32773, 32774, 0,     57607, 57609, 0,     57664};
    EXPECT_EQ(ids, expected);
    for (QAction* a : toolBar->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->data().toUInt();
        }
    }
    EXPECT_EQ(toolBar->iconSize(), QSize(32, 32));
    EXPECT_NE(frame->findChild<QToolBar*>(QStringLiteral("DialogBar103")), nullptr);
}

// The frame's context menu lists the bars by their titles.
TEST_F(MainFrameTest, BarsAreLabelledInTheContextMenu)
{
    std::unique_ptr<QMenu> menu(frame->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction* a : menu->actions())
        labels << a->text();
    EXPECT_EQ(labels, (QStringList{QString::fromUtf8("工具栏"), QString::fromUtf8("积分时间")}));
}

TEST_F(MainFrameTest, StatusTextFromAWorkerAndTheClock)
{
    std::atomic<int> done{0};
    std::thread worker([&] {
        SendStatusText(u"Listening");
        done = 1;
    });
    ProcessEventsUntil([&] { return done != 0; });
    worker.join();
    EXPECT_EQ(frame->GetStatusPane(1)->text(), "Listening");
    EXPECT_EQ(frame->m_statusText, CString(u"Listening"));
    const QRegularExpression clock(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(clock.match(frame->GetStatusPane(5)->text()).hasMatch())
        << frame->GetStatusPane(5)->text().toStdString();
    EXPECT_EQ(frame->GetStatusPane(0)->text(), QString::fromUtf8("就绪"));
}

// What the message pane shows a reader now: a status tip over it, or its own text.
std::string ShownMessage(CMainFrame* frame)
{
    const QString tip = frame->statusBar()->currentMessage();
    if (!tip.isEmpty())
        return tip.toStdString();
    QLabel* pane = frame->GetStatusPane(0);
    return pane->isVisibleTo(frame) ? pane->text().toStdString() : std::string();
}

// The message of tests put aside stays readable until the next message: a
// toolbar button's status tip shows over it while the pointer rests on the
// button and gives it back when the pointer leaves; a tip still up when the
// message comes (the button's own command put the tests aside, or a dialog
// kept the button from hearing the pointer leave) gives way to it at once.
TEST_F(MainFrameTest, TheArchiveMessageOutlivesTheStatusTips)
{
    QToolBar* toolBar = frame->findChild<QToolBar*>(QStringLiteral("ToolBar128"));
    ASSERT_NE(toolBar, nullptr);
    QAction* open = frame->Commands().Action(ID_OPEN_DATABASE);
    QWidget* button = toolBar->widgetForAction(open);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(open->statusTip().isEmpty());
    const auto enter = [button] {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(button, &event);
    };
    const auto leave = [button] {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(button, &event);
    };

    enter();
    ASSERT_EQ(ShownMessage(frame), open->statusTip().toStdString());
    const QString archived = QString::fromUtf8("2条测试数据已归档为“profiles/20261216103000.db”");
    frame->OnMessageText(FromQString(archived));
    EXPECT_EQ(ShownMessage(frame), archived.toStdString());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        leave();
        EXPECT_EQ(ShownMessage(frame), archived.toStdString());
        enter();
        EXPECT_EQ(ShownMessage(frame), open->statusTip().toStdString());
    }
    leave();
    EXPECT_EQ(ShownMessage(frame), archived.toStdString());

    const QString next = QString::fromUtf8("1条测试数据已归档为“profiles/20261216103001.db”");
    frame->OnMessageText(FromQString(next));
    EXPECT_EQ(ShownMessage(frame), next.toStdString());
}

// A test's progress steps come in the middle of its work: the bar takes the
// value at once and is drawn with the next event pass, not within the call.
TEST_F(MainFrameTest, ProgressStepsRepaintWithTheNextEventPass)
{
    QProgressBar* bar = frame->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    frame->show();
    PaintCounter paints(bar);
    for (int position : {10, 20}) {
        QCoreApplication::processEvents();
        paints.count = 0;
        frame->SetTestProgress(position);
        EXPECT_EQ(position, bar->value());
        EXPECT_EQ(0, paints.count) << "painted within the call";
        ProcessEventsUntil([&] { return paints.count != 0; });
        EXPECT_GE(paints.count, 1) << "never painted";
        EXPECT_TRUE(bar->updatesEnabled());
    }
}

// The view installs them in its first-showing set-up.
TEST_F(MainFrameTest, AcceleratorsActOnTheView)
{
    ProcessEventsUntil([&] { return frame->GetActiveView()->IsInitialized(); });
    QStringList keys;
    for (QShortcut* s : frame->GetActiveView()->findChildren<QShortcut*>())
        keys << s->key().toString();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Ctrl+M", "Ctrl+O", "Ctrl+P", "Ctrl+S", "Ctrl+V", "Space"}));
}

// The accelerators act while the focus is in the view, so the view holds it from the start
// (Space starts a test at once, not in the integration-time edit).
TEST_F(MainFrameTest, ViewHasTheFocusAfterStartUp)
{
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->focusWidget(), frame->GetActiveView())
        << (frame->focusWidget() ? frame->focusWidget()->metaObject()->className() : "no focus");
}

TEST_F(MainFrameTest, CommandsWithoutHandlersAreDisabledAboutAndExitAreNot)
{
    frame->Commands().UpdateAll();
    EXPECT_TRUE(frame->Commands().Action(ID_APP_ABOUT)->isEnabled());
    EXPECT_TRUE(frame->Commands().Action(ID_APP_EXIT)->isEnabled());
    EXPECT_FALSE(frame->Commands().Action(ID_WINDOW_TCM)->isEnabled());
}

// With KOLM_SCREENSHOT_DIR set, the main window is saved as a picture for a look by eye.
TEST_F(MainFrameTest, Screenshot)
{
    const char* dir = std::getenv("KOLM_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "KOLM_SCREENSHOT_DIR not set";
    frame->resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QString::fromUtf8(dir) + "/mainframe_zh.png"));
}

}  // namespace
