// The program as main runs it, with its message boxes answered by their first
// button as soon as they show, each box's text first written to the standard
// output as a line. Tests start it as a program of its own, beside other
// processes, where a box could otherwise only wait for a click. With
// KOLM_LEAVE_BOXES set in its environment a box's text is written and the box
// is left up, for the test to act while the program waits in it; with
// KOLM_LEAVE_BOXES_WITH set, only a box whose text holds its value is. With
// KOLM_EXIT_WITH_WINDOW_UP naming a file, the process calls exit() once that
// file exists while the main window shows, as the toolkit does when the
// display goes away. With KOLM_EXIT_WHEN naming a file, File > Exit is chosen
// once that file exists while the main window shows.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/CMainFrame.h"
#include "app/RunProgram.h"
#include "resources/CommandIds.h"

extern char** environ;

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void AnswerBoxes()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    const bool leaveAll = std::getenv("KOLM_LEAVE_BOXES") != nullptr;
    const QString leaveWith = QString::fromStdString(Environment("KOLM_LEAVE_BOXES_WITH"));
    const std::string exitWhen = Environment("KOLM_EXIT_WITH_WINDOW_UP");
    const std::string exitCommandWhen = Environment("KOLM_EXIT_WHEN");
    QObject::connect(poll, &QTimer::timeout, [leaveAll, leaveWith, exitWhen, exitCommandWhen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<CMainFrame*>(window);
            if (frame == nullptr || !frame->isVisible())
                continue;
            if (!exitWhen.empty() && std::filesystem::exists(exitWhen))
                std::exit(1);
            if (!exitCommandWhen.empty() && std::filesystem::exists(exitCommandWhen) &&
                QApplication::activeModalWidget() == nullptr) {
                frame->Commands().Execute(ID_APP_EXIT);
                return;
            }
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->buttons().isEmpty() || box->property("kolm_told").isValid())
            return;
        std::printf("%s\n", box->text().toUtf8().constData());
        std::fflush(stdout);
        if (leaveAll || (!leaveWith.isEmpty() && box->text().contains(leaveWith)))
            box->setProperty("kolm_told", true);
        else
            box->buttons().front()->click();
    });
    poll->start(20);
}

}  // namespace

int main(int argc, char** argv)
{
    // Run by the toolkit's application object as it is made.
    qAddPreRoutine(AnswerBoxes);
    return RunProgram(argc, argv, environ);
}
