// A log of five tests written by the program, one transaction each, after
// the tests before were checkpointed into the file (six in a small file, 300
// in a larger one): the log begins anew over the older log, whose frames lie
// beyond it. Damaged in each place in turn, the start either lists every
// acknowledged test, or keeps the file and its log aside byte for byte and
// says so (noting the damage): only the last test, whose commit a crash may
// have torn, may be dropped silently, where the damage touches nothing before
// its frames. A power cut that tore the last transaction (any of its frames on
// the disk, the others zeros or the older log's frames, or a sector of it
// lost), or a kill inside it, is applied silently, the last test dropped,
// whatever the older log holds beyond.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "records/SpectDataInfo.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SerialReading.h"
#include "tests/support/SweepParts.h"

namespace {

namespace fs = std::filesystem;

// The files a crash left: the working file with the tests checkpointed into
// it, its log with the five tests after them and then the older log's frames;
// the older log as it was.
struct CrashedRun {
    int tests = 0;
    std::string file;
    std::string log;
    std::string older;
    // The log's layout: a 32-byte header (the page size at byte 8, the salts
    // at 16 and 20), then frames of a 24-byte header (the page number, the
    // database size on a frame that commits, 0 on others, the salts, the
    // checksum) and a page.
    std::size_t frameSize = 0;
    std::vector<std::size_t> commits;  // this log's frames that commit
    std::size_t At(std::size_t frame) const { return 32 + frame * frameSize; }
    std::uint32_t Page(std::size_t frame) const { return LogWord(log, At(frame)); }
    // The first frame of a transaction of this log, after the commit before.
    bool BeginsATransaction(std::size_t frame) const
    {
        return frame == 0 || std::find(commits.begin(), commits.end(), frame - 1) != commits.end();
    }
    // Whether the bytes from `from` on hold no acknowledged transaction: the
    // frames of the last one, and the older log's beyond.
    bool PastTheAcknowledged(std::size_t from) const { return from >= At(commits[3] + 1); }
};

// The tests of serials 1 to `checkpointed` in the working file, the next
// five in its log.
CrashedRun MakeCrashedRun(int checkpointed)
{
    AppTestFolder scratch;
    fs::create_directories(scratch.Root() / "profiles");
    const std::string working = scratch.File("profiles/KOLM_tmp.db");
    TestDatabase writer(scratch.Folder() + CString(u"profiles/"));
    EXPECT_TRUE(writer.OpenTempDatabase());
    const auto store = [&writer](int first, int last) {
        for (int serial = first; serial <= last; ++serial) {
            CSpectDataInfo r = SerialReading(serial);
            EXPECT_EQ(0, writer.InsertTestRecord(r));
        }
    };
    store(1, checkpointed);
    CrashedRun crashed;
    crashed.tests = checkpointed + 5;
    crashed.older = ReadBytes(working + "-wal");
    // As the program's own checkpoints do: the next write begins the log anew.
    RawSqlite(working).Exec("pragma wal_checkpoint(FULL)");
    store(checkpointed + 1, crashed.tests);
    crashed.file = ReadBytes(working);
    crashed.log = ReadBytes(working + "-wal");
    crashed.frameSize = 24 + LogWord(crashed.log, 8);
    for (std::size_t frame = 0; crashed.At(frame + 1) <= crashed.log.size(); ++frame) {
        const std::size_t at = crashed.At(frame);
        if (crashed.log.compare(at + 8, 8, crashed.log, 16, 8) != 0)
            break;
        if (LogWord(crashed.log, at + 4) != 0)
            crashed.commits.push_back(frame);
    }
    return crashed;
}

const CrashedRun& TheCrashedRun()
{
    static const CrashedRun run = MakeCrashedRun(6);
    return run;
}

const CrashedRun& TheLargerRun()
{
    static const CrashedRun run = MakeCrashedRun(300);
    return run;
}

// The run as a log in a file of its own holds it, ending with the last
// test's commit frame: the program's clean exit leaves no log, so the log
// after the next start begins a new file, with no older log beyond it.
CrashedRun InANewLog(const CrashedRun& run)
{
    CrashedRun fresh = run;
    fresh.log.resize(run.At(run.commits[4] + 1));
    return fresh;
}

// The run's log, written over an older one whose last 16 frames an older
// crash left zeroed: that log's torn transaction, where it had grown the file.
CrashedRun WithTheOlderEndZeroed(const CrashedRun& run)
{
    CrashedRun zeroed = run;
    const std::size_t from = run.At((run.log.size() - 32) / run.frameSize - 16);
    std::fill(zeroed.log.begin() + std::ptrdiff_t(from), zeroed.log.end(), '\0');
    std::fill(zeroed.older.begin() + std::ptrdiff_t(from), zeroed.older.end(), '\0');
    return zeroed;
}

// The log with its frames `first` to `last` lost: zeros, or with neither of
// the log's salts (as an older log's frames hold).
std::string WithFramesLost(const CrashedRun& run, std::size_t first, std::size_t last, bool zeros)
{
    std::string log = run.log;
    for (std::size_t frame = first; frame <= last; ++frame) {
        const std::size_t at = run.At(frame);
        if (zeros) {
            std::fill_n(log.begin() + std::ptrdiff_t(at), run.frameSize, '\0');
        } else {
            for (std::size_t salt = at + 8; salt < at + 16; ++salt)
                log[salt] = char(~log[salt]);
        }
    }
    return log;
}

// What a case's damage leaves the start free to do besides listing every
// acknowledged test or keeping the files aside and saying so.
enum class Damage {
    BeforeTheLast,  // nothing more: it touches an acknowledged test's frames
    InTheLast,      // dropping the last test silently: it touches nothing before its frames
    ATear,          // a power cut's tear of the last test: only applying it silently, with or without that test
};

Damage DamageFrom(const CrashedRun& run, std::size_t byte)
{
    return run.PastTheAcknowledged(byte) ? Damage::InTheLast : Damage::BeforeTheLast;
}

class TornLogStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const CrashedRun* run : {&TheCrashedRun(), &TheLargerRun()}) {
            ASSERT_EQ(5u, run->commits.size());
            // The log began anew (its salts are not the older log's) over a longer one.
            ASSERT_NE(run->log.substr(16, 8), run->older.substr(16, 8));
            ASSERT_EQ(run->older.size(), run->log.size());
            ASSERT_LT(run->At(run->commits[4] + 1), run->log.size());
        }
    }

    std::string Working() const { return folder.File("start/KOLM_tmp.db"); }
    std::string Kept() const { return folder.File("start/KOLM_tmp_unreadable_20261216100007.db"); }

    // The start with the working file of the run and this log laid, its
    // restore question answered Yes; what is wrong with the outcome, empty
    // when nothing is.
    std::string StartWith(const CrashedRun& run, const std::string& log, Damage damage)
    {
        db.TakeStartReader().reset();
        db.CloseConnection();
        fs::remove_all(folder.Root() / "start");
        WriteBytes(Working(), run.file);
        WriteBytes(Working() + "-wal", log);
        std::vector<int> asked;
        db.SetClock([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 11;
            t.tm_mday = 16;
            t.tm_hour = 10;
            t.tm_sec = 7;
            return t;
        });
        if (!db.OpenTempDatabase([&asked](int rows, const WorkingFileAside*) {
                asked.push_back(rows);
                return true;
            }))
            return "the start failed";
        std::vector<int> ids;
        if (db.LoadTestIds(ids) != 1)
            return "the tests cannot be listed";
        if (asked != std::vector<int>{int(ids.size())} && !(ids.empty() && asked.empty()))
            return "the question did not offer the tests listed";
        std::vector<int> prefix(ids.size());
        std::iota(prefix.begin(), prefix.end(), 1);
        if (ids != prefix)
            return "the tests listed are not the first ones";
        if (db.StartDamages().empty()) {
            if (fs::exists(Kept()))
                return "a set kept aside without a word";
            const int listed = int(ids.size());
            if (listed == run.tests || (listed == run.tests - 1 && damage != Damage::BeforeTheLast))
                return {};
            return std::to_string(run.tests - listed) + " acknowledged tests dropped without a word";
        }
        if (damage == Damage::ATear)
            return "kept aside";
        if (db.StartDamages().size() != 1 || db.StartDamages()[0].keptAs != CString(Kept()))
            return "kept under another name";
        if (ReadBytes(Kept()) != run.file || ReadBytes(Kept() + "-wal") != log)
            return "not kept byte for byte";
        if (fs::exists(Working() + "-wal"))
            return "the log stays beside the working file";
        return {};
    }

    // Each case's outcome, checked; the failures are listed together.
    void Check(const std::string& name, const std::string& log, Damage damage, const CrashedRun& run = TheCrashedRun())
    {
        const std::string wrong = StartWith(run, log, damage);
        if (!wrong.empty())
            failures.push_back(name + ": " + wrong);
    }
    void TearDown() override
    {
        std::string listed;
        for (std::size_t i = 0; i < failures.size() && i < 20; ++i)
            listed += "\n  " + failures[i];
        EXPECT_TRUE(failures.empty()) << failures.size() << " cases went wrong:" << listed;
    }

    AppTestFolder folder;
    TestDatabase db{folder.Folder() + CString(u"start/")};
    std::vector<std::string> failures;
};

