#include <QApplication>

#include "CKOLMApp.h"
#include "LanguageChoice.h"
#include "platform/MessageBox.h"
#include "platform/gui/NumericLocale.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ResetNumericLocale();
    QtMessageBox messageBoxes;
    SetMessageBoxHandler(&messageBoxes);

    std::vector<CString> args;
    for (const QString& arg : QApplication::arguments().mid(1))
        args.push_back(FromQString(arg));
    const int code = theApp.Run(args, SystemLocaleName());
    SetMessageBoxHandler(nullptr);
    return code;
}
