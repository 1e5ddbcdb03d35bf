#include "store/DbText.h"

#include <sqlite3.h>

#include "platform/CodePage.h"

CString DbUtf8ToCString(std::string_view utf8)
{
    if (utf8.empty())
        return CString();
    return CString(MultiByteToWide(utf8, CP_UTF8));
}

CString DbErrorMessage(sqlite3* db)
{
    if (db == nullptr)
        return CString();
    return DbUtf8ToCString(sqlite3_errmsg(db));
}
