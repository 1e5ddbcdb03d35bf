#pragma once
// Tests that could not be stored in the working file, written into a new
// database of their own in the profiles folder: the rows are made in memory,
// in the working file's schema and through the same inserts, then copied
// through SQLite into one self-contained file (DatabaseCopy) under a name no
// file has, so that Open Database takes it like any archive.
#include <vector>

#include "platform/CString.h"
#include "platform/ReplaceFile.h"
#include "store/RefusalCause.h"
#include "store/TestRows.h"

class SeparateTestFile : private TestRows {
public:
    // Writes the tests, in their order, to "<stem>.db" in the folder (ending
    // with a separator), or "<stem>_1.db", ... when that name is taken. The
    // path written, empty when the file could not be written (`why` then
    // tells why, when given).
    static CString Write(const std::vector<CSpectDataInfo>& tests, const CString& folder, const CString& stem,
                         const ReplaceFileCalls& calls, RefusalCause* why = nullptr);

private:
    SeparateTestFile();
};
