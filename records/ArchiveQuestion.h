#pragma once
// The questions asked before the tests held make way for others: each says
// what Yes does, in the same words (the current tests are archived in the
// "profiles" folder, not deleted), and the question about another instrument
// what No does (the tests stay, no test is taken, every test asks again), in
// the interface's language. Yes and No, captioned "Warning", with the
// warning icon.
#include "platform/CString.h"

enum class ArchiveQuestion {
    OpenDatabase,       // Open Database, before the file is chosen
    FileOfAnotherType,  // a test file (or an import) of another instrument type
    OtherInstrument,    // an instrument of another type or firmware, at its connection or its test
};

CString ArchiveQuestionText(ArchiveQuestion question);
// Asks the question; true on Yes.
bool AskToArchive(ArchiveQuestion question);
