#pragma once
// Where resources come from: the program's own tables, or the tables of the
// English resource library once it is loaded (kept loaded until the process ends).
#include "ResourceTables.h"
#include "platform/CString.h"

// Installs the program's own tables; they serve until a library is loaded.
void SetProgramResources(const ResourceTables* tables);
// Loads the resource library at the path and makes its tables current; false when
// the file cannot be loaded or does not export the tables.
bool LoadResourceLibrary(const CString& path);
// Back to the program's own tables (the library stays loaded).
void UseProgramResources();
bool ResourceLibraryLoaded();

const ResourceTables& CurrentResources();
const ResourceTables& ProgramResources();

// Lookups in the current tables; empty or null when the id is not there.
CString LoadResString(UINT id);
const ResMenu* FindMenuResource(UINT id);
const ResToolBar* FindToolBarResource(UINT id);
CString LoadDialogText(UINT dialog, UINT control);
// Accelerators always come from the program's own tables.
const ResAccelTable* FindProgramAccelerators(UINT id);
