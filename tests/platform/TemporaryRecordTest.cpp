// The next start removes what the program recorded before it made it and a
// crash left, and nothing else: never a file or folder that only has the
// form of the program's temporaries, never a name another process took,
// never a path from a line a power cut tore. A pending file made in a folder
// of the program's own leaves nothing beside its place until it takes it,
// and is on the disk in both folders once it did.
#include "platform/TemporaryRecord.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScratchFileTest.h"
#include "platform/PendingFile.h"
#include "platform/ReplaceFile.h"
#include "platform/WriteAll.h"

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
        const std::vector<Temporary> folders = {
            {Temporary::Kind::Folder, (m_dir / "profiles" / ".recovery.Mine01.kolm-tmp").string()},
            {Temporary::Kind::File, (m_dir / "profiles" / ".recovery.Mine01.kolm-tmp" / "copy.db").string()},
            {Temporary::Kind::Folder, shared},
            {Temporary::Kind::File, shared + "/copy.db"},
        };
        made = made && RecordTemporaries(folders, SystemReplaceFileCalls());
        for (const Temporary& temporary : folders) {
            if (temporary.kind == Temporary::Kind::Folder)
                fs::create_directory(temporary.path);
            else
                std::ofstream(temporary.path) << "copied";
        }
        std::ofstream(folders[1].path + "-wal") << "log";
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

// A name another process takes between its choice and the making of the
// file is struck from the record, on the disk, before another name is
// tried: the next start leaves that file, and removes the one made.
TEST_F(TemporaryRecordTest, ANameTakenBetweenChoiceAndMakingIsStruckAndStays)
{
    ASSERT_TRUE(KeepTemporaryRecord(m_path));
    std::vector<std::string> steps;
    std::vector<std::vector<std::string>> recordedAtMaking;
    std::string taken;
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    calls.syncFile = [&](int fd) {
        steps.push_back("flush");
        return SystemReplaceFileCalls().syncFile(fd);
    };
    calls.createFile = [&](const std::string& path, mode_t mode) {
        steps.push_back("make");
        recordedAtMaking.push_back(RecordedPaths(m_path));
        if (taken.empty()) {
            taken = path;
            std::ofstream(path) << "theirs";
        }
        return SystemReplaceFileCalls().createFile(path, mode);
    };
    PendingFile file(Folder("out") + CString(u"saved.db"), 0644, calls);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_NE(taken, file.TempPath());
    // Recorded and flushed; made (refused); struck and flushed; the next
    // name recorded and flushed; made.
    EXPECT_EQ((std::vector<std::string>{"flush", "make", "flush", "flush", "make"}), steps);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{taken}, {file.TempPath()}}), recordedAtMaking);

    EXPECT_EQ(1, RemoveRecordedTemporaries(Crashed()));
    EXPECT_EQ("theirs", FileText(taken));
    EXPECT_FALSE(fs::exists(file.TempPath()));
}

// Only whole lines whose checksum holds are paths: a power cut may cut the
// last line short, or leave zeros or old bytes where it was to be.
TEST_F(TemporaryRecordTest, ATornOrDamagedLastLineIsNeverTakenForAPath)
{
    std::vector<std::string> paths;
    for (const char* name : {".a.db.Ab12Cd.kolm-tmp", ".b.db.Ab12Cd.kolm-tmp", ".c.db.Ab12Cd.kolm-tmp"})
        paths.push_back((m_dir / "out" / name).string());
    ASSERT_TRUE(KeepTemporaryRecord(m_path));
    ASSERT_TRUE(RecordTemporaries({{Temporary::Kind::File, paths[0]}, {Temporary::Kind::File, paths[1]}},
                                  SystemReplaceFileCalls()));
    const std::string whole = FileText(m_filePath);
    ASSERT_TRUE(RecordTemporaries({{Temporary::Kind::File, paths[2]}}, SystemReplaceFileCalls()));
    const std::string last = FileText(m_filePath).substr(whole.size());
    ASSERT_EQ('\n', last.back());
    std::string otherSum = last;
    otherSum[3] = otherSum[3] == '0' ? '1' : '0';
    std::string otherPath = last;
    otherPath[otherPath.size() - 5] ^= 1;
    // What the path cut short names: another's file.
    const std::string shorter = paths[2].substr(0, paths[2].size() - 4);
    const struct {
        const char* name;
        std::string tail;
    } cases[] = {
        {"cut before its line feed", last.substr(0, last.size() - 1)},
        {"cut in its path", last.substr(0, last.size() - 8)},
        {"cut in its path, a line feed after", last.substr(0, last.size() - 5) + "\n"},
        {"a digit of the checksum changed", otherSum},
        {"a byte of the path changed", otherPath},
        {"zeros", std::string(last.size(), '\0')},
        {"zeros and a line feed", std::string(last.size() - 1, '\0') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& path : paths)
            std::ofstream(path) << "half";
        std::ofstream(shorter) << "theirs";
        const fs::path crashed = m_dir / "crashed.lst";
        std::ofstream(crashed, std::ios::binary) << whole << c.tail;
        EXPECT_EQ(2, RemoveRecordedTemporaries(CString::FromUtf8(crashed.string())));
        EXPECT_FALSE(fs::exists(paths[0]));
        EXPECT_FALSE(fs::exists(paths[1]));
        EXPECT_EQ("half", FileText(paths[2]));
        EXPECT_EQ("theirs", FileText(shorter));
    }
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
