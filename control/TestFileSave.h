#pragma once
// Save As: the document's current record written as a test file (".venk",
// ".vnk"), in the form File Open reads back.

#include "platform/CString.h"

class CKOLMDoc;

// Writes the file whole or not at all: the bytes go to a temporary file
// beside it, which then replaces it. False when it cannot be written; an
// existing file of that name is then unchanged.
bool SaveTestFile(CKOLMDoc& doc, const CString& path);
