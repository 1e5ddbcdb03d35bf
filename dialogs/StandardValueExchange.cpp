#include "dialogs/StandardValueExchange.h"

#include <cmath>

#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"

void DDX_StandardValue(CDataExchange* pDX, UINT id, float& value, double low, double high)
{
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, id, value);
        return;
    }
    double typed = value;
    DDX_Text(pDX, id, typed);
    if (pDX->Failed())
        return;
    if (std::isfinite(typed) && typed >= low && typed <= high) {
        value = static_cast<float>(typed);
        return;
    }
    const CString lowText = FormatControlNumber(low, 9);
    const CString highText = FormatControlNumber(high, 9);
    AfxMessageBox(g_english ? FormatText(u"Please enter a number between %s and %s.", lowText, highText)
                            : FormatText(u"请输入%s到%s之间的数字。", lowText, highText),
                  MB_ICONWARNING);
    pDX->Fail();
}
