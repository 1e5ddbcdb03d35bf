// The start-up's judgment of what lies beside the working file, acted on.
//
// Every step is safe to kill. Files are kept aside first (each copy flushed
// before its name appears), then a recovered file takes the working file's
// place, and only then do the old side files go. A start killed on the way
// finds the same side files again, and with them the set it kept: that set
// is named again (completed when the kill came while it was made), never a
// second one made. A recovered file beside the old side files recovers to
// itself: the log's proven frames hold the same pages again.
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Log.h"
#include "store/FileIdentity.h"
#include "store/PrivateRecovery.h"
#include "store/SideFileCheck.h"
#include "store/TestDatabase.h"
#include "store/WorkingFileCheck.h"

namespace {

// The files kept aside: side files first, so that a set a kill left without
// its file is told by the side files it holds.
constexpr const char* kKeptSuffixes[] = {"-journal", "-wal", ""};
constexpr const char* kSideSuffixes[] = {"-journal", "-wal"};
// The kept sets' names: the stem, a time and a suffix, then ".db".
constexpr std::string_view kKeptPrefix = "KOLM_tmp_unreadable_";

bool SameBytes(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec) || ec)
        return false;
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    char x[1 << 14];
    char y[1 << 14];
    while (left && right) {
        left.read(x, sizeof x);
        right.read(y, sizeof y);
        if (left.gcount() != right.gcount() || !std::equal(x, x + left.gcount(), y))
            return false;
    }
    return !left && !right;
}

// A kept set (its path without suffix) holding every side file copied now
// that it has, at least one of them, and no other bytes under those names.
bool HoldsTheseSideFiles(const std::string& kept, const PrivateRecovery& copy)
{
    bool shared = false;
    for (const char* suffix : kSideSuffixes) {
        const std::string copied = copy.Original(suffix);
        if (copied.empty() || !FileExists(CString::FromUtf8(kept + suffix)))
            continue;
        if (!SameBytes(copied, kept + suffix))
            return false;
        shared = true;
    }
    return shared;
}

}  // namespace

CString TestDatabase::KeepCopies(const PrivateRecovery& copy, const CString& stem)
{
    const auto keepInto = [&](const CString& base, bool completing) {
        std::vector<const char*> made;
        for (const char* suffix : kKeptSuffixes) {
            const std::string copied = copy.Original(suffix);
            if (copied.empty() || (completing && FileExists(base + CString(suffix))))
                continue;
            if (!CopyFileAsNew(base + CString(suffix), CString::FromUtf8(copied), *m_fileCalls)) {
                const int error = errno;
                for (const char* undo : made)
                    m_fileCalls->remove((base + CString(undo)).ToUtf8());
                errno = error;
                return false;
            }
            made.push_back(suffix);
        }
        return true;
    };
    const auto named = [](const CString& base) {
        for (const char* suffix : {"", "-journal", "-wal"})
            if (FileExists(base + CString(suffix)))
                return base + CString(suffix);
        return CString();
    };

    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_profilesFolder.ToUtf8(), ec)) {
        std::string name = entry.path().filename().string();
        for (const char* suffix : kSideSuffixes)
            if (name.ends_with(suffix))
                name.resize(name.size() - std::string_view(suffix).size());
        if (!name.starts_with(kKeptPrefix) || !name.ends_with(".db"))
            continue;
        const std::string base = (entry.path().parent_path() / name).string();
        if (HoldsTheseSideFiles(base, copy)) {
            const CString kept = CString::FromUtf8(base);
            WriteLog(3, u"working database's side files kept before as %s", kept);
            return keepInto(kept, true) ? named(kept) : CString();
        }
    }
    const CString base = FirstFreeName(stem, [&](const std::string& path) {
        const CString target = CString::FromUtf8(path);
        for (const char* suffix : kKeptSuffixes)
            if (FileExists(target + CString(suffix))) {
                errno = EEXIST;
                return false;
            }
        return keepInto(target, false);
    });
    return base.IsEmpty() ? base : named(base);
}

int TestDatabase::TakeSideFiles(const CString& unreadableStem)
{
    const CString path = GetDatabasePath();
    if (!FileExists(path + CString(u"-journal")) && !FileExists(path + CString(u"-wal"))) {
        // A log's index beside no file is nothing: SQLite rebuilds it.
        if (!FileExists(path))
            RemoveSideFiles();
        return 1;
    }
    // A check begun on the file goes before anything is decided about it.
    EndWorkingFileCheck();
    PrivateRecovery copy(m_profilesFolder, *m_fileCalls);
    switch (copy.Copy(path)) {
    case PrivateRecovery::Copied::Nothing:
        return 1;
    case PrivateRecovery::Copied::InUse:
    case PrivateRecovery::Copied::Failed:
        WriteLog(3, u"working database's side files could not be copied to be judged: %s", path);
        return 0;
    case PrivateRecovery::Copied::Yes:
        break;
    }
    const SideFileCheck side = JudgeSideFiles(copy, true);
    using Verdict = SideFileVerdict;
    if (side.verdict == Verdict::None || side.verdict == Verdict::Applies) {
        // Nothing in them, or SQLite applies them as the file opens; beside
        // no file they hold nothing (zeros, or no page counted).
        if (!FileExists(path))
            RemoveSideFiles();
        return 1;
    }
    WriteLog(3, u"working database's journal or log not applied (%s): %s", CString::FromUtf8(side.reason), path);
    const CString keptAs = KeepCopies(copy, unreadableStem);
    if (keptAs.IsEmpty()) {
        WriteLog(3, u"working database and its side files could not be kept aside: %s", path);
        return 0;
    }
    WriteLog(3, u"working database and its side files kept as %s", keptAs);
    if (side.verdict == Verdict::NothingUsed) {
        // Nothing of it is used: the file goes before its side files, so
        // that a kill in between leaves side files beside no file, which
        // are never applied.
        m_fileCalls->remove(path.ToUtf8());
        RemoveSideFiles();
        SyncFolder(path);
        m_startDamage = WorkingDatabaseDamage{WorkingDatabaseDamage::Kind::NothingUsed, keptAs};
        return 1;
    }
    // What SQLite proves without the unproven part takes the file's place:
    // the log's proven frames when it is the file's own, else the file alone.
    const bool withLog = side.verdict == Verdict::LogInPart;
    if ((!withLog || copy.File().empty()) && !copy.Recover(side.journalApplies, withLog)) {
        WriteLog(3, u"working database could not be recovered without its log: %s", path);
        return 0;
    }
    if (!m_fileCalls->rename(copy.File(), path.ToUtf8()))
        return 0;
    SyncFolder(path);
    RemoveSideFiles();
    SyncFolder(path);
    m_startDamage = WorkingDatabaseDamage{
        withLog ? WorkingDatabaseDamage::Kind::LogInPart : WorkingDatabaseDamage::Kind::LogNotOwn, keptAs};
    return 1;
}
