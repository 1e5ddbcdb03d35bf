// The program as main runs it, with its message boxes answered by their first
// button as soon as they show, each box's text first written to the standard
// output as a line. Tests start it as a program of its own, beside other
// processes, where a box could otherwise only wait for a click. With
// KOLM_LEAVE_BOXES set in its environment a box's text is written and the box
// is left up, for the test to act while the program waits in it. With
// KOLM_EXIT_WITH_WINDOW_UP naming a file, the process calls exit() once that
// file exists while the main window shows, as the toolkit does when the
// display goes away.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include "app/RunProgram.h"

extern char** environ;

namespace {

void AnswerBoxes()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    const bool leave = std::getenv("KOLM_LEAVE_BOXES") != nullptr;
    const char* exitSign = std::getenv("KOLM_EXIT_WITH_WINDOW_UP");
    const std::string exitWhen = exitSign != nullptr ? exitSign : "";
    QObject::connect(poll, &QTimer::timeout, [leave, exitWhen] {
        if (!exitWhen.empty() && std::filesystem::exists(exitWhen))
            for (QWidget* window : QApplication::topLevelWidgets())
                if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
                    std::exit(1);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->buttons().isEmpty() || box->property("kolm_told").isValid())
            return;
        std::printf("%s\n", box->text().toUtf8().constData());
        std::fflush(stdout);
        if (leave)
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
