#pragma once
// The program's own resource tables (Chinese).
#include "platform/gui/ResourceTables.h"

const ResourceTables* ChineseResourceTables();
