#include "control/RecordCommands.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/Language.h"
#include "platform/MessageBox.h"

DeleteSelectedResult DeleteSelectedTests(CKOLMDoc& doc) { return doc.DeleteCheckedTests(); }

void TellDeleteRefused()
{
    const CString text = g_english ? CString(u"Can't delete the selected tests from the database!\nThey are kept.")
                                   : CString(u"无法从数据库中删除选中的测试数据！\n数据已保留。");
    KMessageBox(text, g_english ? u"Error" : u"错误", MB_ICONERROR);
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

OpenDatabaseResult OpenDatabaseInto(CKOLMDoc& doc, const CString& path)
{
    if (!doc.OpenDatabaseFile(path))
        return OpenDatabaseResult::CannotOpen;
    if (IsSameFile(path, doc.GetDatabasePath()))
        return OpenDatabaseResult::Reload;
    return doc.ReplaceWorkingDatabase(path) ? OpenDatabaseResult::Replaced : OpenDatabaseResult::CannotCopy;
}

bool WorkingDatabaseExists(const CKOLMDoc& doc)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(doc.GetDatabasePath().ToUtf8()), ec);
}

SaveDatabaseResult SaveDatabaseAs(CKOLMDoc& doc, const CString& path)
{
    if (!WorkingDatabaseExists(doc))
        return SaveDatabaseResult::NoDatabase;
    const CString working = doc.GetDatabasePath();
    // Copying a file onto itself would truncate it.
    if (IsSameFile(path, working))
        return SaveDatabaseResult::SameFile;
    return doc.CopyWorkingDatabase(path) ? SaveDatabaseResult::Saved : SaveDatabaseResult::CannotCopy;
}

bool IsSameFile(const CString& first, const CString& second)
{
    std::error_code ec;
    const bool same =
        std::filesystem::equivalent(std::filesystem::path(first.ToUtf8()), std::filesystem::path(second.ToUtf8()), ec);
    return !ec && same;
}
