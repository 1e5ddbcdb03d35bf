#pragma once
// What must hold of the document and its working database whatever happened
// before: every listed test with an ID is stored, and the database holds
// tests of one instrument type.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "records/InstrumentType.h"
#include "tests/support/RawSqlite.h"

inline void ExpectListedTestsStoredOfOneType(const CKOLMDoc& doc, const std::string& workingFile)
{
    const std::vector<int> listed = doc.Read([](const KOLMDocData& d) {
        std::vector<int> ids;
        for (const auto& [id, checked] : d.m_checkList)
            if (id != 0)
                ids.push_back(id);
        return ids;
    });
    RawSqlite raw(workingFile);
    std::set<int> stored;
    std::set<int> types;
    for (const std::vector<std::string>& row : raw.Rows("select ID, SysType from kolm_test_data")) {
        stored.insert(std::stoi(row.at(0)));
        types.insert(GetInstrumentType(CString::FromUtf8(row.at(1))));
    }
    for (int id : listed)
        EXPECT_TRUE(stored.contains(id)) << "test " << id << " is listed but not stored";
    EXPECT_LE(types.size(), 1u) << "the working database holds tests of several instrument types";
}
