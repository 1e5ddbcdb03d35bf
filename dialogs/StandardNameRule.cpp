#include "dialogs/StandardNameRule.h"

#include "platform/CodePage.h"

CString StandardNameProblem(const CString& name)
{
    if (name.IsEmpty())
        return u"Please enter a name.";
    if (name.GetLength() > kMaxStandardNameLength)
        return u"The name is too long: at most 259 characters.";
    for (char16_t ch : name.str())
        if (ch <= u' ' || ch == u'\u3000')
            return u"The name must not contain blanks.";
    const std::u16string& text = name.str();
    if (MultiByteToWide(WideToMultiByte(text, CP_ACP), CP_ACP) != text)
        return u"The name holds characters that cannot be saved.";
    return {};
}
