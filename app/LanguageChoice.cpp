/*
 * Settles the interface language from the arguments first and the locale name second.
 */
#include "LanguageChoice.h"

#include <cstdlib>

std::string SystemLocaleName()
{
    // An empty variable counts as unset: LC_ALL empty and LANG=zh_CN.UTF-8 give zh_CN.UTF-8 when
    // LC_MESSAGES is unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

bool IsEnglishSwitch(const CString& arg) { return arg == CString(u"/E") || arg == CString(u"/e"); }

bool ChooseEnglishInterface(const std::vector<CString>& args, const std::string& systemLocale)
{
    for (const CString& arg : args)
        if (IsEnglishSwitch(arg))
            return true;
    // Every Chinese locale (zh_CN, zh_TW, zh_HK, ...) shares the primary language.
    return systemLocale.rfind("zh", 0) != 0;
}
