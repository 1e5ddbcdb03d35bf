/*
 * Looks a path up among the working database's files and, when the result counts as refused, warns
 * the operator with the path in the message; the two public checks differ only in which lookup
 * results count.
 */
#include "control/WorkingDatabaseFileRefusal.h"

#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "store/WorkingDatabaseFiles.h"

namespace {

bool Refuse(const CString& path, bool refused)
{
    if (refused)
        KMessageBox((g_english ? CString(u"This file belongs to the working database the program is using, and is "
                                         u"neither opened nor written:\n")
                               : CString(u"该文件属于程序正在使用的工作数据库，不会被打开或写入：\n")) +
                        path,
                    g_english ? u"Warning" : u"警告", MB_OK | MB_ICONWARNING);
    return refused;
}

}  // namespace

bool RefuseWorkingDatabaseFile(const CString& path)
{
    return Refuse(path, FindWorkingDatabaseFile(path) != WorkingDatabaseFile::None);
}

// The working file itself gives false here, with no message.
bool RefuseWorkingDatabaseSideFile(const CString& path)
{
    return Refuse(path, FindWorkingDatabaseFile(path) == WorkingDatabaseFile::SideFile);
}
