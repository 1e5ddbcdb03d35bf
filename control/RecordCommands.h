#pragma once
// What the view's record commands do to the document and its database: the
// Delete Selected, select-record and check-record handlers. Qt-free; the view
// adds the dialogs and the pane updates.

#include <optional>

#include "control/KOLMDoc.h"
#include "platform/CString.h"

// Deletes the tests listed and checked, and only they: the stored ones from
// the database, then every one (a reading not stored yet from memory only)
// from the document's lists.
DeleteSelectedResult DeleteSelectedTests(CKOLMDoc& doc);
// Tells the operator that the database refused the delete and the tests
// stay, with the readings not stored yet that were checked among them: why,
// and what to do.
void TellDeleteRefused(const DeleteSelectedResult& refused);
// Whether taking in another database would archive tests: tests listed,
// readings pending, or rows of the working file the lists do not show (a
// file that cannot be counted may hold some).
bool HoldsTestsToArchive(CKOLMDoc& doc);
// The refusal's reason when another program holds the working database.
CString WorkingDatabaseInUseText();
// Where the tests of the lists went when they were put aside.
CString PutAsideText(int tests, const CString& archive);
// What becomes of readings the working database did not take (after the
// box's own words): why and what to do, kept, marked, and stored later, lost
// to a crash before then, and to the exit while the disk stays full.
CString PendingReadingsText(const CKOLMDoc::PendingReadings& pending);
// What the exit's question tells of the pending readings it would lose.
struct PendingAtExit {
    int count = 0;
    RefusalCause why;      // as the working file last refused them
    RefusalCause fileWhy;  // as their own file was refused
    // Asked again after a Retry: how many readings were stored since the
    // question before (none, or some but not all).
    std::optional<int> retried;
    bool testStopped = false;  // the exit stopped a test, which Cancel does not start again
};
// The exit's question when the pending readings can be kept nowhere, neither
// in the working database nor in a file of their own: after a Retry, what it
// stored; every cause that keeps them out (a full disk, another program
// holding the working file), each named once with what to do; Retry, Exit
// (they are lost) or Cancel (the program goes on, they stay pending, a test
// the exit stopped stays stopped).
CString PendingReadingsLostAtExitQuestion(const PendingAtExit& pending);
// The status of the pending readings for the status bar, and the words once
// they are all stored (none pending).
CString PendingStatusText(const CKOLMDoc::PendingReadings& pending);
// Where the readings still pending at the exit were written (empty: nowhere,
// and why when the disk or the folder refused the working file or their own
// file); the English words follow the count's number.
CString PendingReadingsKeptText(int count, const CString& file, const RefusalCause& why = RefusalCause(),
                                const RefusalCause& fileWhy = RefusalCause());
// A command that stores the pending readings first (`command`, its name in
// the interface's language) changed nothing, as they cannot be stored now.
CString ReadingsPendingRefusalText(const CString& command, const CKOLMDoc::PendingReadings& pending);
// The tests of this run could not be put aside at the exit (`atExit`) or
// for another instrument's tests: why, where they stay and what to do.
CString TestsNotArchivedText(const WorkingFileAside& aside, bool atExit);
// The tests held could not be archived for a reading (`fileNotOpened` empty)
// or a test file of another kind: why, what became of it, and what to do.
CString OtherKindNotTakenText(const RefusalCause& why, const CString& fileNotOpened = CString());

// A double-clicked data-list row (1-based) becomes the current record, the
// previous one the reference as the lock setting says: a stored test as
// loaded, a pending reading as held. False when the row is not a test of the
// lists or its record cannot be loaded; a listed one that cannot be loaded
// is told, the test on screen staying.
bool SelectTestRecord(CKOLMDoc& doc, int row);

// A data-list box (0-based row) changed; false when the row is not in the lists.
bool CheckTestRecord(CKOLMDoc& doc, int row, int checked);