// The sweeps over every place, in eight parts that take turns case by case:
// each part a suite, and so an entry of ctest, of its own, short beside the
// other suites under the sanitizers on a busy machine.
class TornLogSweepTest : public TornLogStartTest, public ::testing::WithParamInterface<SweepPartOf> {
protected:
    // Whether the sweep's next case is this part's (its log made only then).
    bool InThisPart() { return TakesTurn(cases++, GetParam()); }

private:
    std::size_t cases = 0;
};

// Every block of 512 and of 4096 bytes of the log zeroed in turn, and every
// run of two adjacent 4096-byte blocks: one lost write of 8 KiB, which may
// take the commit of one test together with the beginning of the next.
TEST_P(TornLogSweepTest, EveryBlockZeroedIsAppliedOnlyWhereACrashCanLeaveIt)
{
    const CrashedRun& run = TheCrashedRun();
    const struct {
        std::size_t block;
        std::size_t blocks;
    } writes[] = {{512, 1}, {4096, 1}, {4096, 2}};
    for (const auto& lost : writes) {
        for (std::size_t at = 0; at + lost.block * (lost.blocks - 1) < run.log.size(); at += lost.block) {
            if (!InThisPart())
                continue;
            const std::size_t end = std::min(at + lost.block * lost.blocks, run.log.size());
            std::string log = run.log;
            std::fill(log.begin() + std::ptrdiff_t(at), log.begin() + std::ptrdiff_t(end), '\0');
            Check(std::to_string(end - at) + " bytes zeroed at " + std::to_string(at), log, DamageFrom(run, at));
        }
    }
}

