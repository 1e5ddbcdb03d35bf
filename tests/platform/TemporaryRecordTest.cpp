// The next start removes what the program made, recorded and a crash left,
// and nothing else: never a file or folder that only has the form of the
// program's temporaries, never a file another process made under a name the
// program chose (a moment before the program's own making, or once the
// program's file had gone), never a path from a line a power cut tore. A
// pending file made in a folder of the program's own leaves nothing beside
// its place until it takes it, and is on the disk in both folders once it
// did.
#include "platform/TemporaryRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchFileTest.h"
#include "platform/PendingFile.h"
#include "platform/ReplaceFile.h"
#include "platform/WriteAll.h"
#include "tests/support/DyingFileCalls.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> RecordedPaths(const CString& record)
{
    std::vector<std::string> paths;
    for (const Temporary& made : RecordedTemporaries(record))
        paths.push_back(made.path);
    return paths;
}

class TemporaryRecordTest : public ScratchFileTest {
protected:
    TemporaryRecordTest() : ScratchFileTest("temporaries.lst")
    {
        ::setenv("KOLM_HOME", m_dir.c_str(), 1);
        for (const char* sub : {"profiles", "out"})
            fs::create_directories(m_dir / sub);
    }
    ~TemporaryRecordTest() override
    {
        EndTemporaryRecord();
        ::unsetenv("KOLM_HOME");
    }

    std::vector<std::string> NamesIn(const fs::path& dir) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    CString Folder(const char* sub) const { return CString::FromUtf8((m_dir / sub).string() + "/"); }
    // The record as a crash leaves it, beside the one kept.
    CString Crashed() const
    {
        const fs::path crashed = m_dir / "crashed.lst";
        fs::copy_file(m_filePath, crashed, fs::copy_options::overwrite_existing);
        return CString::FromUtf8(crashed.string());
    }
};

