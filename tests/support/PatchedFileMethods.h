#pragma once
// The file methods a test's file layer puts in place of the real layer's.
// The real layer gives the database and its journal different method tables;
// each gets one patched copy, shared by every file that uses it, for as long
// as the process runs (a connection may close after the layer is gone).
// `Layer` keeps the copies of one test layer apart from another's.

#include <sqlite3.h>

#include <mutex>

template <typename Layer>
class PatchedFileMethods {
public:
    // Points a file the real layer just opened at the patched copy of its
    // methods, made by `patch` from the real ones the first time.
    static void Use(sqlite3_file* file, void (*patch)(sqlite3_io_methods&))
    {
        if (file->pMethods == nullptr)
            return;
        // Threads of the program open their connections at the same time.
        std::lock_guard lock(s_mutex);
        for (Copy& c : s_copies) {
            if (c.original == nullptr) {
                c.original = file->pMethods;
                c.patched = *file->pMethods;
                patch(c.patched);
            }
            if (c.original == file->pMethods) {
                file->pMethods = &c.patched;
                return;
            }
        }
    }
    // The real methods of a file pointed at a patched copy; null for another.
    static const sqlite3_io_methods* Original(const sqlite3_file* file)
    {
        for (const Copy& c : s_copies)
            if (&c.patched == file->pMethods)
                return c.original;
        return nullptr;
    }

private:
    struct Copy {
        const sqlite3_io_methods* original;
        sqlite3_io_methods patched;
    };
    static inline std::mutex s_mutex;
    static inline Copy s_copies[4] = {};
};