// Each field of each frame header of this log damaged in turn (the page
// number, the commit field, the salts, the checksums), the commit fields
// zeroed, and each byte of the log's header: a damaged header makes SQLite
// apply nothing of the log.
TEST_P(TornLogSweepTest, EveryFrameHeaderDamagedIsAppliedOnlyWhereACrashCanLeaveIt)
{
    const CrashedRun& run = TheCrashedRun();
    const struct {
        const char* field;
        std::size_t at;
    } fields[] = {{"page number", 0}, {"page number", 3},  {"commit field", 4},    {"commit field", 7},
                  {"first salt", 8},  {"second salt", 12}, {"first checksum", 16}, {"second checksum", 20}};
    for (std::size_t frame = 0; frame <= run.commits[4]; ++frame) {
        const std::size_t at = run.At(frame);
        for (const auto& f : fields) {
            if (!InThisPart())
                continue;
            std::string log = run.log;
            log[at + f.at] = char(log[at + f.at] ^ 0x5A);
            Check(std::string(f.field) + " of frame " + std::to_string(frame), log, DamageFrom(run, at + f.at));
        }
        if (LogWord(run.log, at + 4) != 0 && InThisPart()) {
            std::string log = run.log;
            std::fill(log.begin() + std::ptrdiff_t(at + 4), log.begin() + std::ptrdiff_t(at + 8), '\0');
            Check("commit field of frame " + std::to_string(frame) + " zeroed", log, DamageFrom(run, at + 4));
        }
    }
    for (std::size_t at = 0; at < 32; ++at) {
        if (!InThisPart())
            continue;
        std::string log = run.log;
        log[at] = char(log[at] ^ 0x5A);
        Check("log header byte " + std::to_string(at), log, Damage::BeforeTheLast);
    }
}

