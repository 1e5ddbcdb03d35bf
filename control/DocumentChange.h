#pragma once
// One change of the document's record list, as its listener hears of it:
// records appended at the end (stored, or pending: not stored yet), pending
// records stored since, records removed, or every record gone (and where the
// tests went when they were put aside). The positions are those of the
// record list (and so of the data list's rows).
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "records/TestKind.h"

struct DocumentChange {
    enum class Kind { Added, Stored, Removed, Cleared };
    Kind kind = Kind::Cleared;
    // Added: `count` records from position `first` on (the end of the list
    // before), all of the kind `testKind` (instrument type and type-25
    // options), and all pending or all stored.
    // Stored: the `count` pending records from position `first` on are stored now.
    int first = 0;
    int count = 0;
    TestKind testKind;
    bool pending = false;
    // Removed: runs (first position, count) in ascending order, positions as
    // they were before the removal.
    std::vector<std::pair<int, int>> removed;
    // Cleared: the archive `archived` tests were put aside in, when they were.
    CString archive;
    int archived = 0;

    static DocumentChange Added(int first, int count, TestKind testKind, bool pending = false)
    {
        DocumentChange change;
        change.kind = Kind::Added;
        change.first = first;
        change.count = count;
        change.testKind = testKind;
        change.pending = pending;
        return change;
    }
    static DocumentChange Stored(int first, int count)
    {
        DocumentChange change;
        change.kind = Kind::Stored;
        change.first = first;
        change.count = count;
        return change;
    }
    static DocumentChange Removed(std::vector<std::pair<int, int>> runs)
    {
        DocumentChange change;
        change.kind = Kind::Removed;
        change.removed = std::move(runs);
        return change;
    }
    static DocumentChange Cleared(CString archive = CString(), int archived = 0)
    {
        DocumentChange change;
        change.archive = std::move(archive);
        change.archived = archived;
        return change;
    }
};
