#pragma once
// The record of the renames the program begins in one folder by a second
// name: a file given its new name as a second one, then the old name removed
// (a rename where the file system takes no flags) or given to another file
// (a file kept aside under a second name, or as a copy where the file system
// gives none, while a new one takes its place). A kill in between leaves one
// file under both names, which on the disk looks like any second name the
// operator may give a file (ln): only this record tells the program's own.
//
// Before the second name or the copy is made, the file's name, the name it
// is to get and what tells that very file from another (FileOrigin) are
// appended to "renames-begun.lst" of the folder and flushed to the disk, with
// the record's own name when it is new. The next start finishes a rename
// only while a line names exactly these two names and the old one still
// holds that very file (and the new one too, for a second name). The record
// goes once no rename in it is cut short (each complete, undone or never
// begun), and that is flushed. Every line carries a checksum: a line a power
// cut tore is never read, and it was torn before its second name was made.
#include <string>
#include <vector>

#include "RecordLine.h"
#include "ReplaceFile.h"

// A rename recorded as begun, and what became of its names.
struct BegunRename {
    std::string from;  // whole paths in the record's folder
    std::string to;
    bool copy = false;       // the new name is given to a copy, not the file itself
    FileOrigin origin;       // the very file recorded
    bool fromStill = false;  // the old name still holds the very file recorded
    bool kept = false;       // the new name holds it too (a second name), or is there (a copy)
    // Begun, and cut short before the old name went.
    bool CutShort() const { return fromStill && kept; }
    // Judges `fromStill` and `kept` again by what the names hold now.
    void LookAgain();
};

class RenameRecord {
public:
    enum class Way { SecondName, Copy };

    // The record of the folder (its path ending with '/').
    explicit RenameRecord(const std::string& folder);

    // Records that the file at `from` is about to get the name `to` too (both
    // in the folder), as a second name or a copy, and flushes that; false,
    // errno set, when it cannot be (then no second name may be made).
    bool Begin(const std::string& from, const std::string& to, const ReplaceFileCalls& calls,
               Way way = Way::SecondName) const;
    // The renames recorded, in the order they were.
    std::vector<BegunRename> Renames() const;
    // Removes the record, flushing the folder, once no rename in it is cut
    // short; nothing when there is none. errno is kept.
    void EndWhenDone(const ReplaceFileCalls& calls) const;

    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};
