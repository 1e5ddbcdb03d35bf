#pragma once
// What the view's record commands do to the document and its database: the
// Delete Selected, select-record and check-record handlers and the database
// file commands. Qt-free; the view adds the dialogs and the pane updates.

#include "control/KOLMDoc.h"
#include "platform/CString.h"

// Deletes the tests listed and checked, and only they, from the database and
// from the document's lists.
DeleteSelectedResult DeleteSelectedTests(CKOLMDoc& doc);
// Tells the operator that the database refused the delete and the tests stay.
void TellDeleteRefused();

// A double-clicked data-list row (1-based) becomes the current record, the
// previous one the reference as the lock setting says. False when the row
// is not a test of the lists or its record cannot be loaded.
bool SelectTestRecord(CKOLMDoc& doc, int row);

// A data-list box (0-based row) changed; false when the row is not in the lists.
bool CheckTestRecord(CKOLMDoc& doc, int row, int checked);

enum class OpenDatabaseResult { CannotOpen, CannotCopy, Replaced, Reload };
// Checks the file and puts it in place of the working database (archived
// first); the working database itself is only reloaded.
OpenDatabaseResult OpenDatabaseInto(CKOLMDoc& doc, const CString& path);

// Save Database has something to copy only while the working file exists.
bool WorkingDatabaseExists(const CKOLMDoc& doc);
enum class SaveDatabaseResult { NoDatabase, SameFile, CannotCopy, Saved };
SaveDatabaseResult SaveDatabaseAs(CKOLMDoc& doc, const CString& path);

// The same file by device and inode; false when either does not exist.
bool IsSameFile(const CString& first, const CString& second);