// A run that crashed with its temporaries made (pending files in the program
// folder, in profiles for a file of another folder and beside a file there,
// SQLite's journal of one; private folders with their files): the next start
// removes them. Files and folders of the same form that the program did not
// make stay, in every folder, and so does what another program put into a
// private folder, which keeps that folder.
TEST_F(TemporaryRecordTest, WhatWasRecordedGoesAtTheNextStartAndNothingOfTheSameForm)
{
    const std::vector<fs::path> theirs = {
        m_dir / ".kolm.cfg.Ab12Cd.kolm-tmp",
        m_dir / ".kolm.cfg.Ab12Cd.kolm-tmp-journal",
        m_dir / "profiles" / ".saved.db.Zz99zz.kolm-tmp",
        m_dir / "profiles" / ".saved.db.Zz99zz.kolm-tmp-wal",
        m_dir / "profiles" / ".recovery.Ab12Cd.kolm-tmp" / "copy.db",
        m_dir / "out" / ".saved.db.Ab12Cd.kolm-tmp",
        m_dir / "out" / ".saved.db.Ab12Cd.kolm-tmp-shm",
        m_dir / "out" / ".recovery.Qw3rT9.kolm-tmp" / "recovered.db",
    };
    for (const fs::path& path : theirs) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "theirs";
    }

    const std::string shared = (m_dir / "profiles" / ".recovery.Sh4red.kolm-tmp").string();
    const pid_t pid = fork();
    if (pid == 0) {
        bool made = KeepTemporaryRecord(m_path);
        const std::string mine = (m_dir / "profiles" / ".recovery.Mine01.kolm-tmp").string();
        for (const std::string& folder : {mine, shared}) {
            made =
                made && fs::create_directory(folder) && RecordMadeFolder(folder, {"copy.db"}, SystemReplaceFileCalls());
            std::ofstream(folder + "/copy.db") << "copied";
        }
        std::ofstream(mine + "/copy.db-wal") << "log";
        std::ofstream(shared + "/notes.txt") << "another program's";
        // Pending files, left open as a crash leaves them.
        auto* config = new PendingFile(CString::FromUtf8((m_dir / "kolm.cfg").string()), 0644);
        auto* copy =
            new PendingFile(Folder("out") + CString(u"saved.db"), 0644, SystemReplaceFileCalls(), Folder("profiles"));
        auto* beside = new PendingFile(Folder("out") + CString(u"saved.db"), 0644);
        made = made && config->IsOpen() && copy->IsOpen() && beside->IsOpen();
        std::ofstream(copy->TempPath() + "-journal") << "journal";
        // One placed before the crash: nothing of it is left to remove.
        PendingFile placed(Folder("out") + CString(u"other.csv"), 0644);
        made = made && placed.Replace();
        _exit(made ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Seven files (two copies, one with its log; three pending files, one
    // with its journal) and one private folder; the shared one keeps another
    // program's file.
    EXPECT_EQ(8, RemoveRecordedTemporaries(m_path));

    for (const fs::path& path : theirs)
        EXPECT_EQ("theirs", FileText(path)) << path;
    EXPECT_EQ(
        (std::vector<std::string>{".kolm.cfg.Ab12Cd.kolm-tmp", ".kolm.cfg.Ab12Cd.kolm-tmp-journal", "out", "profiles"}),
        NamesIn(m_dir));
    EXPECT_EQ((std::vector<std::string>{".recovery.Ab12Cd.kolm-tmp", ".recovery.Sh4red.kolm-tmp",
                                        ".saved.db.Zz99zz.kolm-tmp", ".saved.db.Zz99zz.kolm-tmp-wal"}),
              NamesIn(m_dir / "profiles"));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, NamesIn(shared));
    EXPECT_EQ((std::vector<std::string>{".recovery.Qw3rT9.kolm-tmp", ".saved.db.Ab12Cd.kolm-tmp",
                                        ".saved.db.Ab12Cd.kolm-tmp-shm", "other.csv"}),
              NamesIn(m_dir / "out"));

    // The record went with them: the start after that removes nothing.
    EXPECT_FALSE(fs::exists(m_filePath));
    EXPECT_EQ(0, RemoveRecordedTemporaries(m_path));
}

// A file the program made goes at the next start only while it is that very
// file. Another process makes a file under the name the program chose a
// moment before the program's own making, and, once the run is over, under
// each name the program recorded and let go (its file placed or dropped). A
// kill at every step of the makings (made, recorded, written, flushed,
// renamed into place; made, recorded, written, dropped) and the next start:
// every file of the other process stays as it was, the place holds the old
// file or the new one, and of the program's own files only one made and not
// yet recorded (nothing written into it) may stay.
TEST_F(TemporaryRecordTest, AFileAnotherProcessMadeUnderAChosenNameSurvivesAKillAtEveryStep)
{
    const fs::path out = m_dir / "out";
    const fs::path place = out / "saved.db";
    int steps = 0;
    for (int kill = 0; steps == 0; ++kill) {
        SCOPED_TRACE("killed after step " + std::to_string(kill));
        fs::remove_all(out);
        fs::create_directory(out);
        std::ofstream(place) << "old";
        const pid_t pid = fork();
        if (pid == 0) {
            KeepTemporaryRecord(m_path);
            DyingFileCalls dying(kill);
            ReplaceFileCalls calls = dying.calls;
            bool taken = false;
            calls.createFile = [&](const std::string& path, mode_t mode) {
                if (!std::exchange(taken, true))
                    std::ofstream(path) << "theirs";
                const int fd = dying.calls.createFile(path, mode);
                const int error = errno;
                dying.KillPoint();
                errno = error;
                return fd;
            };
            PendingFile saved(CString::FromUtf8(place.string()), 0644, calls);
            bool done = saved.IsOpen() && WriteAll(saved.Fd(), "new", 3) && saved.Replace();
            {
                PendingFile dropped(CString::FromUtf8((out / "export.xls").string()), 0644, calls);
                done = done && dropped.IsOpen() && WriteAll(dropped.Fd(), "half", 4);
            }
            _exit(done ? 2 : 3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(3, WEXITSTATUS(status));
        const std::vector<std::string> recorded = RecordedPaths(m_path);
        if (WEXITSTATUS(status) == 2) {
            steps = kill;
            for (const std::string& path : recorded) {
                ASSERT_FALSE(fs::exists(path)) << path;
                std::ofstream(path) << "theirs, later";
            }
        }
        std::map<std::string, std::string> before;
        for (const auto& entry : fs::directory_iterator(out))
            before[entry.path().filename().string()] = FileText(entry.path());

        RemoveRecordedTemporaries(m_path);
        int leftOver = 0;
        for (const auto& [name, text] : before) {
            if (name == "saved.db") {
                EXPECT_TRUE(text == "old" || text == "new") << text;
            } else if (text.starts_with("theirs")) {
                EXPECT_EQ(text, FileText(out / name)) << name;
            } else if (fs::exists(out / name)) {
                ++leftOver;
                EXPECT_EQ("", text) << name;
                EXPECT_EQ(0, std::count(recorded.begin(), recorded.end(), (out / name).string())) << name;
            }
        }
        EXPECT_LE(leftOver, 1);
    }
    EXPECT_GT(steps, 8);
}

// A file whose record cannot be flushed is not used: it is removed and the
// making fails, and the record names nothing of it; the next making is
// recorded as ever.
TEST_F(TemporaryRecordTest, AFileThatCannotBeRecordedIsNotUsed)
{
    ASSERT_TRUE(KeepTemporaryRecord(m_path));
    int flushes = 0;
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    calls.syncFile = [&](int fd) { return ++flushes > 1 && SystemReplaceFileCalls().syncFile(fd); };
    const CString place = Folder("out") + CString(u"saved.db");
    {
        PendingFile file(place, 0644, calls);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(1, flushes);
        EXPECT_TRUE(NamesIn(m_dir / "out").empty());
        EXPECT_TRUE(RecordedPaths(m_path).empty());
    }
    PendingFile next(place, 0644, calls);
    ASSERT_TRUE(next.IsOpen());
    EXPECT_EQ(std::vector<std::string>{next.TempPath()}, RecordedPaths(m_path));
    EXPECT_EQ(1, RemoveRecordedTemporaries(Crashed()));
}

// Only whole lines whose checksum holds are paths: a power cut may cut the
// last line short, or leave zeros or old bytes where it was to be.
TEST_F(TemporaryRecordTest, ATornOrDamagedLastLineIsNeverTakenForAPath)
{
    std::vector<std::string> paths;
    for (const char* name : {".a.db.Ab12Cd.kolm-tmp", ".b.db.Ab12Cd.kolm-tmp", ".c.db.Ab12Cd.kolm-tmp"})
        paths.push_back((m_dir / "out" / name).string());
    // What the path cut short names: another's file.
    const std::string shorter = paths[2].substr(0, paths[2].size() - 4);
    const struct {
        const char* name;
        std::string (*tail)(std::string last);
    } cases[] = {
        {"cut before its line feed", [](std::string last) { return last.substr(0, last.size() - 1); }},
        {"cut in its path", [](std::string last) { return last.substr(0, last.size() - 8); }},
        {"cut in its path, a line feed after", [](std::string last) { return last.substr(0, last.size() - 5) + "\n"; }},
        {"a digit of the checksum changed",
         [](std::string last) {
             last[3] = last[3] == '0' ? '1' : '0';
             return last;
         }},
        {"a byte of the path changed",
         [](std::string last) {
             last[last.size() - 5] ^= 1;
             return last;
         }},
        {"zeros", [](std::string last) { return std::string(last.size(), '\0'); }},
        {"zeros and a line feed", [](std::string last) { return std::string(last.size() - 1, '\0') + "\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KeepTemporaryRecord(m_path));
        std::string whole;
        for (const std::string& path : paths) {
            if (path == paths[2])
                whole = FileText(m_filePath);
            fs::remove(path);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            EXPECT_TRUE(RecordMadeFile(fd, path, SystemReplaceFileCalls()) && WriteAll(fd, "half", 4));
            ::close(fd);
        }
        const std::string last = FileText(m_filePath).substr(whole.size());
        ASSERT_EQ('\n', last.back());
        std::ofstream(shorter) << "theirs";
        const fs::path crashed = m_dir / "crashed.lst";
        std::ofstream(crashed, std::ios::binary) << whole << c.tail(last);
        EXPECT_EQ(2, RemoveRecordedTemporaries(CString::FromUtf8(crashed.string())));
        EXPECT_FALSE(fs::exists(paths[0]));
        EXPECT_FALSE(fs::exists(paths[1]));
        EXPECT_EQ("half", FileText(paths[2]));
        EXPECT_EQ("theirs", FileText(shorter));
    }
}

// A long run's record (80,000 lines: forty private folders, each with the
// 2,000 files made in it) is read and cleaned up in a moment: each line is
// looked at once, never against the lines before it. Only the last folder and
// its last file are still there, as when the run ended in a crash.
TEST_F(TemporaryRecordTest, ALargeRecordIsCleanedUpAtOnce)
{
    constexpr int kFolders = 40;
    constexpr int kFiles = 2000;
    ASSERT_TRUE(KeepTemporaryRecord(m_path));
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back("copy" + std::to_string(i) + ".db");
    std::string folder;
    for (int i = 0; i < kFolders; ++i) {
        if (!folder.empty())
            fs::remove(folder);
        folder = (m_dir / "profiles" / (".recovery.Ab12C" + std::to_string(i) + ".kolm-tmp")).string();
        fs::create_directory(folder);
        ASSERT_TRUE(RecordMadeFolder(folder, names, SystemReplaceFileCalls()));
    }
    std::ofstream(folder + "/" + names.back()) << "copied";

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(2, RemoveRecordedTemporaries(Crashed()));
    // A second or so with the sanitizers, half a minute on a machine busy
    // with builds; a reading that compares each line with those before it
    // takes many minutes, so only it reaches this ceiling.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(150));
    EXPECT_FALSE(fs::exists(folder));
}

// Made in the program's own folder, the file appears beside its place only
// when it takes it, and both folders are flushed before that is reported;
// from another file system its bytes come over in a pending file of the
// place's folder. A replaced file keeps its permissions.
TEST_F(TemporaryRecordTest, AFileMadeElsewhereIsBroughtToItsPlace)
{
    for (const bool twoFileSystems : {false, true}) {
        SCOPED_TRACE(twoFileSystems ? "two file systems" : "one file system");
        const fs::path place = m_dir / "out" / "saved.db";
        std::ofstream(place) << "old";
        ::chmod(place.c_str(), 0640);
        std::vector<std::string> beside;
        std::vector<std::string> flushedAfterRename;
        bool renamed = false;
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        calls.rename = [&](const std::string& from, const std::string& to) {
            beside = NamesIn(m_dir / "out");
            if (twoFileSystems && FolderOfPath(from) != FolderOfPath(to)) {
                errno = EXDEV;
                return false;
            }
            renamed = true;
            return SystemReplaceFileCalls().rename(from, to);
        };
        calls.syncFolder = [&](const std::string& folder) {
            if (renamed)
                flushedAfterRename.push_back(folder);
            return SystemReplaceFileCalls().syncFolder(folder);
        };
        PendingFile file(CString::FromUtf8(place.string()), 0644, calls, Folder("profiles"));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(m_dir / "profiles", fs::path(file.TempPath()).parent_path());
        ASSERT_TRUE(WriteAll(file.Fd(), "new", 3));
        EXPECT_EQ(std::vector<std::string>{"saved.db"}, NamesIn(m_dir / "out"));
        ASSERT_TRUE(file.Replace());
        if (twoFileSystems) {
            EXPECT_EQ(std::vector<std::string>{(m_dir / "out").string()}, flushedAfterRename);
        } else {
            EXPECT_EQ(std::vector<std::string>{"saved.db"}, beside);
            EXPECT_EQ((std::vector<std::string>{(m_dir / "out").string(), (m_dir / "profiles").string()}),
                      flushedAfterRename);
        }
        EXPECT_EQ(std::vector<std::string>{"saved.db"}, NamesIn(m_dir / "out"));
        EXPECT_TRUE(NamesIn(m_dir / "profiles").empty());
        EXPECT_EQ("new", FileText(place));
        struct stat st {};
        ::stat(place.c_str(), &st);
        EXPECT_EQ(0640u, st.st_mode & 07777);
    }
}

}  // namespace
