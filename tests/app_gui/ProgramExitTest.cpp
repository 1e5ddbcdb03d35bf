// The program as a process of its own, main and all, its boxes answered as
// they show (each box's text comes on its output): a test is taken with the
// instrument's key, and another program holds the working database's write
// lock when the program is asked to end. The exit ends, after its window has
// gone, with a box in the interface's language saying that the tests stay
// in the working file, which keeps them, and no archive is made. One
// termination signal ends the program at any box of the exit. Each case
// starts the program anew: the signal tests are suites of their own, and
// the exit's boxes a sweep in parts, which ctest runs side by side.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ProgramProcess.h"
#include "SimulatedProgramTest.h"
#include "records/InstrumentType.h"
#include "resources/CommandIds.h"
#include "store/KeptFilesTold.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SweepParts.h"
#include "tests/support/TestFileOfRecord.h"

namespace {

constexpr auto kProgramWait = std::chrono::seconds(60);

// A program folder whose settings name the port of a simulated instrument.
struct FolderWithInstrument {
    FolderWithInstrument()
    {
        WritePrivateProfileStringW(u"SETTING", u"COMPORT", CString::FromUtf8(sim.Path()),
                                   CString::FromUtf8((folder.Path() / "kolm.cfg").string()));
    }
    const ProgramFolder folder{kShippedFiles};
    InstrumentSimulator sim{DemoInstrument()};
    const std::filesystem::path profiles = folder.Path() / "profiles";
    const std::filesystem::path working = profiles / "KOLM_tmp.db";
};

bool WaitFor(const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + kProgramWait;
    while (!condition() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return condition();
}

int StoredTests(const std::filesystem::path& file)
{
    if (!std::filesystem::exists(file))
        return 0;
    return std::stoi(RawSqlite(file.string()).Value("select count(*) from kolm_test_data"));
}

// Once the program listens, its window up, the instrument's key takes a
// test; whether it was stored.
bool TestTakenWithTheKey(InstrumentSimulator& sim, const std::filesystem::path& working)
{
    const bool listening = WaitFor([&] {
        for (const SimRequest& r : sim.Requests())
            if (r.command == 0x03)
                return true;
        return false;
    });
    if (!listening)
        return false;
    sim.Configure([](SimInstrument& s) { s.trigger = 1; });
    return WaitFor([&] { return StoredTests(working) == 1; });
}

TEST(ProgramExit, AnExitThatCannotArchiveEndsAndSaysWhereTheTestsStay)
{
    const struct {
        const char* locale;
        const char* told;
    } languages[] = {
        {"en_US.UTF-8",
         "The working database is in use by another program.\nThe tests of this run could not be archived.\nThey "
         "stay in \"profiles/KOLM_tmp.db\" and are offered at the next start.\nClose that program (a database viewer, "
         "say) before you start this program again."},
        {"zh_CN.UTF-8", "工作数据库正被其它程序使用：本次测试数据未能归档。\n数据保留在“profiles/"
                        "KOLM_tmp.db”中，下次启动时会提示恢复。"
                        "\n请在再次启动本程序前关闭该程序（例如数据库查看器）。"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        FolderWithInstrument at;
        auto& [folder, sim, profiles, working] = at;
        const std::filesystem::path pidFile = folder.Path() / "program.pid";

        // Only the boxes' texts come on the output: a text written to the
        // error output instead was never shown.
        const std::string command = std::string("LC_ALL=") + language.locale +
                                    " QT_QPA_PLATFORM=offscreen KOLM_SERIAL_SCAN=0 KOLM_SERIAL_READ_SLACK_MS=400 "
                                    "KOLM_SERIAL_PORTS=" +
                                    sim.Path() +
                                    " timeout 120 " KOLM_PROGRAM_DIR "/kolm_program_answering_boxes & echo $! > " +
                                    pidFile.string() + "; wait $!";
        CommandRun run;
        std::thread program([&] { run = RunCommand(command); });

        const bool stored = TestTakenWithTheKey(sim, working);
        pid_t pid = 0;
        std::ifstream(pidFile) >> pid;
        {
            OtherProgramWrites other(working.string());
            if (pid > 0)
                ::kill(pid, SIGTERM);
            program.join();
        }
        ASSERT_TRUE(stored) << run.output;
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(language.told)) << run.output;
        EXPECT_EQ(1, StoredTests(working));
        EXPECT_EQ(std::vector<std::filesystem::path>{working}, DatabaseFiles(working.parent_path()));
    }
}

// The toolkit ends the process with exit() when the display goes away, the
// window up and the threads running: the program ends at once, as a crash
// would, with no fault in its end, and its stored test stays in the working
// file for the next start to offer.
TEST(ProgramExit, AnExitFromWithinWhileTheWindowIsUpEndsAtOnceAndKeepsTheFiles)
{
    FolderWithInstrument at;
    auto& [folder, sim, profiles, working] = at;
    const std::filesystem::path exitSign = folder.Path() / "display-gone";
    const std::string command = "LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen KOLM_SERIAL_SCAN=0 "
                                "KOLM_SERIAL_READ_SLACK_MS=400 KOLM_SERIAL_PORTS=" +
                                sim.Path() + " KOLM_EXIT_WITH_WINDOW_UP=" + exitSign.string() +
                                " timeout 120 " KOLM_PROGRAM_DIR "/kolm_program_answering_boxes 2>&1";
    CommandRun run;
    std::thread program([&] { run = RunCommand(command); });
    const bool stored = TestTakenWithTheKey(sim, working);
    std::ofstream(exitSign.string()).put('\n');
    program.join();
    ASSERT_TRUE(stored) << run.output;
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Sanitizer")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("runtime error")) << run.output;
    EXPECT_EQ(1, StoredTests(working));
}

// File > Exit with a reading pending under another program's write lock:
// the exit writes the reading into a file of its own and says so, then says
// that it could not archive the tests. One signal at either box ends the
// program (exit code 0), and no box follows; the working file keeps its
// test and the reading is in its own file, which the next start names
// unless its box was closed with its button. An exit begun by a signal
// shows its boxes too (the operator may be there), and a second signal at
// the first of them ends it the same way.
class ExitBoxSignal : public ::testing::TestWithParam<SweepPartOf> {};

TEST_P(ExitBoxSignal, OneSignalEndsTheProgramAtAnyBoxOfTheExit)
{
    const struct {
        const char* name;
        bool exitBySignal;
        const char* signalAt;  // a part of the text of the box the signal comes at
        bool told;             // the box naming the file of pending readings was closed with its button
    } cases[] = {
        {"File > Exit, a signal at the box of the pending reading", false, "_pending.db", false},
        {"File > Exit, a signal at the box of the tests not archived", false, "could not be archived", true},
        {"an exit begun by a signal, a second one at the box of the pending reading", true, "_pending.db", false},
    };
    for (const auto& c : SweepPart(cases, GetParam())) {
        SCOPED_TRACE(c.name);
        FolderWithInstrument at;
        auto& [folder, sim, profiles, working] = at;
        const std::filesystem::path exitSign = folder.Path() / "exit";
        ProgramProcess program("en_US.UTF-8", false,
                               {"KOLM_SERIAL_READ_SLACK_MS=400", "KOLM_SERIAL_PORTS=" + sim.Path(),
                                std::string("KOLM_LEAVE_BOXES_WITH=") + c.signalAt,
                                "KOLM_EXIT_WHEN=" + exitSign.string()});
        ASSERT_TRUE(TestTakenWithTheKey(sim, working)) << program.Output();
        int code = -1;
        {
            OtherProgramWrites other(working.string());
            sim.Configure([](SimInstrument& s) { s.trigger = 1; });
            ASSERT_TRUE(program.WaitForOutput("not stored")) << "the reading pending; the output:\n"
                                                             << program.Output();
            if (c.exitBySignal)
                program.Signal(SIGTERM);
            else
                std::ofstream(exitSign).put('\n');
            ASSERT_TRUE(program.WaitForOutput(c.signalAt)) << "the box; the output:\n" << program.Output();
            code = program.EndWith(SIGTERM);
        }
        EXPECT_EQ(0, code) << program.Output();
        // No box after the one the signal closed.
        EXPECT_EQ(c.told, program.Output().find("could not be archived") != std::string::npos) << program.Output();
        // Nothing lost, and the next start names the reading's file unless its box was answered.
        EXPECT_EQ(1, StoredTests(working));
        std::vector<std::filesystem::path> pending;
        for (const std::filesystem::path& file : DatabaseFiles(profiles))
            if (file.filename().string().ends_with("_pending.db")) {
                pending.push_back(file);
                EXPECT_EQ(1, StoredTests(file));
            }
        ASSERT_EQ(1u, pending.size());
        std::vector<std::string> untold;
        for (const CString& file : UntoldKeptFiles(CString::FromUtf8(profiles.string() + "/")))
            untold.push_back(std::filesystem::path(file.ToUtf8()).filename().string());
        EXPECT_EQ(c.told ? std::vector<std::string>{} : std::vector<std::string>{pending[0].filename().string()},
                  untold)
            << program.Output();
    }
}

KOLM_SWEEP_IN_PARTS(ExitBoxSignal);

// One termination signal at a box or a dialog over the window, whatever
// window it belongs to (a box shown after a wait in the background, or after
// a file dialog, has none of the program's): it closes unanswered, nothing
// is acted on, and the program ends through its normal exit (exit code 0),
// which archives the tests of the run: none is lost, and none is taken in
// from a file the question was about.
TEST(WindowBoxSignal, OneSignalEndsTheProgramAtAnyBoxOrDialogOverTheWindow)
{
    enum class File { None, DatabaseWithAnUnreadableRow, TestOfAnotherInstrument };
    const struct {
        const char* name;
        UINT command;
        File chosen;         // what the command's file dialog is given
        const char* leftUp;  // the line of the box or dialog the signal comes at
        int tests;           // in the archives after the exit
    } cases[] = {
        {"the box of what Open Database took in, after its wait", ID_OPEN_DATABASE, File::DatabaseWithAnUnreadableRow,
         "Tests taken in from", 2},
        {"File Open's question about a test file of another instrument type", ID_FILE_OPEN,
         File::TestOfAnotherInstrument, "test file is of another instrument type", 1},
        {"File Open's file dialog", ID_FILE_OPEN, File::None, "dialog QFileDialog", 1},
        {"System Setting's dialog", ID_SYSTEM_SETTING, File::None, "dialog CDialog \"System Setting\"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FolderWithInstrument at;
        auto& [folder, sim, profiles, working] = at;
        const std::filesystem::path commandFile = folder.Path() / "command";
        const std::filesystem::path chosen =
            folder.Path() / (c.chosen == File::DatabaseWithAnUnreadableRow ? "many.db" : "other.venk");
        std::vector<std::string> environment = {"KOLM_SERIAL_READ_SLACK_MS=400", "KOLM_SERIAL_PORTS=" + sim.Path(),
                                                std::string("KOLM_LEAVE_BOXES_WITH=") + c.leftUp,
                                                "KOLM_COMMAND_WHEN=" + commandFile.string()};
        if (c.chosen != File::None)
            environment.push_back("KOLM_CHOOSE_FILE=" + chosen.string());
        ProgramProcess program("en_US.UTF-8", false, environment);
        ASSERT_TRUE(TestTakenWithTheKey(sim, working)) << program.Output();
        if (c.chosen == File::DatabaseWithAnUnreadableRow) {
            // The run's test, and a copy of it that cannot be read as a test.
            RawSqlite(working.string()).Exec("vacuum into '" + chosen.string() + "'");
            RawSqlite copy(chosen.string());
            copy.Exec("create temp table second as select * from kolm_test_data");
            copy.Exec("update second set ID = ID + 1, WaveEnd = 5000");
            copy.Exec("insert into kolm_test_data select * from second");
        } else if (c.chosen == File::TestOfAnotherInstrument) {
            CSpectDataInfo other;
            other.SysType = u"VENK-180";
            other.TypeCode = GetInstrumentType(other.SysType);
            std::memcpy(other.ModelBytes, "VENK-180", 8);
            other.Ver = 1220;
            other.WaveStart = 380;
            other.WaveEnd = 780;
            other.HasData = 1;
            WriteTestFileOf(other, chosen.string());
        }
        // Whole when the program finds it.
        std::ofstream(commandFile.string() + ".tmp") << c.command;
        std::filesystem::rename(commandFile.string() + ".tmp", commandFile);
        ASSERT_TRUE(program.WaitForOutput(c.leftUp)) << program.Output();
        const std::size_t told = program.Output().size();
        EXPECT_EQ(0, program.EndWith(SIGTERM)) << program.Output();
        // No box after the one the signal closed: the exit had nothing to say.
        const std::string& output = program.Output();
        EXPECT_EQ(told, output.size()) << output;
        int tests = 0;
        for (const std::filesystem::path& file : DatabaseFiles(profiles))
            tests += StoredTests(file);
        EXPECT_EQ(c.tests, tests) << output;
        EXPECT_FALSE(std::filesystem::exists(working)) << "archived at the exit";
    }
}

// The exit on a full disk with a reading pending that can be kept nowhere:
// before the window goes the program asks whether to lose it, also when a
// signal began the exit (the operator may be there). One signal at that
// question ends the program (exit code 0): the reading is lost, no box
// follows, and the working file keeps the stored test for the next start,
// as an exit on a full disk leaves it.
TEST(FullDiskQuestionSignal, OneSignalAtTheQuestionOfAReadingTheFullDiskWouldLoseEndsTheProgram)
{
    const struct {
        const char* locale;
        bool exitBySignal;
        const char* notStored;  // a part of the test's box
        const char* question;   // a part of the exit's question
    } cases[] = {
        {"en_US.UTF-8", false, "not stored", "would be lost"},
        {"zh_CN.UTF-8", false, "未被保存", "退出将使其丢失"},
        {"en_US.UTF-8", true, "not stored", "would be lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.exitBySignal ? ", begun by a signal" : ""));
        FolderWithInstrument at;
        auto& [folder, sim, profiles, working] = at;
        const std::filesystem::path commandFile = folder.Path() / "command";
        const std::filesystem::path fullDisk = folder.Path() / "full";
        ProgramProcess program(c.locale, false,
                               {"KOLM_SERIAL_READ_SLACK_MS=400", "KOLM_SERIAL_PORTS=" + sim.Path(),
                                std::string("KOLM_LEAVE_BOXES_WITH=") + c.question,
                                "KOLM_COMMAND_WHEN=" + commandFile.string(),
                                "KOLM_FULL_DISK_WHEN=" + fullDisk.string()});
        ASSERT_TRUE(TestTakenWithTheKey(sim, working)) << program.Output();
        std::ofstream(fullDisk).put('\n');
        ASSERT_TRUE(program.WaitForOutput("disk full")) << program.Output();
        sim.Configure([](SimInstrument& s) { s.trigger = 1; });
        ASSERT_TRUE(program.WaitForOutput(c.notStored)) << program.Output();
        if (c.exitBySignal) {
            program.Signal(SIGTERM);
        } else {
            std::ofstream(commandFile.string() + ".tmp") << ID_APP_EXIT;
            std::filesystem::rename(commandFile.string() + ".tmp", commandFile);
        }
        ASSERT_TRUE(program.WaitForOutput(c.question)) << program.Output();
        const std::size_t told = program.Output().size();
        EXPECT_EQ(0, program.EndWith(SIGTERM)) << program.Output();
        EXPECT_EQ(told, program.Output().size()) << program.Output();
        EXPECT_EQ(std::vector<std::filesystem::path>{working}, DatabaseFiles(profiles));
        EXPECT_EQ(1, StoredTests(working));
    }
}

}  // namespace
