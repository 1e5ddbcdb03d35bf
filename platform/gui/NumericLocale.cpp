/*
 * Resets the numeric locale category for the whole process, leaving the others alone.
 */
#include "NumericLocale.h"

#include <clocale>

void ResetNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
