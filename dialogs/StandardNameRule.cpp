/*
 * Tests a name in a fixed order and returns the message for the first rule it breaks.
 */
#include "dialogs/StandardNameRule.h"

#include "platform/CodePage.h"
#include "platform/Language.h"

namespace {

CString InLanguage(const char16_t* english, const char16_t* chinese) { return g_english ? english : chinese; }

}  // namespace

CString StandardNameProblem(const CString& name)
{
    if (name.IsEmpty())
        return InLanguage(u"Please enter a name.", u"请输入名称。");
    if (name.GetLength() > kMaxStandardNameLength)
        return InLanguage(u"The name is too long: at most 259 characters.", u"名称太长：最多259个字符。");
    for (char16_t ch : name.str())
        if (ch <= u' ' || ch == u'\u3000')
            return InLanguage(u"The name must not contain blanks.", u"名称不能包含空格。");
    const std::u16string& text = name.str();
    // A character the ANSI code page lacks comes back changed or missing, so the round trip
    // reveals it.
    if (MultiByteToWide(WideToMultiByte(text, CP_ACP), CP_ACP) != text)
        return InLanguage(u"The name holds characters that cannot be saved.", u"名称含有无法保存的字符。");
    return {};
}
