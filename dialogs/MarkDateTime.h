#pragma once
// The product mark's typed test time and whether the report prints it in
// place of the test's own date and time; set by the product-mark dialog.
#include <atomic>

#include "platform/CString.h"

extern CString g_markDateTime;
extern std::atomic<int> g_useMarkDateTime;
