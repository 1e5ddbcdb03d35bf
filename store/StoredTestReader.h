#pragma once
// Reads the tests of the working file in id order, a run of rows at a time,
// on one thread of its own with a connection of its own, staying ahead of
// whoever takes the runs: while the list is filled the thread reads the next
// runs, at most a given number ahead. Runs handed back are filled again, so
// their memory is reused.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"

class StoredTestReader {
public:
    struct Run {
        std::vector<CSpectDataInfo> records;  // the readable rows of the run, in id order
        bool last = false;                    // no run follows (every row read, or reading failed)
    };

    // `rows`: the number of rows the file holds when known, else -1.
    StoredTestReader(const CString& profilesFolder, int rows, std::size_t runsAhead);
    // Stops reading and waits for the thread.
    ~StoredTestReader();
    StoredTestReader(const StoredTestReader&) = delete;
    StoredTestReader& operator=(const StoredTestReader&) = delete;

    // The next run, waiting for it to be read; after the last, empty last runs.
    Run Next();
    // A run's records, for their memory to be filled again.
    void GiveBack(std::vector<CSpectDataInfo> records);
    int Rows() const { return m_rows; }

private:
    void ReadRuns(const CString& profilesFolder);
    bool MayRead() const;

    const int m_rows;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Run> m_runs;  // read, not taken yet
    std::vector<std::vector<CSpectDataInfo>> m_spare;
    const std::size_t m_runsAhead;
    bool m_stop = false;
    bool m_done = false;
    std::thread m_thread;
};
