#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "QtTestApp.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/UiThread.h"
#include "tests/support/ModalAnswers.h"

namespace {

// The UI thread waits for a worker the way the program does: processing events.
void WaitProcessingEvents(const std::atomic<int>& done)
{
    ProcessEventsUntil([&] { return done != 0; });
}

TEST(UiThreadTest, WorkerRunsOnTheUiThreadWhileTheUiThreadWaitsWithEvents)
{
    EnsureQtApp();
    std::atomic<int> done{0};
    std::vector<int> order;
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            RunOnUiThread([&, i] {
                ranOn = QThread::currentThread();
                order.push_back(i);
            });
        done = 1;
    });
    WaitProcessingEvents(done);
    worker.join();
    ASSERT_EQ(done.load(), 1) << "the worker never came back";
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(UiThreadTest, PostedWorkRunsLaterInOrderAndRunOnTheUiThreadRunsAtOnce)
{
    EnsureQtApp();
    std::vector<int> order;
    PostToUiThread([&] { order.push_back(1); });
    PostToUiThread([&] { order.push_back(2); });
    RunOnUiThread([&] { order.push_back(0); });
    EXPECT_EQ(order, std::vector<int>{0});
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// A worker's status and progress steps do not wait for the UI thread; they
// run there in the order given, before the worker's next waiting call, and
// not at all once their context is gone.
TEST(UiThreadTest, ShownWorkDoesNotWaitKeepsItsOrderAndGoesWithItsContext)
{
    EnsureQtApp();
    std::vector<int> order;
    auto context = std::make_unique<QObject>();
    std::thread first([&] {
        for (int i = 0; i < 5; ++i)
            ShowOnUiThread(context.get(), [&, i] { order.push_back(i); });
    });
    first.join();  // returned without the UI thread running anything
    EXPECT_TRUE(order.empty());

    std::atomic<int> done{0};
    std::thread second([&] {
        ShowOnUiThread(context.get(), [&] { order.push_back(5); });
        RunOnUiThread([&] { order.push_back(6); });
        ShowOnUiThread(context.get(), [&] { order.push_back(7); });
        done = 1;
    });
    WaitProcessingEvents(done);
    second.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    std::thread third([&] { ShowOnUiThread(context.get(), [&] { order.push_back(8); }); });
    third.join();
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(order.size(), 8u);

    ShowOnUiThread(nullptr, [&] { order.push_back(9); });  // on the UI thread: at once
    EXPECT_EQ(order.back(), 9);
}

// A worker's question appears as a modal box on the UI thread; the answer goes back.
TEST(UiThreadTest, MessageBoxFromAWorkerShowsOnTheUiThread)
{
    EnsureQtApp();
    QtMessageBox boxes;
    QString seenText;
    QString seenTitle;
    bool seenOnUiThread = false;
    const ModalAnswers answers([&](QWidget* modal, int) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return UnexpectedModalWindow(modal);
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenOnUiThread = QThread::currentThread() == box->thread();
        box->button(QMessageBox::No)->click();
    });
    std::atomic<int> done{0};
    int answer = 0;
    std::thread worker([&] {
        answer = boxes.Show(u"Delete the data?", u"Warning", MB_YESNO | MB_ICONWARNING);
        done = 1;
    });
    WaitProcessingEvents(done);
    worker.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(seenText, "Delete the data?");
    EXPECT_EQ(seenTitle, "Warning");
    EXPECT_TRUE(seenOnUiThread);
}

}  // namespace
