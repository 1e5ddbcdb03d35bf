// The program as main runs it, with its message boxes answered by their first
// button as soon as they show, each box's text first written to the standard
// output as a line. Tests start it as a program of its own, beside other
// processes, where a box could otherwise only wait for a click. With
// KOLM_LEAVE_BOXES set in its environment a box's text is written and the box
// is left up, for the test to act while the program waits in it; with
// KOLM_LEAVE_BOXES_WITH set, only a box whose text holds its value is. Any
// other modal dialog is left up, a line `dialog <its class> "<its title>"`
// written; a file dialog is given the path KOLM_CHOOSE_FILE names, when it
// names one. With KOLM_EXIT_WITH_WINDOW_UP naming a file, the process calls
// exit() once that file exists while the main window shows, as the toolkit
// does when the display goes away. With KOLM_EXIT_WHEN naming a file, File >
// Exit is chosen once that file exists while the main window shows; with
// KOLM_COMMAND_WHEN naming one, the command whose id it holds is given once
// it exists while the window shows with nothing over it and the command is
// enabled, and the file removed. With KOLM_FULL_DISK_WHEN naming a file, the
// disk is full for SQLite while that file exists (a line "disk full" or
// "disk roomy" written at each change).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "app/CMainFrame.h"
#include "app/RunProgram.h"
#include "resources/CommandIds.h"
#include "tests/support/FullDiskVfs.h"

extern char** environ;

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The disk of the program folder, full while the file the test names exists.
std::unique_ptr<FullDiskVfs> g_disk;
bool g_diskFull = false;

void FollowTheDisk(const std::string& fullWhen)
{
    if (!g_disk || fullWhen.empty() || std::filesystem::exists(fullWhen) == g_diskFull)
        return;
    g_diskFull = !g_diskFull;
    g_disk->SetFull(g_diskFull);
    Say(g_diskFull ? QStringLiteral("disk full") : QStringLiteral("disk roomy"));
}

// The command the test asks for, once, as soon as it is enabled: its id is
// in the file.
void GiveCommand(CMainFrame& frame, const std::string& commandWhen)
{
    if (commandWhen.empty() || !std::filesystem::exists(commandWhen) || QApplication::activeModalWidget() != nullptr)
        return;
    UINT id = 0;
    std::ifstream(commandWhen) >> id;
    if (!frame.Commands().Enabled(id))
        return;
    std::filesystem::remove(commandWhen);
    // Given outside this poll, which answers the boxes the command shows.
    QTimer::singleShot(0, &frame, [&frame, id] { frame.Commands().Execute(id); });
}

void AnswerDialog(QDialog& dialog, const QString& chosenFile)
{
    if (dialog.property("kolm_told").isValid())
        return;
    // Typed into the file name field, as an operator does.
    auto* field =
        qobject_cast<QFileDialog*>(&dialog) ? dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (field != nullptr && !chosenFile.isEmpty()) {
        field->setText(chosenFile);
        dialog.accept();
        return;
    }
    Say(QStringLiteral("dialog ") + QString::fromLatin1(dialog.metaObject()->className()) + QStringLiteral(" \"") +
        dialog.windowTitle() + QStringLiteral("\""));
    dialog.setProperty("kolm_told", true);
}

void AnswerBoxes()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    const bool leaveAll = std::getenv("KOLM_LEAVE_BOXES") != nullptr;
    const QString leaveWith = QString::fromStdString(Environment("KOLM_LEAVE_BOXES_WITH"));
    const QString chosenFile = QString::fromStdString(Environment("KOLM_CHOOSE_FILE"));
    const std::string exitWhen = Environment("KOLM_EXIT_WITH_WINDOW_UP");
    const std::string exitCommandWhen = Environment("KOLM_EXIT_WHEN");
    const std::string commandWhen = Environment("KOLM_COMMAND_WHEN");
    const std::string fullWhen = Environment("KOLM_FULL_DISK_WHEN");
    QObject::connect(poll, &QTimer::timeout, [=] {
        FollowTheDisk(fullWhen);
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
            GiveCommand(*frame, commandWhen);
        }
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible())
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            AnswerDialog(*modal, chosenFile);
            return;
        }
        if (box->buttons().isEmpty() || box->property("kolm_told").isValid())
            return;
        Say(box->text());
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
    // Before the program opens any database: every connection goes through it.
    if (!Environment("KOLM_FULL_DISK_WHEN").empty())
        g_disk = std::make_unique<FullDiskVfs>();
    // Run by the toolkit's application object as it is made.
    qAddPreRoutine(AnswerBoxes);
    return RunProgram(argc, argv, environ);
}
