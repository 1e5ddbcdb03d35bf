#pragma once
// A test of the document as the commands that read its rows or its tests
// take it (the report, the spectral export): a stored test by its database
// ID, or a reading not stored yet, as the document held it when the rows
// were read. Its ID is 0 then: the reading is kept in memory only, and
// nothing loads a test for it from the database.

#include <memory>
#include <utility>

#include "records/SpectDataInfo.h"

struct ListedTest {
    ListedTest() = default;
    explicit ListedTest(int storedId) : id(storedId) {}
    explicit ListedTest(CSpectDataInfo reading) : pending(std::make_shared<const CSpectDataInfo>(std::move(reading))) {}

    int id = 0;
    std::shared_ptr<const CSpectDataInfo> pending;
};
