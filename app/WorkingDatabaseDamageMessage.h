#pragma once
// The start-up's note to the operator on what it kept aside of the working
// database: what was found, where it was kept (as "profiles/<name>", with the
// journal or the log kept beside it), and whether the list starts empty or
// with the tests that could be read of it (`offered`: the restore question
// follows), in the language of the current resource tables.

#include "platform/CString.h"
#include "store/TestDatabase.h"

CString WorkingDatabaseDamageMessage(const WorkingDatabaseDamage& damage, bool offered);