// The first frame (the header page) and the commit frame of the test before
// the last both lost, as zeros or as the older log's frames: the last test's
// header page after the lost commit shows a second transaction, though no
// frame of the header page comes before it.
TEST_F(TornLogStartTest, TheHeaderPageAfterALostCommitShowsASecondTransaction)
{
    const CrashedRun& run = TheCrashedRun();
    const std::size_t first = run.commits[2] + 1;
    const std::size_t commit = run.commits[3];
    ASSERT_EQ(1u, LogWord(run.log, run.At(first)));
    ASSERT_EQ(1u, LogWord(run.log, run.At(commit + 1)));
    for (const bool zeros : {true, false}) {
        std::string log = run.log;
        for (const std::size_t frame : {first, commit}) {
            const std::size_t at = run.At(frame);
            log.replace(at, run.frameSize,
                        zeros ? std::string(run.frameSize, '\0') : run.older.substr(at, run.frameSize));
        }
        Check(zeros ? "zeros" : "the older log's frames", log, Damage::BeforeTheLast);
    }
}

// The sets of a transaction's `frames` frames that a tear may leave on the
// disk, as masks of the frames written, the whole set left out: each frame
// alone, each frame missing alone, the first and the last frames up to each
// count, and every other frame.
std::vector<unsigned> TearsOf(std::size_t frames)
{
    const unsigned all = (1u << frames) - 1;
    std::vector<unsigned> tears = {0x55555555u & all, 0xAAAAAAAAu & all};
    for (std::size_t i = 0; i < frames; ++i) {
        const unsigned first = (1u << i) - 1;
        tears.insert(tears.end(), {1u << i, all & ~(1u << i), first, all & ~first});
    }
    std::sort(tears.begin(), tears.end());
    tears.erase(std::unique(tears.begin(), tears.end()), tears.end());
    std::erase(tears, all);
    return tears;
}

