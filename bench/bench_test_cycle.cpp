// The program's own cost per test, from the last reply byte to the record
// stored and listed: decoding the reply into a copy of the current record,
// the database insert, and the document's list append with the copy the data
// list is given (no drawing). flush 1 also flushes the database file and its
// folder to the disk after each test, as a durable commit does.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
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
        if (doc.SaveCurrentTest(record) != 1)
            state.SkipWithError("insert failed");
        if (flush) {
            Flush(dbFile);
            Flush(home.Profiles());
        }
        doc.AddTestToLists(record, 0);
        shown.push_back(record);
    }
}
BENCHMARK(BM_TestCycle)->Arg(0)->Arg(1)->ArgName("flush")->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
