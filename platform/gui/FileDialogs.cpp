#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "QtText.h"
#include "platform/ModulePath.h"

namespace {

// The folder of the last file chosen in this run; user-interface thread only.
QString& ChosenFolder()
{
    static QString folder;
    return folder;
}

QString StartPath(FileDialogPlace place, const QString& initial)
{
    const QString folder = FileDialogStartFolder(place);
    if (initial.isEmpty())
        return folder;
    return QFileInfo(initial).isAbsolute() ? initial : QDir(folder).filePath(initial);
}

QStringList Run(QWidget* parent, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, const QString& filter,
                const QString& start, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty())
        ChosenFolder() = QFileInfo(files.front()).absolutePath();
    return files;
}

}  // namespace

QString FileDialogStartFolder(FileDialogPlace place)
{
    if (!ChosenFolder().isEmpty())
        return ChosenFolder();
    const QString program = ToQString(GetProgramFolder());
    const QString profiles = ToQString(GetProfilesFolder());
    return place == FileDialogPlace::Profiles && QFileInfo(profiles).isDir() ? profiles : program;
}

void ForgetChosenFolder() { ChosenFolder().clear(); }

QString ChooseOpenFileName(QWidget* parent, const QString& filter, FileDialogPlace place, const QString& initial)
{
    const QStringList files =
        Run(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter, StartPath(place, initial), {});
    return files.isEmpty() ? QString() : files.front();
}

QStringList ChooseOpenFileNames(QWidget* parent, const QString& filter, FileDialogPlace place)
{
    return Run(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, filter, StartPath(place, {}), {});
}

QString ChooseSaveFileName(QWidget* parent, const QString& filter, FileDialogPlace place, const QString& initial,
                           const QString& defaultSuffix)
{
    const QStringList files =
        Run(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, StartPath(place, initial), defaultSuffix);
    return files.isEmpty() ? QString() : files.front();
}
