#pragma once
// The working files whose start did not end well: what lies beside such a
// file was not judged, or the start could not finish what a crash left
// undone (an archive's note), so SQLite must not open it, recover it in
// place or have it written. From the moment a start begins until it ends
// well, every connection of the store to the file is refused (its reads, an
// insert, an archive, a reader thread's: any TestRows on that path), except
// the start's own steps, and no file of the working database is made,
// renamed or removed. The start that ends well lifts the refusal.
//
// Process-wide, since every object of the store that opens the file (a
// reader thread has a connection of its own) must refuse it alike.
#include "platform/CString.h"

void MarkUnjudged(const CString& workingFile);
void MarkJudged(const CString& workingFile);
bool IsUnjudged(const CString& workingFile);
