#pragma once
// The start-up's note to the operator when the working database could not be
// used as it was: what was found, where the file was kept, and whether the
// list starts empty or with the tests that could be read of it, in the
// language of the current resource tables.

#include "platform/CString.h"
#include "store/TestDatabase.h"

CString WorkingDatabaseDamageMessage(const WorkingDatabaseDamage& damage);