// The last transaction torn by a power cut: some of its frames reached the
// disk, the others hold zeros or the older log's frames; in a log written
// over an older one and in a new one (which ends with the last transaction,
// so that zeros run to its end), and in the larger file's log written over an
// older one whose end an older crash left zeroed. It rewrites pages below the
// old end and adds some above it: its frames lost after the last one left may
// outnumber the pages it added, and where it was torn after the old end's page
// they are as many as the pages above that one.
TEST_P(TornLogSweepTest, ATornLastTransactionIsAppliedSilently)
{
    for (const CrashedRun* written : {&TheCrashedRun(), &TheLargerRun()}) {
        const std::size_t first = written->commits[3] + 1;
        const std::size_t commit = written->commits[4];
        const std::size_t frames = commit + 1 - first;
        ASSERT_GE(frames, 2u);
        ASSERT_LT(frames, 32u);
        const std::uint32_t sizeBefore = LogWord(written->log, written->At(first - 1) + 4);
        const std::uint32_t size = LogWord(written->log, written->At(commit) + 4);
        ASSERT_LT(written->Page(first + 1), sizeBefore) << "it rewrites pages below the old end";
        for (std::uint32_t page = sizeBefore; page <= size; ++page)
            ASSERT_EQ(page, written->Page(commit - (size - page)))
                << "its last frames: the old end's page and those above";
        const std::vector<CrashedRun> runs = written == &TheCrashedRun()
                                                 ? std::vector<CrashedRun>{*written, InANewLog(*written)}
                                                 : std::vector<CrashedRun>{WithTheOlderEndZeroed(*written)};
        for (const CrashedRun& run : runs) {
            for (const bool zeros : {true, false}) {
                for (const unsigned left : TearsOf(frames)) {
                    // Under a sanitizer the larger file's tears are those that keep the
                    // header page, whose image holds the size the frames lost count against.
                    if ((kSweepsSampled && written != &TheCrashedRun() && (left & 1u) == 0) || !InThisPart())
                        continue;
                    std::string log = run.log;
                    for (std::size_t i = 0; i < frames; ++i) {
                        if (left & (1u << i))
                            continue;
                        const std::size_t at = run.At(first + i);
                        log.replace(at, run.frameSize,
                                    zeros ? std::string(run.frameSize, '\0') : run.older.substr(at, run.frameSize));
                    }
                    Check(std::to_string(run.tests) + " tests, " +
                              (run.log.size() < written->log.size() ? "a new log"
                               : run.log == written->log            ? "over an older log"
                                                                    : "over an older log zeroed at its end") +
                              (zeros ? ", zeros" : ", the older log's frames") + " beside frames " +
                              std::to_string(left),
                          log, Damage::ATear, run);
                }
            }
        }
    }
}

// One lost 512-byte sector ending `into` bytes into the header of frame
// `frame`: the older log's bytes stay there, the end of the frame before and
// the first bytes of that header.
std::string WithASectorLost(const CrashedRun& run, std::size_t frame, std::size_t into)
{
    const std::size_t end = run.At(frame) + into;
    std::string log = run.log;
    log.replace(end - 512, 512, run.older.substr(end - 512, 512));
    return log;
}

// A sector the last transaction wrote, lost alone in a power cut where it
// ends inside a frame header (the frame before damaged, and that header's
// first bytes the older log's), is a tear of that transaction; one that ends
// in the header of the last transaction's first frame, or before, takes an
// acknowledged test's frames and is more. In every frame of the last two
// transactions of the small file's log and of the last one of the larger
// file's, both written over an older one, the sector ends at each byte of the
// header; under a sanitizer, past the page number, the commit field, part of
// the first salt (whose high bytes the older log's shares, so that both salts
// still read as this log's), each salt and the sums.
TEST_P(TornLogSweepTest, ALostSectorEndingInAFrameHeaderIsATearOnlyInTheLastTransaction)
{
    const auto sampled = [](std::size_t into) {
        return into == 4 || into == 8 || into == 10 || into == 12 || into == 16 || into == 24;
    };
    for (const CrashedRun* run : {&TheCrashedRun(), &TheLargerRun()}) {
        const std::size_t from = run == &TheCrashedRun() ? run->commits[2] + 1 : run->commits[3];
        for (std::size_t frame = from; frame <= run->commits[4]; ++frame) {
            for (std::size_t into = 1; into <= 24; ++into) {
                if ((kSweepsSampled && !sampled(into)) || !InThisPart())
                    continue;
                Check(std::to_string(run->tests) + " tests, a sector lost ending " + std::to_string(into) +
                          " bytes into frame " + std::to_string(frame),
                      WithASectorLost(*run, frame, into),
                      frame > run->commits[3] + 1 ? Damage::ATear : Damage::BeforeTheLast, *run);
            }
        }
    }
}

