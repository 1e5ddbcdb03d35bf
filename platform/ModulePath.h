#pragma once
// Where the program's data files live.
#include "CString.h"
#include "WinTypes.h"

// Full path of the running executable, computed once and cached.
CString GetModulePath();
void DestroyModulePathCache();
// Folder of the data files, ending with '/': the environment variable KOLM_HOME
// when set and not empty, else the executable's folder.
CString GetProgramFolder();
// The path up to and including its last '/'; empty when it has none.
CString FolderOf(const CString& path);
// The program folder followed by "profiles/".
CString GetProfilesFolder();
// Creates every missing level of the folder; non-zero only when the deepest
// level was created by this call.
BOOL CreateDirectoryPath(const CString& folder);
