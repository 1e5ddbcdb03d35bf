#include "tables/ParameterRow.h"

const char16_t* ParameterRow::Label(int language) const
{
    switch (language) {
    case LanguageSimplifiedChinese:
        return simplified;
    case LanguageEnglish:
        return english;
    case LanguageTraditionalChinese:
        return traditional;
    default:
        return nullptr;
    }
}
