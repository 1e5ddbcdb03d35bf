#pragma once
// The folders pending files (PendingFile) were begun in, other than those the
// start cleans anyway (the program folder and profiles): a short list in the
// program folder, written before the first pending file of a folder is made,
// so that the next start also removes what a crash or a power cut left there.
// A list is kept only once the program asks for one; tests and tools that do
// not ask keep none.
#include <string>
#include <vector>

#include "CString.h"

// Removes from the folders the list names what interrupted replacements left
// there (RemoveLeftoverTemporaries), then the list. Only safe while no
// replacement of this program can be running in them. The number removed.
int RemoveLeftoversOfListedFolders(const CString& listFile);
// From now on, each folder a pending file is begun in, other than these and
// the list's own, goes into the list before the file is made.
void KeepPendingFolderList(const CString& listFile, const std::vector<CString>& cleanedFolders);
// Keeps no list from now on, and removes the one kept: only once no pending
// file of the program is left (at a normal end).
void EndPendingFolderList();
// Adds the folder to the list, when one is kept and the folder is not in it.
void NotePendingFolder(const std::string& folder);
