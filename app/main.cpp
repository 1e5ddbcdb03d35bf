#include <cerrno>
#include <cstdio>

#include <QApplication>

#include "CKOLMApp.h"
#include "LanguageChoice.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "platform/ProcessImage.h"
#include "platform/gui/NumericLocale.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"
#include "store/TestDatabase.h"
#include "store/WorkingFileCheck.h"

extern char** environ;

int main(int argc, char** argv)
{
    // Taken before the toolkit removes its own options from the command line.
    const ProcessImage startImage(argc, argv, environ);
    // The working database's whole-file check reads every page: begun first,
    // it runs while the toolkit starts.
    BeginWorkingFileCheck(TestDatabase::WorkingFile(GetProfilesFolder()));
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
