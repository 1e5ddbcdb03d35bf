#pragma once
// Where the program's data files live.
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"

// Full path of the running executable, computed once and cached.
CString GetModulePath();
void DestroyModulePathCache();
// Folder of the data files, ending with '/': the environment variable KOLM_HOME
// when set and not empty, else the executable's folder.
CString GetProgramFolder();
// The path up to and including its last '/'; empty when it has none.
CString FolderOf(const CString& path);
// Folders holding the files shipped with the program (libVENKEng.so,
// XYZ1NM.STD, V2.STD, Default.layout), in search order: the program folder,
// then the executable's folder when that is another one. So a KOLM_HOME that
// holds only data files still finds them. Each ends with '/'.
std::vector<CString> GetShippedFileFolders();
// The path of the file in the first of the folders that holds it; empty
// when none does.
CString FindFileIn(const std::vector<CString>& folders, const CString& name);
CString FindShippedFile(const CString& name);
// The folders as a message names them, separated by ", ".
CString JoinFolders(const std::vector<CString>& folders);
// The program folder followed by "profiles/".
CString GetProfilesFolder();
