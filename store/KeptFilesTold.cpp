#include "store/KeptFilesTold.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/DatabaseSideFiles.h"
#include "platform/Log.h"
#include "platform/ReplaceFile.h"
#include "platform/WriteAll.h"
#include "store/FileIdentity.h"
#include "store/FileLook.h"

namespace {

constexpr std::string_view kKeptSetPrefix = "KOLM_tmp_unreadable_";
constexpr std::string_view kPendingMark = "_pending";
constexpr const char* kRecord = "kept-files-told.lst";
// The files of a kept set, as a set is named: its database first.
constexpr const auto& kSetFiles = kDatabaseAndAppliedFiles;

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "<time>_pending.db" or "<time>_pending_<n>.db".
bool IsPendingReadingsName(std::string_view name)
{
    const std::size_t mark = name.find(kPendingMark);
    if (mark == std::string_view::npos || !AllDigits(name.substr(0, mark)) || !name.ends_with(".db"))
        return false;
    const std::string_view rest = name.substr(mark + kPendingMark.size(), name.size() - mark - kPendingMark.size() - 3);
    return rest.empty() || (rest.front() == '_' && AllDigits(rest.substr(1)));
}

// The name a kept file is recorded by: its set's database name, or its own.
std::optional<std::string> RecordedName(std::string_view name)
{
    if (std::optional<std::string> base = KeptSetBase(name))
        return base;
    if (IsPendingReadingsName(name))
        return std::string(name);
    return std::nullopt;
}

std::string Folder(const CString& profilesFolder)
{
    std::string folder = profilesFolder.ToUtf8();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The record lies in the folder that holds the profiles folder (the program
// folder), beside no database.
std::string RecordPath(const std::string& folder)
{
    return (std::filesystem::path(folder).parent_path().parent_path() / kRecord).string();
}

std::set<std::string> ReadRecord(const std::string& folder)
{
    std::set<std::string> told;
    std::ifstream in(RecordPath(folder), std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            told.insert(line);
    return told;
}

// What a kept file is recorded by: its name, with the inode and time of
// modification of the file it is named by, so that a file made later under a
// name told before (the clock set back, say) is named again.
std::string RecordKey(const std::string& folder, const std::string& name)
{
    const CString named = KeptSetName(CString::FromUtf8(folder + name));
    const std::optional<FileLook> look = named.IsEmpty() ? std::nullopt : LookAt(named.ToUtf8());
    if (!look)
        return std::string();
    return name + "\t" + std::to_string(look->inode) + "." + std::to_string(look->modified.tv_sec) + "." +
           std::to_string(look->modified.tv_nsec);
}

}  // namespace

std::optional<std::string> KeptSetBase(std::string_view fileName)
{
    // One side file's suffix at most: "X.db-wal-journal" is no file of a set.
    for (std::string_view side : kAppliedSideFiles)
        if (fileName.ends_with(side)) {
            fileName.remove_suffix(side.size());
            break;
        }
    if (!fileName.starts_with(kKeptSetPrefix) || !fileName.ends_with(".db"))
        return std::nullopt;
    return std::string(fileName);
}

CString KeptSetName(const CString& base)
{
    for (const char* suffix : kSetFiles)
        if (FileExists(base + CString(suffix)))
            return base + CString(suffix);
    return CString();
}

std::vector<CString> UntoldKeptFiles(const CString& profilesFolder)
{
    const std::string folder = Folder(profilesFolder);
    const std::set<std::string> told = ReadRecord(folder);
    std::set<std::string> untold;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (const std::optional<std::string> name = RecordedName(entry.path().filename().string());
            name && told.count(RecordKey(folder, *name)) == 0)
            untold.insert(*name);
    // A name none of whose files is there (a link to nothing) keeps nothing of ours.
    std::vector<CString> files;
    for (const std::string& name : untold)
        if (const CString file = KeptSetName(CString::FromUtf8(folder + name)); !file.IsEmpty())
            files.push_back(file);
    return files;
}

bool NoteKeptFilesTold(const CString& profilesFolder, const std::vector<CString>& files)
{
    const std::string folder = Folder(profilesFolder);
    std::set<std::string> told;
    // Files gone, or made anew, leave the record.
    for (const std::string& key : ReadRecord(folder))
        if (key == RecordKey(folder, key.substr(0, key.find('\t'))))
            told.insert(key);
    bool added = false;
    for (const CString& file : files)
        if (const std::optional<std::string> name =
                RecordedName(std::filesystem::path(file.ToUtf8()).filename().string()))
            if (const std::string key = RecordKey(folder, *name); !key.empty())
                added = told.insert(key).second || added;
    if (!added)
        return true;
    std::string text;
    for (const std::string& name : told)
        text += name + "\n";
    const CString record = CString::FromUtf8(RecordPath(folder));
    const bool written =
        ReplaceFileWith(record, [&text](int fd, const std::string&) { return WriteAll(fd, text.data(), text.size()); });
    if (!written)
        WriteLog(3, u"the record of the kept files told could not be written: %s", record);
    return written;
}

bool NoteKeptFileTold(const CString& profilesFolder, const CString& file)
{
    return file.IsEmpty() || NoteKeptFilesTold(profilesFolder, {file});
}

CString InProfilesFolder(const CString& path) { return CString(u"profiles/") + path.Mid(path.ReverseFind(u'/') + 1); }

CString NamedForOperator(const CString& path, const CString& profilesFolder)
{
    // The folders are compared as the system finds them, whatever way each was written.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path.ToUtf8()).parent_path();
    return std::filesystem::equivalent(folder, profilesFolder.ToUtf8(), ec) ? InProfilesFolder(path) : path;
}
