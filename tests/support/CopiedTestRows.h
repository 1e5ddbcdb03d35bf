#pragma once
// A large database made quickly: the test stored with ID 1 is copied in one
// transaction until the table holds `count` tests, copy n with illuminance n.

#include <string>

#include <gtest/gtest.h>

#include "platform/ModulePath.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "tests/support/RawSqlite.h"

inline void CopyFirstTestUpTo(const std::string& databasePath, int count)
{
    std::string columns;
    std::string before;  // the values up to Lx
    std::string after;   // and after it
    for (const TestTableColumn& column : TestTableColumns()) {
        if (column.kind == ColumnKind::Id)
            continue;
        const std::string name = column.name.ToUtf8();
        columns += (columns.empty() ? "" : ",") + name;
        if (name == "Lx")
            before = columns.substr(0, columns.size() - name.size());
        else if (!before.empty())
            after += "," + name;
    }
    RawSqlite raw(databasePath);
    raw.Exec("begin");
    for (int i = 2; i <= count; ++i)
        raw.Exec("insert into kolm_test_data(" + columns + ") select " + before + std::to_string(i) + after +
                 " from kolm_test_data where ID=1");
    raw.Exec("commit");
}

// The working database of the program folder with `count` tests: `first`
// stored as the program stores it, the others copies of it.
inline void FillWorkingDatabase(CSpectDataInfo first, int count)
{
    TestDatabase db(GetProfilesFolder());
    ASSERT_TRUE(db.OpenTempDatabase());
    ASSERT_EQ(db.InsertTestRecord(first), TestDatabase::kInsertStored);
    CopyFirstTestUpTo(db.GetDatabasePath().ToUtf8(), count);
}
