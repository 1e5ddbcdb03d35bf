#pragma once
// Printing the report as a whole: to a file through a temporary file that
// takes the file's place only once it is complete and on the disk, each time
// on a printer that has never printed, so that a print that failed leaves
// nothing behind that stops the next; and the words for one that failed.
#include <functional>

#include <QString>

#include "platform/CString.h"
#include "platform/ReplaceFile.h"
#include "store/RefusalCause.h"

class QPrinter;

// What became of a print.
struct PrintResult {
    bool printed = false;
    // The file the report was to be printed to; empty for a printer.
    QString file;
    // Why it was not, for a file.
    RefusalCause why;
    // The disk without room is the program folder's, which keeps the record
    // of the temporary file, not the one of the file's folder.
    bool programFolderFull = false;
};

// Draws the report on the printer; false when it cannot be drawn on.
using PrintOnto = std::function<bool(QPrinter& printer)>;

// Prints with `print` on `printer`, or, when `file` is not empty, into that
// PDF file on a new printer of `printer`'s page layout, resolution, colours and
// document names. A printer's PDF writer keeps a failed write for the rest of
// its life and writes nothing after it, so no two prints to a file share one.
PrintResult PrintWhole(QPrinter& printer, const QString& file, const PrintOnto& print,
                       const ReplaceFileCalls& calls = SystemReplaceFileCalls());

// The box's words for a print that failed: what was not printed, why and
// what to do, in the interface's language.
CString NotPrintedText(const PrintResult& result);
