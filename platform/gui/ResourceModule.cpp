/*
 * Looks up strings, menus, toolbars and dialog texts by id in the current set of tables, which is
 * the program's own set or that of a loaded library. Both sources are atomic pointers and a flag
 * picks between them, so a switch copies no table. Accelerator lookups bypass the switch and read
 * the program's set.
 */
#include "ResourceModule.h"

#include <algorithm>
#include <atomic>

#include <dlfcn.h>

namespace {

// Serves until tables are installed and whenever null is passed, so g_programTables can be
// dereferenced without a test.
const ResourceTables kEmpty{};
std::atomic<const ResourceTables*> g_programTables{&kEmpty};
std::atomic<const ResourceTables*> g_libraryTables{nullptr};
std::atomic<bool> g_useLibrary{false};

// Scans from the front, so the first of two entries with the same id wins. The pointer returned
// refers into the table itself.
template <class Entry>
const Entry* FindById(std::span<const Entry> entries, UINT id)
{
    const auto it = std::ranges::find(entries, id, &Entry::id);
    return it == entries.end() ? nullptr : &*it;
}

}  // namespace

void SetProgramResources(const ResourceTables* tables) { g_programTables = tables ? tables : &kEmpty; }

bool LoadResourceLibrary(const CString& path)
{
    void* handle = dlopen(path.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    auto get = reinterpret_cast<ResourceTablesFunction>(dlsym(handle, kResourceTablesSymbol));
    const ResourceTables* tables = get ? get() : nullptr;
    if (!tables) {
        dlclose(handle);
        return false;
    }
    // The tables live inside the library, so its handle stays open. They are stored before the
    // flag is raised.
    g_libraryTables = tables;
    g_useLibrary = true;
    return true;
}

void UseProgramResources() { g_useLibrary = false; }

bool ResourceLibraryLoaded() { return g_libraryTables.load() != nullptr; }

const ResourceTables& CurrentResources()
{
    const ResourceTables* library = g_libraryTables;
    return g_useLibrary && library ? *library : *g_programTables.load();
}

const ResourceTables& ProgramResources() { return *g_programTables.load(); }

CString LoadResString(UINT id)
{
    const ResString* s = FindById(CurrentResources().strings, id);
    return s ? CString::FromUtf8(s->text) : CString();
}

const ResMenu* FindMenuResource(UINT id) { return FindById(CurrentResources().menus, id); }

const ResToolBar* FindToolBarResource(UINT id) { return FindById(CurrentResources().toolBars, id); }

CString LoadDialogText(UINT dialog, UINT control)
{
    for (const ResDialogText& t : CurrentResources().dialogTexts)
        if (t.dialog == dialog && t.control == control)
            return CString::FromUtf8(t.text);
    return CString();
}

const ResAccelTable* FindProgramAccelerators(UINT id) { return FindById(ProgramResources().accelerators, id); }
