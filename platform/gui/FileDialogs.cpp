#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <array>
#include <utility>

#include "NameOnlyFileTypes.h"
#include "QtText.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "platform/ReplaceFile.h"

namespace {

constexpr std::size_t kKinds = std::size_t(FileDialogKind::Image) + 1;

// The folder of the last file of each kind chosen in this run; user-interface thread only.
std::array<QString, kKinds>& ChosenFolders()
{
    static std::array<QString, kKinds> folders;
    return folders;
}

QString& ChosenFolder(FileDialogKind kind) { return ChosenFolders()[std::size_t(kind)]; }

QString StartPath(FileDialogKind kind, const QString& initial)
{
    const QString folder = FileDialogStartFolder(kind);
    if (initial.isEmpty())
        return folder;
    return QFileInfo(initial).isAbsolute() ? initial : QDir(folder).filePath(initial);
}

std::function<bool(const QString&, FileDialogKind)>& ChosenFileRefusal()
{
    static std::function<bool(const QString&, FileDialogKind)> refuses;
    return refuses;
}

std::function<bool(const QString&)>& UnlistedFiles()
{
    static std::function<bool(const QString&)> unlisted;
    return unlisted;
}

// A dialog's file list without the files it leaves out.
class ListedFiles : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        return files == nullptr || !IsUnlistedFile(files->filePath(files->index(row, 0, parent)));
    }
};

// A name pattern as a filter of the dialog: the toolkit reads a filter's
// patterns apart at spaces and takes the text between parentheses, so these
// match as any one character.
QString ListingFilter(const QString& pattern)
{
    QString filter = pattern;
    for (QChar& c : filter)
        if (c == u' ' || c == u'(' || c == u')')
            c = u'?';
    return filter;
}

QStringList Run(QWidget* parent, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, const QString& filter,
                QString start, FileDialogKind kind)
{
    // The dialog lists folders without reading their files, the working database's among them.
    UseNameOnlyFileTypes();
    QString listing;  // the filter of a pattern typed as the name of a file to write
    for (;;) {
        QFileDialog dialog(parent, QString(), start, filter);
        dialog.setProxyModel(new ListedFiles(&dialog));
        dialog.setAcceptMode(accept);
        dialog.setFileMode(mode);
        // The question is asked about the name with its extension, after the dialog (ChooseSaveFileName).
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!listing.isEmpty()) {
            dialog.setNameFilters(QStringList{listing} + dialog.nameFilters());
            dialog.selectNameFilter(listing);
        }
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList files = dialog.selectedFiles();
        // A pattern typed as the name of a file to write lists what it matches.
        if (accept == QFileDialog::AcceptSave && files.size() == 1 && IsNamePattern(files.front())) {
            const QFileInfo typed(files.front());
            listing = ListingFilter(typed.fileName());
            start = typed.absolutePath();
            continue;
        }
        const auto refused = std::find_if(files.begin(), files.end(),
                                          [kind](const QString& file) { return RefusesChosenFile(file, kind); });
        if (refused == files.end())
            return files;
        start = *refused;
    }
}

