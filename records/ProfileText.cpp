/*
 * Wraps the profile calls so that a text stays within one line when written and within 259
 * characters when read.
 */
#include "records/ProfileText.h"

#include "platform/Profile.h"

CString ReadProfileText(const CString& section, const CString& key, const CString& def, const CString& file)
{
    return GetPrivateProfileStringW(section, key, def, file).Left(kProfileTextMax);
}

BOOL WriteProfileText(const CString& section, const CString& key, const CString& value, const CString& file)
{
    // Works on a copy, so the caller's text keeps its line breaks.
    CString oneLine = value;
    oneLine.Replace(u'\r', u' ');
    oneLine.Replace(u'\n', u' ');
    return WritePrivateProfileStringW(section, key, oneLine, file);
}
