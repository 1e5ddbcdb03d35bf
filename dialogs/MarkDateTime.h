#pragma once
// The product mark's typed test time and whether the report prints it in
// place of the test's own date and time; set by the product-mark dialog and
// read by the report printer, both on the UI thread.
#include "platform/CString.h"

extern CString g_markDateTime;
extern int g_useMarkDateTime;
