#pragma once
// Tables that are the same in both languages: toolbar 128 and accelerators 128.
#include <span>

#include "platform/gui/ResourceTables.h"

std::span<const ResToolBar> SharedToolBars();
std::span<const ResAccelTable> SharedAccelerators();
