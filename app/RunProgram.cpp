#include "RunProgram.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "CKOLMApp.h"
#include "LanguageChoice.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/ProcessImage.h"
#include "platform/gui/NumericLocale.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"

namespace {

// Set while the program runs. An exit() from within it (the toolkit's, when
// the display goes away) would destroy the window and the document after the
// static objects their ends use, with the worker threads still running: the
// process ends at once instead, its files left as a crash leaves them, which
// the next start judges and offers again.
std::atomic<bool> g_running{false};

void EndAtOnceWhileRunning()
{
    if (g_running)
        std::_Exit(1);
}

}  // namespace

int RunProgram(int argc, char** argv, char** envp)
{
    // Registered after the static objects were made, so it runs before they go.
    static const bool endsAtOnce = std::atexit(EndAtOnceWhileRunning) == 0;
    if (!endsAtOnce)
        WriteLog(2, u"an exit from within the program will destroy its window after the statics it uses");
    // Taken before the toolkit removes its own options from the command line.
    const ProcessImage startImage(argc, argv, envp);
    // The folder first: a second copy must not touch any of its files. Once
    // the folder is ours the working database's whole-file check begins, and
    // it reads every page while the toolkit starts. A second copy learns here
    // that the folder is taken and says so once the toolkit can show it.
    theApp.ClaimProgramFolder();
    int code = 0;
    {
        QApplication app(argc, argv);
        ResetNumericLocale();
        QtMessageBox messageBoxes;
        SetMessageBoxHandler(&messageBoxes);

        std::vector<CString> args;
        for (const QString& arg : QApplication::arguments().mid(1))
            args.push_back(FromQString(arg));
        g_running = true;
        code = theApp.Run(args, SystemLocaleName());
        g_running = false;
        SetMessageBoxHandler(nullptr);
    }
    if (theApp.RestartRequested()) {
        // Everything is saved and the program folder released: the same
        // process runs the program again, so whoever started it (a script
        // keeping an instrument simulator, a terminal) still sees it running.
        startImage.ExecInPlace();
        const int error = errno;
        WriteLog(3, u"the program could not start again (errno %d)", error);
        std::fprintf(stderr, "KOLM-630X could not start again (errno %d)\n", error);
        return 1;
    }
    return code;
}
