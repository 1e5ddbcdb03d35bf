#pragma once
// What must hold of the document and its working database whatever happened
// before: every listed test with an ID is stored, with the type-25 options it
// is listed with, and the database holds tests of one kind (one instrument
// type and, for type 25, one setting of its options).

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "records/InstrumentType.h"
#include "records/TestKind.h"
#include "tests/support/RawSqlite.h"

// The kind of every test of a database file by its ID, read without the
// code under test: the type from the model text, the options from the side
// table (a row without them counts as a type-25 sample's reflectance).
inline std::map<int, TestKind> StoredKinds(RawSqlite& raw)
{
    const bool sideTable = raw.Value("select count(*) from sqlite_master where name='kolm_test_extra'") == "1";
    const auto option = [&](const std::string& name) -> std::string {
        if (!sideTable)
            return "NULL";
        return "(select cast(Value as integer) from kolm_test_extra e where e.ID=d.ID and e.Name='" + name + "')";
    };
    const auto value = [](const std::string& text, int missing) { return text == "NULL" ? missing : std::stoi(text); };
    std::map<int, TestKind> kinds;
    for (const std::vector<std::string>& row :
         raw.Rows("select ID, SysType, " + option("TransmittanceOption") + ", " + option("ReflectanceOption") + ", " +
                  option("SampleModeOption") + " from kolm_test_data d")) {
        CSpectDataInfo r;
        r.TypeCode = GetInstrumentType(CString::FromUtf8(row.at(1)));
        r.TransmittanceOption = value(row.at(2), 0);
        r.ReflectanceOption = value(row.at(3), 1);
        r.SampleModeOption = value(row.at(4), 1);
        kinds[std::stoi(row.at(0))] = TestKind::Of(r);
    }
    return kinds;
}

inline void ExpectListedTestsStoredOfOneKind(const CKOLMDoc& doc, const std::string& workingFile)
{
    const std::vector<std::pair<int, TestKind>> listed = doc.Read([](const KOLMDocData& d) {
        std::vector<std::pair<int, TestKind>> tests;
        for (const CSpectDataInfo& r : d.m_spectDataList)
            if (r.ID != 0)
                tests.emplace_back(r.ID, TestKind::Of(r));
        return tests;
    });
    RawSqlite raw(workingFile);
    const std::map<int, TestKind> stored = StoredKinds(raw);
    std::set<TestKind> kinds;
    for (const auto& [id, kind] : stored)
        kinds.insert(kind);
    for (const auto& [id, kind] : listed) {
        const auto found = stored.find(id);
        if (found == stored.end())
            ADD_FAILURE() << "test " << id << " is listed but not stored";
        else
            EXPECT_TRUE(found->second == kind) << "test " << id << " is listed with other options than stored";
    }
    EXPECT_LE(kinds.size(), 1u) << "the working database holds tests of several kinds";
}
