#pragma once
// The program's file dialogs. Each starts in the folder of the file the
// operator last chose in this run; before any choice, in the program folder
// (database files: its "profiles" folder), never in the folder the program
// was started from.
#include <QString>
#include <QStringList>

class QWidget;

enum class FileDialogPlace { ProgramFolder, Profiles };

// The folder the next dialog of the place starts in.
QString FileDialogStartFolder(FileDialogPlace place);
// A new run starts again in the program folder.
void ForgetChosenFolder();

// `initial` proposes a file: a bare name lies in the start folder, a path is
// taken as it is. `defaultSuffix` is added to a typed name without one (and
// the overwrite question asks about that name). Empty (or none) on Cancel.
QString ChooseOpenFileName(QWidget* parent, const QString& filter,
                           FileDialogPlace place = FileDialogPlace::ProgramFolder, const QString& initial = {});
QStringList ChooseOpenFileNames(QWidget* parent, const QString& filter,
                                FileDialogPlace place = FileDialogPlace::ProgramFolder);
QString ChooseSaveFileName(QWidget* parent, const QString& filter,
                           FileDialogPlace place = FileDialogPlace::ProgramFolder, const QString& initial = {},
                           const QString& defaultSuffix = {});
