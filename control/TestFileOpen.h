#pragma once
// Opening files into the document: test files ("*.venk", "*.vnk") and the
// instrument's own CSV files, each becoming the current record and a new test
// in the working database.

#include <functional>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CKOLMDoc;

// True when the name ends in "csv", in any case.
bool IsMeterCsvPath(const CString& path);

// The File Open command: every path in order. A file that cannot be opened is
// skipped; a damaged or refused one is reported and the rest are still read. A
// file of the working database is refused unread.
// `taken` runs with the path after each file whose test was added. Returns
// how many were.
int OpenChosenFiles(CKOLMDoc& doc, const std::vector<CString>& paths,
                    const std::function<void(const CString&)>& taken = {});

// Opening a test file as a document (command line, a drop, the recent list):
// FALSE when the file cannot be opened, or cannot be read or is a file of the
// working database (after telling the operator).
BOOL OpenTestFileDocument(CKOLMDoc& doc, const CString& path);
