#pragma once
// What Delete Selected did to the document.

struct DeleteSelectedResult {
    bool refused = false;          // the database kept every test: nothing changed
    bool listsEmpty = false;       // no test is listed any more
    bool currentReloaded = false;  // the current test went: the first stored one left replaced it
};
