#pragma once
// The side values (kolm_test_extra) of a whole working file, read in one pass
// over the table on a worker with a connection of its own, while the tests
// themselves are read elsewhere. The table keeps the order the tests were
// stored in, so the values of the first tests are ready long before the
// pass ends: Give waits only for the tests it is asked for.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "store/DbConnection.h"

class CSpectDataInfo;
class DbReader;
struct RecordField;

// One side value: the test's id, the field and the bits of its value.
struct SideValue {
    int id;
    std::int32_t bits;
    const RecordField* field;
};

// An int side value that is not a whole 32-bit number (a fraction, a number
// beyond 32 bits, a text or NULL) reads as this, which no int field of the
// side table takes: the type-25 options are 0 or 1 (ReadableOptions).
inline constexpr std::int32_t kDamagedSideInt = std::numeric_limits<std::int32_t>::min();

// The bits of the value of `field` in column `index` of the reader's row: a
// float's, or an int's (kDamagedSideInt for one that is not whole).
std::int32_t ReadSideValueBits(DbReader& reader, int index, const RecordField& field);
// Puts the bits into the record's field.
void SetSideValue(CSpectDataInfo& record, const RecordField& field, std::int32_t bits);

// Reads at most `maxRows` rows of the query (ID, Name, Value), appending in
// the query's order the values that name a field without a column; false
// once no row is left.
bool ReadSideValueRows(DbReader& reader, std::vector<SideValue>& values, std::size_t maxRows);

// Gives the values of the tests after `afterId` up to `lastId` (in id order)
// to the records from `first` on, which are in id order too.
void GiveSideValues(std::span<const SideValue> values, int afterId, int lastId, std::vector<CSpectDataInfo>& records,
                    std::size_t first);

class SideValueScan {
public:
    // Starts reading the file's side table; the caller knows it exists.
    explicit SideValueScan(const CString& path);
    ~SideValueScan();
    SideValueScan(const SideValueScan&) = delete;
    SideValueScan& operator=(const SideValueScan&) = delete;

    // Whether every test up to `lastId` was stored before the pass began;
    // a test stored later is not in it.
    bool Covers(int lastId) const { return lastId <= m_coversUpTo; }
    // Waits until the values of the tests up to `lastId` are read, then gives
    // them as GiveSideValues does. False when the pass failed.
    bool Give(int afterId, int lastId, std::vector<CSpectDataInfo>& records, std::size_t first);

private:
    void Run();
    // Adds rows read; while they came in id order, `readUpTo` is the largest
    // id whose values are all in.
    void Publish(std::vector<SideValue>& chunk, bool inOrder, int readUpTo);

    DbConnection m_connection;  // the worker's, once it runs
    std::atomic<bool> m_stop{false};
    int m_coversUpTo = -1;
    std::mutex m_mutex;  // what follows
    std::condition_variable m_changed;
    std::vector<SideValue> m_values;
    int m_readUpTo = 0;
    bool m_inOrder = true;
    bool m_done = false;
    bool m_failed = false;
    std::thread m_thread;
};
