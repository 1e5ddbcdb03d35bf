#pragma once
// Conversions between our UTF-16 text and Qt's.
#include <QString>

#include "platform/CString.h"

inline QString ToQString(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }

inline CString FromQString(const QString& text)
{
    return CString(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}
