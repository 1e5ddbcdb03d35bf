/*
 * Remembers on disk which folders hold temporary files, so that a run can clean up after one that
 * was cut short. At the start the old list is read and its folders cleaned, and only then is a new
 * one begun, since the first folder noted replaces the list file. The list's path, while not
 * empty, is the switch that turns noting on, and one lock guards this shared state.
 */
#include "PendingFileFolders.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "Log.h"
#include "ReplaceFile.h"

namespace {

struct PendingFolders {
    // Writing the list makes a pending file of its own, in a cleaned folder.
    std::recursive_mutex mutex;
    CString listFile;
    std::vector<std::string> cleaned;
    std::vector<std::string> listed;
};

PendingFolders& State()
{
    static PendingFolders folders;
    return folders;
}

// Gives a folder one spelling for comparing: "/a/b//" becomes "/a/b", while "/" stays as it is.
std::string WithoutEndSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool Has(const std::vector<std::string>& folders, const std::string& folder)
{
    return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

}  // namespace

int RemoveLeftoversOfListedFolders(const CString& listFile)
{
    int removed = 0;
    {
        // A list that cannot be opened yields no lines, so the result is then 0.
        std::ifstream list(listFile.ToUtf8());
        for (std::string folder; std::getline(list, folder);)
            if (!folder.empty())
                removed += RemoveLeftoverTemporaries(CString::FromUtf8(folder));
    }
    ::unlink(listFile.ToUtf8().c_str());
    return removed;
}

void KeepPendingFolderList(const CString& listFile, const std::vector<CString>& cleanedFolders)
{
    PendingFolders& state = State();
    std::lock_guard lock(state.mutex);
    state.listFile = listFile;
    state.cleaned = {FolderOfPath(listFile.ToUtf8())};
    for (const CString& folder : cleanedFolders)
        state.cleaned.push_back(WithoutEndSlash(folder.ToUtf8()));
    state.listed.clear();
}

void EndPendingFolderList()
{
    PendingFolders& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.listFile.IsEmpty())
        ::unlink(state.listFile.ToUtf8().c_str());
    // With the path empty, NotePendingFolder returns at once.
    state.listFile.Empty();
    state.listed.clear();
}

void NotePendingFolder(const std::string& folder)
{
    PendingFolders& state = State();
    std::lock_guard lock(state.mutex);
    const std::string name = WithoutEndSlash(folder);
    // A name with a line feed cannot be one line of the list.
    if (state.listFile.IsEmpty() || name.find('\n') != std::string::npos || Has(state.cleaned, name) ||
        Has(state.listed, name))
        return;
    state.listed.push_back(name);
    std::string text;
    // The list is written whole each time, one folder a line.
    for (const std::string& listed : state.listed)
        text += listed + '\n';
    if (!ReplaceFile(state.listFile, text)) {
        // Taken out again, so that the next call for this folder retries the write.
        state.listed.pop_back();
        WriteLog(2, u"folder not listed for the clean-up at the next start: %s", CString::FromUtf8(name));
    }
}
