#pragma once
// The whole-file check of the working database (SQLite's quick_check reads
// every page of it). The program begins it as the very first thing, so that
// it runs beside the toolkit's start; the start-up takes its result.

#include <future>

#include "platform/CString.h"

// What the check found: the file intact or damaged, or held by another
// program past the wait, or no room on the disk for what SQLite makes to
// read it, which say nothing of the file.
enum class FileCheck { Intact, Damaged, InUse, NoRoom };

// Begins the check of the file at `path` on a thread of its own, when the
// file exists with nothing beside it: a journal or log is judged first,
// before any connection applies it. The check's connection reads the file
// as it is (SQLite's "immutable"), taking no lock and making no file beside it.
void BeginWorkingFileCheck(const CString& path);
// What the check of the file at `path` found: the check begun for that very
// file when the file is still as it was once that check ended, else a check
// of the file now at the path.
std::future<FileCheck> TakeWorkingFileCheck(const CString& path);
// Waits for a check begun and drops it: its connection is closed after this.
void EndWorkingFileCheck();
