#include "RunProgram.h"

#include <cerrno>
#include <cstdio>

#include <QApplication>

#include "CKOLMApp.h"
#include "LanguageChoice.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/ProcessImage.h"
#include "platform/gui/NumericLocale.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"

int RunProgram(int argc, char** argv, char** envp)
{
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
        code = theApp.Run(args, SystemLocaleName());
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
