#pragma once
// Why the working database or the profiles folder refused, and what the
// operator can do about it, in the interface's language: the one wording of
// every cause, which each box puts among its own sentences; and why no lock
// keeps a second copy of the program off its folder.
#include "platform/CString.h"
#include "store/RefusalCause.h"

// Why, as a clause that starts in lower case and has no full stop ("the disk
// that holds the program folder is full"). A failure of no named cause says
// what the system reported where it is known, and that the log tells more.
CString RefusalWhy(const RefusalCause& cause);
// What the operator can do, as such a clause ("free some space on the
// disk"); empty when there is nothing but to try again.
CString RefusalRemedy(const RefusalCause& cause);
// Why no lock keeps a second copy of the program off `folder`, and what to
// do, then start the program again: the whole text of the box.
CString FolderNotLockableText(const CString& folder, const RefusalCause& cause);
// The clause as a sentence of its own: a capital, a full stop.
CString AsSentence(const CString& clause);
// The clause starting with a capital, for a sentence that goes on.
CString Capitalized(const CString& clause);
// `told` (what became of the tests or the readings, in whole sentences)
// between why and, where the cause names it, what to do: a format of the
// remedy clause for each language (English, Chinese).
CString TellRefusal(const RefusalCause& cause, const CString& told, const char16_t* const remedyFormat[2]);
// The same, for a file the operator chose outside the program's folders (a
// printed PDF): its words name `folder` where they name the program folder
// or the "profiles" folder ("the disk that holds the folder \"/mnt/usb\" is
// full"). Only for a cause of a named kind: a failure of no named kind is told
// as the working database's.
CString TellRefusalIn(const CString& folder, const RefusalCause& cause, const CString& told,
                      const char16_t* const remedyFormat[2]);
