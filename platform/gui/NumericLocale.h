#pragma once
// Qt sets the process locale from the environment when the application object is
// created. Number parsing and formatting in the C library must stay with '.' as the
// decimal point, so LC_NUMERIC goes back to "C" right after.
void ResetNumericLocale();
