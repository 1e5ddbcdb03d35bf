#pragma once
// What Delete Selected did to the document.
#include "store/RefusalCause.h"

struct DeleteSelectedResult {
    bool refused = false;          // the database kept every test: nothing changed
    RefusalCause why;              // refused: why, as the working database told it
    int readingsKept = 0;          // refused: the readings not stored yet among the rows checked, kept too
    bool listsEmpty = false;       // no test is listed any more
    bool currentReloaded = false;  // the current test went: the first row left replaced it
};
