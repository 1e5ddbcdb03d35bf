#pragma once
// Which file a path names: its device and inode, so that a file renamed or
// replaced under the same name is told apart from the one seen before.
#include <string>
#include <utility>

#include "platform/CString.h"

// Device and inode of the file at the path; zeros when there is none.
std::pair<unsigned long, unsigned long> FileIdentity(const CString& path);
// Whether anything has that name (a link is followed).
bool FileExists(const CString& path);
// Whether a journal or log SQLite would apply as it opens the database lies beside it.
bool HasAppliedSideFile(const CString& database);
// Whether the two files hold the same bytes (false when either cannot be
// read). What both hold as holes, where the file system tells them, is not
// read: comparing copies of a sparse file costs its data, not its size.
bool SameFileBytes(const std::string& one, const std::string& other);
