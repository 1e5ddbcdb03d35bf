#pragma once
// The name of a colour standard is one token of the standards text files, read
// back up to the first blank and stored in the ANSI code page, so the editors
// take only names that survive a save and a load.
#include "platform/CString.h"

inline constexpr int kMaxStandardNameLength = 259;

// Empty when the name is acceptable, else the message that says why not, in
// the interface language.
CString StandardNameProblem(const CString& name);
