#pragma once
// Text to number the way the runtime's _wtof and _wtoi read it (leading blanks,
// the longest number at the start, 0 when there is none), but always with '.'
// as the decimal point, whatever locale the process runs in.
#include "CString.h"

double ParseDouble(const CString& text);
// Values beyond the int range are clamped to it.
int ParseInt(const CString& text);