// A kill inside the last test of the larger file, whose log is written over
// a longer older one that an older crash left zeroed at its end: the frames
// the last test wrote before the kill (the last one's header perhaps without
// its page, which SQLite writes after it), then the older log's frames, then
// its zeros. The zeros are the older log's, no frames lost by this one: the
// last test is dropped silently, every acknowledged one listed.
TEST_F(TornLogStartTest, AKillInTheLastTestIsATearWhateverTheOlderLogHoldsBeyond)
{
    const CrashedRun run = WithTheOlderEndZeroed(TheLargerRun());
    const std::size_t first = run.commits[3] + 1;
    const std::size_t commit = run.commits[4];
    ASSERT_EQ(std::string(run.frameSize, '\0'), run.log.substr(run.log.size() - run.frameSize));
    ASSERT_LT(run.At(commit + 8), run.log.size() - 16 * run.frameSize) << "the older log's frames lie between";
    for (std::size_t frame = first; frame <= commit; ++frame) {
        for (const bool itsPage : {false, true}) {
            if (frame == commit && itsPage)
                continue;
            // Nothing the kill kept from its page on, or from the next frame on.
            const std::size_t from = itsPage ? run.At(frame + 1) : run.At(frame) + 24;
            const std::size_t to = run.At(commit + 1);
            std::string log = run.log;
            log.replace(from, to - from, run.older.substr(from, to - from));
            Check("killed after frame " + std::to_string(frame) + (itsPage ? "" : "'s header"), log, Damage::ATear,
                  run);
        }
    }
}

// A power cut that lost one 512-byte sector of the last test, ending 8 bytes
// into the header of its second frame: that frame keeps this log's salts and
// sums over the older log's page number and commit field, a commit at another
// size than the last test's. Its sums prove that header other than written:
// the tear is applied silently, every acknowledged test listed.
TEST_F(TornLogStartTest, ALostSectorLeavingAnOlderCommitInAFrameHeaderIsATear)
{
    for (const CrashedRun* run : {&TheCrashedRun(), &TheLargerRun()}) {
        const std::size_t frame = run->commits[3] + 2;
        const std::uint32_t olderCommit = LogWord(run->older, run->At(frame) + 4);
        ASSERT_NE(0u, olderCommit);
        ASSERT_NE(LogWord(run->log, run->At(run->commits[4]) + 4), olderCommit);
        const std::string log = WithASectorLost(*run, frame, 8);
        ASSERT_EQ(run->log.substr(run->At(frame) + 8, 16), log.substr(run->At(frame) + 8, 16)) << "its salts and sums";
        Check(std::to_string(run->tests) + " tests", log, Damage::ATear, *run);
    }
}

// The run with its log summed in the other byte order SQLite writes, as a
// big-endian machine does: the magic number 0x377f0683, and the header's sums
// and every frame's of this log made anew over 32-bit big-endian words (each
// frame's going on from the frame before's, over its first 8 bytes and its
// page).
CrashedRun WithBigEndianSums(const CrashedRun& run)
{
    CrashedRun big = run;
    std::string& log = big.log;
    std::uint32_t sums[2] = {0, 0};
    const auto add = [&log, &sums](std::size_t from, std::size_t n) {
        for (std::size_t at = from; at < from + n; at += 8) {
            sums[0] += LogWord(log, at) + sums[1];
            sums[1] += LogWord(log, at + 4) + sums[0];
        }
    };
    const auto put = [&log, &sums](std::size_t at) {
        for (std::size_t i = 0; i < 8; ++i)
            log[at + i] = char(sums[i / 4] >> (24 - 8 * (i % 4)));
    };
    log.replace(0, 4, "\x37\x7f\x06\x83", 4);
    add(0, 24);
    put(24);
    for (std::size_t frame = 0; frame <= run.commits[4]; ++frame) {
        add(run.At(frame), 8);
        add(run.At(frame) + 24, run.frameSize - 24);
        put(run.At(frame) + 16);
    }
    return big;
}

