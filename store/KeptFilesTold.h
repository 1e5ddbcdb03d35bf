#pragma once
// The files the program keeps aside in the profiles folder for the operator,
// and the record of those the operator was told of. Two kinds:
// - the sets a start keeps of a working database it cannot use as it is
//   ("KOLM_tmp_unreadable_<time>.db" with the journal and log of that name,
//   or those alone when there was no file), each named by its database or,
//   without one, by its first side file;
// - the readings the exit could not store ("<time>_pending.db").
// Each is named until a box naming it was closed with its button; then its
// name, with the inode and time of modification of the file it is named by,
// goes into the record "kept-files-told.lst" beside the profiles folder (in the
// program folder; one a line, the file written whole). A start names every
// such file the record does not hold, whatever ended the program that made
// it before its box.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"

// The database name of the kept set a file of the profiles folder (no
// folder) belongs to; none for another file.
std::optional<std::string> KeptSetBase(std::string_view fileName);
// The file the kept set with this database path is named by; empty when none of its files exists.
CString KeptSetName(const CString& base);
// The kept files of the folder the record does not hold (a set by its name),
// in name order; a name none of whose files is there is none.
std::vector<CString> UntoldKeptFiles(const CString& profilesFolder);
// Records the files (any file of a set stands for the set) as told; false
// when the record could not be written.
bool NoteKeptFilesTold(const CString& profilesFolder, const std::vector<CString>& files);
bool NoteKeptFileTold(const CString& profilesFolder, const CString& file);
// A file of the profiles folder as the operator finds it from the program
// folder: "profiles/<name>".
CString InProfilesFolder(const CString& path);
// Any file as the operator is told of it: a file of the profiles folder as
// InProfilesFolder names it, another by its whole path.
CString NamedForOperator(const CString& path, const CString& profilesFolder);
