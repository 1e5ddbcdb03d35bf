/*
 * Hands the value and its limits to the general range-checked text exchange.
 */
#include "dialogs/StandardValueExchange.h"

#include "platform/gui/DialogDataExchange.h"

void DDX_StandardValue(CDataExchange* pDX, UINT id, float& value, double low, double high)
{
    DDX_TextInRange(pDX, id, value, low, high);
}
