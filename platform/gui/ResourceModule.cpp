#include "ResourceModule.h"

#include <atomic>

#include <dlfcn.h>

namespace {

const ResourceTables kEmpty{};
std::atomic<const ResourceTables*> g_programTables{&kEmpty};
std::atomic<const ResourceTables*> g_libraryTables{nullptr};
std::atomic<bool> g_useLibrary{false};

} // namespace

void SetProgramResources(const ResourceTables* tables)
{
    g_programTables = tables ? tables : &kEmpty;
}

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
    g_libraryTables = tables;
    g_useLibrary = true;
    return true;
}

void UseProgramResources()
{
    g_useLibrary = false;
}

bool ResourceLibraryLoaded()
{
    return g_libraryTables.load() != nullptr;
}

const ResourceTables& CurrentResources()
{
    const ResourceTables* library = g_libraryTables;
    return g_useLibrary && library ? *library : *g_programTables.load();
}

const ResourceTables& ProgramResources()
{
    return *g_programTables.load();
}

CString LoadResString(UINT id)
{
    for (const ResString& s : CurrentResources().strings)
        if (s.id == id)
            return CString::FromUtf8(s.text);
    return CString();
}

const ResMenu* FindMenuResource(UINT id)
{
    for (const ResMenu& m : CurrentResources().menus)
        if (m.id == id)
            return &m;
    return nullptr;
}

const ResToolBar* FindToolBarResource(UINT id)
{
    for (const ResToolBar& t : CurrentResources().toolBars)
        if (t.id == id)
            return &t;
    return nullptr;
}

CString LoadDialogText(UINT dialog, UINT control)
{
    for (const ResDialogText& t : CurrentResources().dialogTexts)
        if (t.dialog == dialog && t.control == control)
            return CString::FromUtf8(t.text);
    return CString();
}

const ResAccelTable* FindProgramAccelerators(UINT id)
{
    for (const ResAccelTable& a : ProgramResources().accelerators)
        if (a.id == id)
            return &a;
    return nullptr;
}
