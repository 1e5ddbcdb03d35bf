#pragma once
// The program's file dialogs. Each kind of file has a dialog folder of its
// own: it starts in the program folder (databases: its "profiles" folder),
// never in the folder the program was started from, and then in the folder
// of the file of that kind the operator last chose in this run.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class FileDialogKind {
    Database,
    TestFile,  // test files to open or save, and the instrument's CSV files opened with them
    CsvExport,
    Pdf,
    ColourStandards,
    CalibrationFile,
    Image,
};

// The folder the next dialog of the kind starts in.
QString FileDialogStartFolder(FileDialogKind kind);
// The next dialog of the kind starts in the folder of this file (a file chosen elsewhere, as in the print dialog).
void NoteChosenFile(FileDialogKind kind, const QString& path);
// A new run starts every kind in its first folder again.
void ForgetChosenFolder();

// A file chosen in any of the program's file dialogs that the program must
// not open or write: `refuses` is true after it has told the operator, and the
// dialog shows again on that file. The program sets it at start-up; until
// then no file is refused.
void SetChosenFileRefusal(std::function<bool(const QString& path, FileDialogKind kind)> refuses);
// Whether that refusal refuses the file (after telling the operator); also
// asked for a file chosen outside the program's file dialogs (the print dialog's).
bool RefusesChosenFile(const QString& path, FileDialogKind kind);

// Whether the file name of the path holds "*" or "?": a pattern to list
// files by, never the name of a file the program writes (people type "*" to
// see every file, and such a name cannot be carried to every system a file
// travels to). A save dialog takes a pattern typed as the name as a filter:
// it shows again in that folder, listing what the pattern matches.
bool IsNamePattern(const QString& path);
// True, after telling the operator, when a file to write that was chosen
// outside the program's save dialogs (the print dialog's, a printer's file)
// has a pattern for its name.
bool RefusesPatternName(const QString& path);

// Files the program's dialogs leave out of their lists, told from the path
// without reading the file (the working database's, which the program sets
// at start-up); files whose names have the form of the program's temporary
// files are never listed. A file left out may still be typed, and is then
// judged as any file chosen.
void SetUnlistedFiles(std::function<bool(const QString& path)> unlisted);
bool IsUnlistedFile(const QString& path);

// `initial` proposes a file: a bare name lies in the start folder, a path is
// taken as it is. Empty (or none) on Cancel.
QString ChooseOpenFileName(QWidget* parent, const QString& filter, FileDialogKind kind, const QString& initial = {});
QStringList ChooseOpenFileNames(QWidget* parent, const QString& filter, FileDialogKind kind);
// `defaultSuffix` is added to a typed name that does not end in an extension
// the filter lists (WithDefaultSuffix); then, when a file of the resulting
// name exists, the operator is asked whether to replace it (a message box in
// the program's language), and No shows the dialog again.
QString ChooseSaveFileName(QWidget* parent, const QString& filter, FileDialogKind kind, const QString& initial = {},
                           const QString& defaultSuffix = {});

// The extensions a dialog filter lists, in order: "文件 (*.venk *.vnk)" lists
// "venk" and "vnk", "All Files(*.*)" none.
QStringList FilterExtensions(const QString& filter);
// The name saved under: the path as chosen when its file name ends in
// `defaultSuffix` or in an extension the filter lists (in any case, after at
// least one character), else the path with "." and `defaultSuffix` added, so
// that "lamp_2.0" is saved as "lamp_2.0.venk" and shown by the filter.
QString WithDefaultSuffix(const QString& path, const QString& filter, const QString& defaultSuffix);
