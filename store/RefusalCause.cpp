#include "store/RefusalCause.h"

#include <cstring>

#include "platform/Format.h"

RefusalCause RefusalOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return RefusalCause::NoRoom;
    case EACCES:
    case EPERM:
    case EROFS:
        return RefusalCause::NotWritable;
    default:
        return RefusalCause(RefusalCause::Failed, error);
    }
}

CString RefusalLogText(const RefusalCause& cause)
{
    switch (cause.kind) {
    case RefusalCause::NoRoom:
        return u" (no room on the disk)";
    case RefusalCause::KeepsChanging:
        return u" (changed by another program meanwhile)";
    case RefusalCause::InUse:
        return u" (in use by another program)";
    case RefusalCause::NotWritable:
        return u" (not writable by the program)";
    case RefusalCause::Failed:
        break;
    }
    if (cause.error == 0)
        return CString();
    char text[128];
    return FormatText(u" (%s)", CString::FromUtf8(strerror_r(cause.error, text, sizeof text)));
}
