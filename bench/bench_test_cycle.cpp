// The program's own cost per test, from the last reply byte to the record
// stored and listed: decoding the reply into a copy of the current record,
// the database insert, and the document's list append with the copy the data
// list is given (no drawing). flush 1 also flushes the database file and its
// folder to the disk after each test, as a durable commit does.
//
// BM_PaneLockWait: a continuous test at the shortest interval (every reading
// kept) for the given seconds, a reading every pace_ms (250: the fastest the
// test loop's own waits allow; 0: back to back, a stress), while the UI thread
// takes the panes' lock and runs an update handler's read once a frame
// (16 ms). Counters: the longest wait of the UI thread for the lock, the
// number of tests listed when it came (a power of two when the list's growth
// held the lock), and the longest durable commit of a test (the wait when the
// commit held the lock).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "control/KOLMDoc.h"
#include "records/DecodeMeasurement.h"
#include "records/SpectDataInfo.h"
#include "tests/support/DemoMeasurement.h"

namespace {

class TempHome {
public:
    TempHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolm-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        setenv("KOLM_HOME", m_path.c_str(), 1);
    }
    ~TempHome() { std::filesystem::remove_all(m_path); }
    std::string Profiles() const { return (m_path / "profiles").string(); }

private:
    std::filesystem::path m_path;
};

void Flush(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string StampedTime() { return "2026-12-14 22:41:05"; }

void BM_TestCycle(benchmark::State& state)
{
    const bool flush = state.range(0) != 0;
    TempHome home;
    CKOLMDoc doc;
    const std::string dbFile = doc.GetDatabasePath().ToUtf8();
    const std::vector<uint8_t> body = DemoMeasurementBody(3);
    std::vector<CSpectDataInfo> shown;
    for (auto _ : state) {
        CSpectDataInfo record;
        CSpectDataInfo::CopyRecord(record, doc.CurrentRecord());
        if (!DecodeMeasurement(body, record, &StampedTime))
            state.SkipWithError("decode failed");
        record.HasData = 1;
        if (doc.AddReading(record) != CKOLMDoc::AddResult::Stored)
            state.SkipWithError("insert failed");
        if (flush) {
            Flush(dbFile);
            Flush(home.Profiles());
        }
        shown.push_back(record);
    }
}
BENCHMARK(BM_TestCycle)->Arg(0)->Arg(1)->ArgName("flush")->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_PaneLockWait(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = std::chrono::seconds(state.range(0));
    const auto pace = std::chrono::milliseconds(state.range(1));
    TempHome home;
    CKOLMDoc doc;
    const std::vector<uint8_t> body = DemoMeasurementBody(3);
    for (auto _ : state) {
        std::atomic<bool> running{true};
        std::atomic<long long> longestCommitUs{0};
        std::atomic<long> readings{0};
        std::thread testThread([&] {
            while (running) {
                CSpectDataInfo record;
                CSpectDataInfo::CopyRecord(record, doc.CurrentRecord());
                if (!DecodeMeasurement(body, record, &StampedTime))
                    return;
                record.HasData = 1;
                const auto commit = Clock::now();
                doc.AddReading(record);
                const long long us =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - commit).count();
                longestCommitUs = std::max(longestCommitUs.load(), us);
                ++readings;
                std::this_thread::sleep_for(pace);
            }
        });
        long long longestWaitUs = 0;
        std::size_t listedAtLongestWait = 0;
        long frames = 0;
        const auto end = Clock::now() + seconds;
        while (Clock::now() < end) {
            const auto asked = Clock::now();
            std::size_t listed = 0;
            {
                auto lock = doc.LockForPanes();
                listed = doc.PaneData().m_spectDataList.size();
            }
            benchmark::DoNotOptimize(doc.Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData; }));
            const long long waitUs =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count();
            if (waitUs > longestWaitUs) {
                longestWaitUs = waitUs;
                listedAtLongestWait = listed;
            }
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        running = false;
        testThread.join();
        state.counters["ui_longest_wait_ms"] = double(longestWaitUs) / 1000.0;
        state.counters["listed_at_longest_wait"] = double(listedAtLongestWait);
        state.counters["longest_commit_ms"] = double(longestCommitUs.load()) / 1000.0;
        state.counters["readings"] = double(readings.load());
        state.counters["frames"] = double(frames);
    }
}
BENCHMARK(BM_PaneLockWait)
    ->Args({60, 250})
    ->Args({60, 0})
    ->ArgNames({"seconds", "pace_ms"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