// A log summed big-endian, which SQLite takes whole, is judged as one summed
// little-endian: a damaged page of the test before the last is told (the
// frames after it proven by their sums, the commit among them), and a lost
// sector leaving an older commit in the last test's second frame is a tear.
TEST_F(TornLogStartTest, ALogSummedBigEndianIsJudgedAlike)
{
    const CrashedRun big = WithBigEndianSums(TheCrashedRun());
    WriteBytes(folder.File("big/KOLM_tmp.db"), big.file);
    WriteBytes(folder.File("big/KOLM_tmp.db-wal"), big.log);
    ASSERT_EQ(std::to_string(big.tests),
              RawSqlite(folder.File("big/KOLM_tmp.db")).Value("select count(*) from kolm_test_data"));
    std::string damaged = big.log;
    damaged[big.At(big.commits[3] - 2) + 24 + 1000] ^= 0x5A;
    Check("a page of the test before the last damaged", damaged, Damage::BeforeTheLast, big);
    Check("a sector lost", WithASectorLost(big, big.commits[3] + 2, 8), Damage::ATear, big);
}

// A run of whole frames lost from the first frame of the test before the
// last (its header page, which holds its size) into the last test's first
// frames, as zeros or as frames with neither of the log's salts: no image of
// the header page is left before the loss to tell a size, but the pages after
// it lie too low for the frames lost to fit below them in one batch, so the
// loss took a commit, and the test before the last is not dropped silently.
TEST_F(TornLogStartTest, ARunLostFromATestsFirstFrameIntoTheNextShowsTwoTransactions)
{
    const CrashedRun& run = TheCrashedRun();
    const std::size_t first = run.commits[2] + 1;
    for (std::size_t last = run.commits[3] + 1; last <= run.commits[3] + 3; ++last) {
        ASSERT_LE(run.Page(last + 1), last + 1 - first) << "the page after the loss lies low enough";
        for (const bool zeros : {true, false})
            Check(std::string(zeros ? "zeros" : "salts lost") + " from frame " + std::to_string(first) + " to " +
                      std::to_string(last),
                  WithFramesLost(run, first, last, zeros), Damage::BeforeTheLast);
    }
}

// Every run of up to 14 whole frames that takes the commit of a test and
// ends in the last test's frames before its commit, in the small file and in
// the one of 300 tests: the frames left after it lie beyond the size that
// the image of the header page before it holds, or commit at another size,
// so no acknowledged test is dropped silently. (A run from a test's very
// first frame leaves no such image: the test above tells what the order of
// the pages shows then.)
TEST_P(TornLogSweepTest, ALostRunOverTwoTestsIsNeverTakenForATear)
{
    for (const CrashedRun* run : {&TheCrashedRun(), &TheLargerRun()}) {
        const std::size_t lastFirst = run->commits[3] + 1;
        for (std::size_t last = lastFirst; last < run->commits[4]; ++last) {
            for (std::size_t first = last > 13 ? last - 13 : 0; first <= run->commits[3]; ++first) {
                if (run->BeginsATransaction(first) || !InThisPart())
                    continue;
                Check(std::to_string(run->tests) + " tests, frames " + std::to_string(first) + " to " +
                          std::to_string(last) + " lost",
                      WithFramesLost(*run, first, last, true), Damage::BeforeTheLast, *run);
            }
        }
    }
}

// A loss from the test before the last to the end of the log, as a disk
// leaves it that acknowledged flushes it never made before a power cut: both
// tests are gone, and the loss is told. It begins at a page that test added
// to the file (up to its commit frame), so the frames lost after the last
// page left outnumber the pages above it within the size that the test's
// image of the header page holds: they are more than one transaction's. In
// the small file and the larger one, in a new log and in one written over an
// older one (zeroed to the file's end), the loss beginning at each frame and
// at each 4096-byte block.
TEST_F(TornLogStartTest, ALossFromTheTestBeforeTheLastToTheLogsEndIsTold)
{
    for (const CrashedRun* written : {&TheCrashedRun(), &TheLargerRun()}) {
        for (const CrashedRun& run : {*written, InANewLog(*written)}) {
            const std::size_t commit = run.commits[3];
            const std::uint32_t sizeBefore = LogWord(run.log, run.At(run.commits[2]) + 4);
            std::size_t added = run.commits[2] + 1;
            while (run.Page(added) <= sizeBefore)
                ++added;
            ASSERT_LT(added, commit) << "the test adds pages before its commit frame";
            std::vector<std::size_t> starts;
            for (std::size_t frame = added; frame <= commit; ++frame)
                starts.push_back(run.At(frame));
            for (std::size_t at = (run.At(added) / 4096 + 1) * 4096; at < run.At(commit + 1); at += 4096)
                starts.push_back(at);
            for (const std::size_t at : starts) {
                std::string log = run.log;
                std::fill(log.begin() + std::ptrdiff_t(at), log.end(), '\0');
                Check(std::to_string(run.tests) + " tests" +
                          (run.log.size() < written->log.size() ? ", a new log" : "") + ", zeros from " +
                          std::to_string(at),
                      log, Damage::BeforeTheLast, run);
            }
        }
    }
}

