/*
 * Defines the shared values, with a preset time and the switch off.
 */
#include "dialogs/MarkDateTime.h"

CString g_markDateTime = u"2023-09-01,13:41:20";
int g_useMarkDateTime = 0;
