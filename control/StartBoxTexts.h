#pragma once
// The texts of the start's own boxes about the working database, in the
// interface's language: why the start could not judge it (with what it had
// done by then and what the operator can do), the tests not restored that
// could not be archived, and the files kept aside earlier that no box has
// named.
#include <vector>

#include "platform/CString.h"
#include "store/TestDatabase.h"

// `start` refused, with what its tries had done before.
CString StartRefusedText(const StartResult& start);
// The tests the operator did not restore stay in the working file, and the
// question comes again: why, and what to do before the answer No.
CString TestsNotArchivedAtTheQuestionText(const WorkingFileAside& aside);
CString KeptFilesNotNamedText(const std::vector<CString>& files);
