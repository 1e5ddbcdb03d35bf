#pragma once
// The texts of the start's own boxes about the working database, in the
// interface's language: why the start could not judge it (with what the
// operator can do), and the files kept aside earlier that no box has named.
#include <vector>

#include "platform/CString.h"
#include "store/TestDatabase.h"

CString StartRefusedText(StartRefusal why);
CString KeptFilesNotNamedText(const std::vector<CString>& files);
