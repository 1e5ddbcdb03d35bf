/*
 * Passes a row's texts to LabelOf in its parameter order, English first, although language code 0
 * selects simplified Chinese.
 */
#include "tables/ParameterRow.h"

const char16_t* ParameterRow::Label(int language) const { return LabelOf(language, english, simplified, traditional); }