// Yes when the operator lets the file be replaced.
bool ReplaceAccepted(const QString& path)
{
    const CString name = FromQString(QFileInfo(path).fileName());
    const CString text = g_english ? name + CString(u" already exists.\nDo you want to replace it?")
                                   : name + CString(u" 已存在。\n要替换它吗？");
    return KMessageBox(text, g_english ? u"Confirm Save As" : u"确认另存为",
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

QString FileDialogStartFolder(FileDialogKind kind)
{
    if (!ChosenFolder(kind).isEmpty())
        return ChosenFolder(kind);
    const QString program = ToQString(GetProgramFolder());
    const QString profiles = ToQString(GetProfilesFolder());
    return kind == FileDialogKind::Database && QFileInfo(profiles).isDir() ? profiles : program;
}

void SetChosenFileRefusal(std::function<bool(const QString& path, FileDialogKind kind)> refuses)
{
    ChosenFileRefusal() = std::move(refuses);
}

bool RefusesChosenFile(const QString& path, FileDialogKind kind)
{
    return ChosenFileRefusal() && ChosenFileRefusal()(path, kind);
}

bool IsNamePattern(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.contains(u'*') || name.contains(u'?');
}

bool RefusesPatternName(const QString& path)
{
    if (!IsNamePattern(path))
        return false;
    const CString text =
        g_english
            ? CString(u"A file name cannot contain \"*\" or \"?\", and this file is not written:\n") +
                  FromQString(path) + CString(u"\nChoose another name.")
            : CString(u"文件名不能包含“*”或“?”，不会写入该文件：\n") + FromQString(path) + CString(u"\n请另选文件名。");
    KMessageBox(text, g_english ? u"Warning" : u"警告", MB_OK | MB_ICONWARNING);
    return true;
}

void SetUnlistedFiles(std::function<bool(const QString& path)> unlisted) { UnlistedFiles() = std::move(unlisted); }

bool IsUnlistedFile(const QString& path)
{
    return IsLeftoverTemporaryName(QFileInfo(path).fileName().toStdString()) ||
           (UnlistedFiles() && UnlistedFiles()(path));
}

void NoteChosenFile(FileDialogKind kind, const QString& path)
{
    if (!path.isEmpty())
        ChosenFolder(kind) = QFileInfo(path).absolutePath();
}

void ForgetChosenFolder()
{
    for (QString& folder : ChosenFolders())
        folder.clear();
}

QString ChooseOpenFileName(QWidget* parent, const QString& filter, FileDialogKind kind, const QString& initial)
{
    const QStringList files =
        Run(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, filter, StartPath(kind, initial), kind);
    if (files.isEmpty())
        return {};
    NoteChosenFile(kind, files.front());
    return files.front();
}

QStringList ChooseOpenFileNames(QWidget* parent, const QString& filter, FileDialogKind kind)
{
    const QStringList files =
        Run(parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, filter, StartPath(kind, {}), kind);
    if (!files.isEmpty())
        NoteChosenFile(kind, files.front());
    return files;
}

QString ChooseSaveFileName(QWidget* parent, const QString& filter, FileDialogKind kind, const QString& initial,
                           const QString& defaultSuffix)
{
    QString start = StartPath(kind, initial);
    for (;;) {
        const QStringList files = Run(parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, filter, start, kind);
        if (files.isEmpty())
            return {};
        const QString path = WithDefaultSuffix(files.front(), filter, defaultSuffix);
        if (!QFileInfo::exists(path) || ReplaceAccepted(path)) {
            NoteChosenFile(kind, path);
            return path;
        }
        // As the question's No does in any save dialog: the dialog again, on the same name.
        start = path;
    }
}

QStringList FilterExtensions(const QString& filter)
{
    // "*.venk" lists "venk"; a pattern with a wildcard after its dot ("*.*") lists none.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([^\s*?\[\]();|]+)(?=[\s();|]|$))"));
    QStringList extensions;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(filter))
        if (!extensions.contains(match.captured(1), Qt::CaseInsensitive))
            extensions << match.captured(1);
    return extensions;
}

QString WithDefaultSuffix(const QString& path, const QString& filter, const QString& defaultSuffix)
{
    if (defaultSuffix.isEmpty())
        return path;
    // The dialog shows a name under an extension whatever its case; ".venk"
    // alone names a hidden file without one.
    const QString name = QFileInfo(path).fileName();
    const auto endsIn = [&name](const QString& extension) {
        return name.size() > extension.size() + 1 && name.endsWith(u'.' + extension, Qt::CaseInsensitive);
    };
    const QStringList listed = FilterExtensions(filter);
    if (endsIn(defaultSuffix) || std::any_of(listed.begin(), listed.end(), endsIn))
        return path;
    return path + u'.' + defaultSuffix;
}
