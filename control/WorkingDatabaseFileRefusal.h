#pragma once
// A path the operator chose or that came from outside (a file to open, import
// or write, a recent or dropped file, a document on the command line, a
// printer's file) is refused when it names a file of the working database,
// and the operator is told; the file is never opened (store/WorkingDatabaseFiles.h).

#include "platform/CString.h"

// True, after telling the operator, when `path` names a file of the working database.
bool RefuseWorkingDatabaseFile(const CString& path);
// The same for the working file's side files only: the database commands
// take the working file itself as what it is.
bool RefuseWorkingDatabaseSideFile(const CString& path);
