#pragma once
// Shared by the database benchmarks: a temporary program folder, a stored
// test, and a working database filled quickly with copies of it.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "records/SpectDataInfo.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolm-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        // The log goes here too, not next to the benchmark.
        setenv("KOLM_HOME", m_path.c_str(), 1);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    CString Profiles() const { return CString(m_path.string() + "/profiles/"); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline CSpectDataInfo SampleRecord()
{
    CSpectDataInfo r;
    r.SysType = u"KOLM-630";
    r.TestDate = u"2024-05-17";
    r.TestTime = u"09:30:05";
    r.Lx = 523.5f;
    r.CCT = 4012.0f;
    r.WaveEnd = 1050;
    for (int i = 0; i < kSpect1nmSize; ++i)
        r.Spect1nmData[i] = static_cast<float>(i) * 0.001f;
    for (int i = 0; i < kFlickerSize; ++i)
        r.FlickerData[i] = static_cast<float>(i % 50);
    r.HasData = 1;
    return r;
}

// Copies row 1 (and its side values) until the table holds `count` rows; far
// quicker than storing each test on its own.
inline void FillByCopying(const CString& path, int count)
{
    std::string columns;
    for (const TestTableColumn& column : TestTableColumns()) {
        if (column.kind == ColumnKind::Id)
            continue;
        columns += (columns.empty() ? "" : ",") + column.name.ToUtf8();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.ToUtf8().c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    const std::string copyRow =
        "insert into kolm_test_data(" + columns + ") select " + columns + " from kolm_test_data where ID=1";
    for (int i = 1; i < count; ++i) {
        sqlite3_exec(db, copyRow.c_str(), nullptr, nullptr, nullptr);
        const std::string copyExtra = "insert into kolm_test_extra select " + std::to_string(i + 1) +
                                      ", Name, Value from kolm_test_extra where ID=1";
        sqlite3_exec(db, copyExtra.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    // One file on the rollback journal, as every database the program hands out.
    sqlite3_exec(db, "pragma journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The working database of the folder, as the program makes it, holding
// `count` copies of the sample record.
inline void FillWorkingDatabase(const TempFolder& folder, int count)
{
    {
        TestDatabase db(folder.Profiles());
        db.OpenTempDatabase();
        CSpectDataInfo record = SampleRecord();
        db.InsertTestRecord(record);
    }
    FillByCopying(TestDatabase::WorkingFile(folder.Profiles()), count);
}
