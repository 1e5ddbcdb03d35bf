#pragma once
// File types and icons told from the file's name alone. The toolkit's own
// provider reads the first bytes of a file whose name does not settle its
// type; listing the profiles folder it would so open the working database and
// its log, and the close of that descriptor drops the locks SQLite holds on
// them for the whole process. Every file list the program shows uses this one
// (NameOnlyFileTypes.h); it may be asked from the toolkit's file-list thread.
// The program's own files (databases, test files, CSV and PDF files) are
// named in the interface's language.
#include <QFileIconProvider>
#include <QMimeDatabase>

class NameOnlyFileIconProvider : public QFileIconProvider {
public:
    // The one every file list shares; it lives as long as the process.
    static NameOnlyFileIconProvider& Instance();

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_mimeTypes;
};
