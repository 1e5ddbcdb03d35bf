#pragma once
// The readings the working database has not taken yet, in the order they
// came, with where they are listed. Nothing is stored before them, so a
// reading that comes while others wait waits too: the pending readings still
// listed are always the last rows of the lists, the newest last, and the
// older ones may have left the lists when those were emptied. The newest is
// the current record when it comes, until another record takes its place; a
// listed one may become the current record again (its row double-clicked).
// While a pending reading is the current record, the current record gets the
// ID that reading is stored with, and no other.
//
// The owner keeps the queue beside its lists, under the same lock, and gives
// the number of rows listed where a row is asked for.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "records/SpectDataInfo.h"
#include "store/RefusalCause.h"

class PendingReadingQueue {
public:
    int Count() const { return static_cast<int>(m_readings.size()); }
    bool Empty() const { return m_readings.empty(); }
    // Why the working file last refused a reading.
    const RefusalCause& LastRefusal() const { return m_refusal; }
    // The next to store.
    const CSpectDataInfo& Oldest() const { return m_readings.front(); }
    std::vector<CSpectDataInfo> All() const { return {m_readings.begin(), m_readings.end()}; }
    bool Any(const std::function<bool(const CSpectDataInfo&)>& test) const;
    // The current record is a pending reading.
    bool CurrentPending() const { return m_current.has_value(); }
    // Whether `row` of the `rows` rows listed shows a pending reading.
    bool Lists(std::size_t row, std::size_t rows) const;

    // A reading the working file refused, or that came while others wait:
    // listed as the last row and made the current record.
    void Add(const CSpectDataInfo& reading);
    void NoteRefusal(const RefusalCause& why) { m_refusal = why; }
    // Another record became current.
    void CurrentReplaced() { m_current.reset(); }
    // The pending reading listed at `row` of the `rows` listed (Lists) became current.
    void MadeCurrent(std::size_t row, std::size_t rows);
    // The lists were emptied: the readings stay pending, listed nowhere.
    void Unlisted() { m_listed = 0; }

    // The oldest was stored and leaves the queue: its row among the `rows`
    // rows listed (none when it is no longer listed), and whether it is the
    // current record.
    struct Stored {
        std::optional<std::size_t> row;
        bool current = false;
    };
    Stored TakeOldest(std::size_t rows);
    // These rows (ascending) of the `rows` listed are deleted: the pending
    // readings among them leave the queue, never to be stored. Whether the
    // current record was one of them.
    bool DeleteRows(const std::vector<std::size_t>& deleted, std::size_t rows);
    // Every reading was kept elsewhere.
    void Clear();

private:
    std::deque<CSpectDataInfo> m_readings;
    std::size_t m_listed = 0;              // the newest m_listed are the last rows listed
    std::optional<std::size_t> m_current;  // the current record's place in m_readings
    RefusalCause m_refusal;
};
