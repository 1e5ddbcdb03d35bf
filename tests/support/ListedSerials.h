#pragma once
// The tests a database lists, each told apart by its serial number
// (SerialReading), and the runs of serials tests expect.

#include <gtest/gtest.h>

#include <vector>

#include "records/SpectDataInfo.h"
#include "store/TestRows.h"

// The serials of the tests the database lists, as the loader reads them.
inline std::vector<int> ListedSerials(TestRows& rows)
{
    std::vector<int> serials;
    std::vector<CSpectDataInfo> records;
    int last = 0;
    EXPECT_EQ(1, rows.LoadTestRecordRange(0, 1000, records, last));
    for (const CSpectDataInfo& r : records)
        serials.push_back(r.SN);
    return serials;
}

// The serials from `first` to `last`.
inline std::vector<int> SerialRange(int first, int last)
{
    std::vector<int> serials;
    for (int serial = first; serial <= last; ++serial)
        serials.push_back(serial);
    return serials;
}
