/*
 * Decides whether a path would land on the working database or one of its side files, so a caller
 * can keep clear of SQLite's own files. The path is resolved to its final target, then compared
 * twice: by file identity, and, when that finds nothing, by folder identity plus file name. The
 * second pass covers a side file that does not exist yet.
 */
#include "store/WorkingDatabaseFiles.h"

#include <iterator>
#include <utility>

#include "platform/DatabaseSideFiles.h"
#include "platform/ModulePath.h"
#include "platform/ReplaceFile.h"
#include "store/FileIdentity.h"
#include "store/TestDatabase.h"

namespace {

// The working file's own name first, then its side files'.
constexpr const auto& kSuffixes = kDatabaseAndSideFiles;

WorkingDatabaseFile Which(int suffix)
{
    return suffix == 0 ? WorkingDatabaseFile::Database : WorkingDatabaseFile::SideFile;
}

CString FolderOrCurrent(const CString& path)
{
    // A bare file name has no folder part, and an empty path has no identity to compare, so the
    // current folder stands in.
    const CString folder = FolderOf(path);
    return folder.IsEmpty() ? CString(u"./") : folder;
}

}  // namespace

WorkingDatabaseFile FindWorkingDatabaseFile(const CString& path, const CString& workingFile)
{
    // Where opening or replacing the path would land: a link names its target.
    const std::string followed = FinalLinkTarget(path.ToUtf8());
    if (followed.empty())
        return WorkingDatabaseFile::None;
    const CString target = CString::FromUtf8(followed);
    const std::pair<unsigned long, unsigned long> none{};
    const auto file = FileIdentity(target);
    // Without this test a target with no identity would equal the first suffix whose file is
    // missing too.
    if (file != none)
        for (int i = 0; i < int(std::size(kSuffixes)); ++i)
            if (FileIdentity(workingFile + CString(kSuffixes[i])) == file)
                return Which(i);
    const auto folder = FileIdentity(FolderOrCurrent(target));
    if (folder == none || folder != FileIdentity(FolderOrCurrent(workingFile)))
        return WorkingDatabaseFile::None;
    const CString name = target.Mid(FolderOf(target).GetLength());
    const CString workingName = workingFile.Mid(FolderOf(workingFile).GetLength());
    for (int i = 0; i < int(std::size(kSuffixes)); ++i)
        if (name == workingName + CString(kSuffixes[i]))
            return Which(i);
    return WorkingDatabaseFile::None;
}

WorkingDatabaseFile FindWorkingDatabaseFile(const CString& path)
{
    return FindWorkingDatabaseFile(path, TestDatabase::WorkingFile(GetProfilesFolder()));
}
