#pragma once
// The start-up's note to the operator when the working database could not be
// used: what was found, where the file was kept and that the list starts
// empty, in the language of the current resource tables.

#include "platform/CString.h"
#include "store/TestDatabase.h"

CString WorkingDatabaseDamageMessage(const WorkingDatabaseDamage& damage);