KOLM_SWEEP_IN_EIGHT_PARTS(TornLogSweepTest);

// What the rule reads holds for every transaction the program writes into
// the working file (a test stored, tests deleted, all of them deleted and
// then stored again into the room they left, the archive's note and the
// tests taken out with it): one frame of the header page, its first, whose
// image holds the database size the transaction commits at, and no page
// beyond that size.
TEST(ProgramTransactionTest, EveryTransactionHoldsItsSizeInItsHeaderPage)
{
    AppTestFolder folder;
    fs::create_directories(folder.Root() / "profiles");
    const std::string working = folder.File("profiles/KOLM_tmp.db");
    TestDatabase db(folder.Folder() + CString(u"profiles/"));
    ASSERT_TRUE(db.OpenTempDatabase());
    // The transactions in the log as it is now.
    const auto checkTheLog = [&](const std::string& after) {
        SCOPED_TRACE(after);
        const std::string log = ReadBytes(working + "-wal");
        ASSERT_GE(log.size(), 32u);
        const std::size_t frameSize = 24 + LogWord(log, 8);
        std::uint32_t size = 0;
        bool begins = true;
        int transactions = 0;
        for (std::size_t at = 32; at + frameSize <= log.size() && log.compare(at + 8, 8, log, 16, 8) == 0;
             at += frameSize) {
            const std::uint32_t page = LogWord(log, at);
            const std::uint32_t commit = LogWord(log, at + 4);
            EXPECT_EQ(begins, page == 1) << "the header page first, and once";
            if (page == 1) {
                // Its size trusted as SQLite trusts it: the change counter repeated.
                EXPECT_EQ(LogWord(log, at + 24 + 24), LogWord(log, at + 24 + 92));
                size = LogWord(log, at + 24 + 28);
            }
            EXPECT_LE(page, size);
            begins = commit != 0;
            if (commit != 0) {
                EXPECT_EQ(size, commit);
                ++transactions;
            }
        }
        EXPECT_GT(transactions, 0);
    };
    ASSERT_TRUE(StoreSerials(db, 1, 8));
    checkTheLog("tests stored");
    ASSERT_EQ(1, db.DeleteTestRecords({2, 3, 5}));
    checkTheLog("tests deleted");
    ASSERT_TRUE(StoreSerials(db, 9, 10));
    checkTheLog("tests stored into the room deleted ones left");
    std::vector<int> ids;
    ASSERT_EQ(1, db.LoadTestIds(ids));
    ASSERT_EQ(1, db.DeleteTestRecords(ids));
    ASSERT_TRUE(StoreSerials(db, 11, 12));
    checkTheLog("every test deleted, then more stored");
    // Another program's connection keeps the file from being renamed: its
    // tests are archived by copying, with the note.
    RawSqlite reader(working);
    reader.Value("select count(*) from kolm_test_data");
    const WorkingFileAside aside = db.PutAside();
    ASSERT_TRUE(aside.done);
    ASSERT_EQ(2, aside.tests);
    ASSERT_EQ("0", reader.Value("select count(*) from kolm_test_data")) << "copied out of the file, not renamed";
    checkTheLog("the archive's note written and the tests taken out with it");
}

}  // namespace
