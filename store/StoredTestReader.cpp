/*
 * A worker thread fills a bounded queue of runs that Next empties, and GiveBack returns used
 * vectors to it. One mutex guards the queue, the spares and the flags; one condition variable
 * wakes both sides. The destructor sets the stop flag, wakes the worker and joins it.
 */
#include "store/StoredTestReader.h"

#include <utility>

#include "store/TestDatabase.h"
#include "store/TestRows.h"

namespace {

// Rows read at a time.
constexpr int kRunRows = 100;

}  // namespace

StoredTestReader::StoredTestReader(const CString& profilesFolder, int rows, std::size_t runsAhead)
    : m_rows(rows), m_runsAhead(runsAhead), m_thread([this, profilesFolder] { ReadRuns(profilesFolder); })
{
}

StoredTestReader::~StoredTestReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

// Called with the mutex held. With m_runsAhead 2 the worker reads while 0 or 1 runs wait, and
// pauses at 2.
bool StoredTestReader::MayRead() const { return m_stop || m_runs.size() < m_runsAhead; }

void StoredTestReader::ReadRuns(const CString& profilesFolder)
{
    // The connection is the thread's own and closes with it.
    TestRows database(TestDatabase::WorkingFile(profilesFolder));
    database.BeginBatch();
    int afterId = 0;
    for (;;) {
        std::vector<CSpectDataInfo> records;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return MayRead(); });
            if (m_stop)
                break;
            if (!m_spare.empty()) {
                records = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        records.clear();
        records.reserve(kRunRows);
        int lastId = afterId;
        const int read = database.LoadTestRecordRange(afterId, kRunRows, records, lastId);
        // The end is told by an id that did not advance, not by an empty run, since rows that
        // cannot be read may leave a run short.
        Run run{std::move(records), !read || lastId == afterId};
        afterId = lastId;
        {
            std::lock_guard lock(m_mutex);
            m_done = run.last;
            m_runs.push_back(std::move(run));
        }
        m_changed.notify_all();
        // Read without the lock, as this thread alone writes m_done.
        if (m_done)
            break;
    }
    database.EndBatch();
}

StoredTestReader::Run StoredTestReader::Next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_runs.empty(); });
    Run run = std::move(m_runs.front());
    // The last run stays for any later call, emptied.
    if (run.last)
        m_runs.front() = Run{{}, true};
    else
        m_runs.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return run;
}

void StoredTestReader::GiveBack(std::vector<CSpectDataInfo> records)
{
    // Nobody is woken: the worker never waits for a spare, it starts a new vector instead.
    std::lock_guard lock(m_mutex);
    m_spare.push_back(std::move(records));
}
