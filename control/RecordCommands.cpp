#include "control/RecordCommands.h"

#include <algorithm>
#include <vector>

#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"

DeleteSelectedResult DeleteSelectedTests(CKOLMDoc& doc) { return doc.DeleteCheckedTests(); }

void TellDeleteRefused()
{
    const CString text = g_english ? CString(u"Can't delete the selected tests from the database!\nThey are kept.")
                                   : CString(u"无法从数据库中删除选中的测试数据！\n数据已保留。");
    KMessageBox(text, g_english ? u"Error" : u"错误", MB_ICONERROR);
}

CString WorkingDatabaseInUseText()
{
    return g_english ? CString(u"The working database is in use by another program.")
                     : CString(u"工作数据库正被其它程序使用。");
}

CString PutAsideText(int tests, const CString& archive)
{
    // The archive's name in the profiles folder, where every archive goes.
    const int slash = archive.ReverseFind(u'/');
    const CString name = CString(u"profiles/") + archive.Mid(slash + 1);
    if (!g_english)
        return FormatText(u"%d条测试数据已归档为“%s”", tests, name);
    return FormatText(tests == 1 ? u"%d test archived as \"%s\"" : u"%d tests archived as \"%s\"", tests, name);
}

bool SelectTestRecord(CKOLMDoc& doc, int row)
{
    const int index = row - 1;
    const int id = doc.Read([index](const KOLMDocData& d) {
        return index >= 0 && std::size_t(index) < d.m_checkList.size() ? d.m_checkList[std::size_t(index)].first : 0;
    });
    return id != 0 && doc.MakeStoredTestCurrent(id);
}

bool CheckTestRecord(CKOLMDoc& doc, int row, int checked)
{
    return doc.Edit([&](KOLMDocData& d) {
        if (row < 0 || std::size_t(row) >= d.m_checkList.size() || std::size_t(row) >= d.m_spectDataList.size())
            return false;
        d.m_checkList[std::size_t(row)].second = checked;
        d.m_spectDataList[std::size_t(row)].Checked = checked;
        return true;
    });
}
