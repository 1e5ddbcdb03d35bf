#pragma once
// The kinds of file the view's commands save and open: the filter of their
// dialog, the folder it starts in and the extension a typed name gets.
#include <QString>

#include "platform/gui/FileDialogs.h"

struct ViewFileType {
    FileDialogKind kind;
    const char* filter;  // UTF-8
    const char* suffix;

    QString Filter() const { return QString::fromUtf8(filter); }
};

inline constexpr ViewFileType kDatabaseFiles{FileDialogKind::Database, "Database Files(*.db);;All Files(*.*)", "db"};
inline constexpr ViewFileType kTestFiles{FileDialogKind::TestFile, "文件 (*.venk *.vnk)", "venk"};
inline constexpr ViewFileType kCsvExports{FileDialogKind::CsvExport, "CSV Files(*.csv);;All Files(*.*)", "csv"};

// The type whose dialog has this filter; null for none.
inline const ViewFileType* FindViewFileType(const QString& filter)
{
    for (const ViewFileType* type : {&kDatabaseFiles, &kTestFiles, &kCsvExports})
        if (type->Filter() == filter)
            return type;
    return nullptr;
}
