#include "control/RecordCommands.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "control/KOLMDoc.h"
#include "records/Tm30Refresh.h"

namespace {

constexpr int kElectricalCopyType = 23;

}  // namespace

DeleteSelectedResult DeleteSelectedTests(CKOLMDoc& doc)
{
    const std::vector<int> deleted = doc.DeleteCheckedTests();
    DeleteSelectedResult result;
    const int firstRemaining = doc.Edit([&](KOLMDocData& d) {
        if (std::find(deleted.begin(), deleted.end(), d.m_curSpectData.ID) != deleted.end()) {
            CSpectDataInfo identity;
            CSpectDataInfo::CopyRecordIdentity(identity, d.m_curSpectData);
            identity.ID = 0;
            CSpectDataInfo::CopyRecord(d.m_curSpectData, identity);
        }
        if (d.m_checkList.empty() || d.m_curSpectData.HasData)
            return 0;
        return d.m_checkList.front().first;
    });

    if (doc.Read([](const KOLMDocData& d) { return d.m_checkList.empty(); })) {
        doc.ClearDatabase();
        result.listsEmpty = true;
    } else if (firstRemaining != 0) {
        CSpectDataInfo record;
        if (doc.LoadTestRecords(firstRemaining, record)) {
            RefreshTm30(record);
            doc.Edit([&](KOLMDocData& d) {
                CSpectDataInfo::CopyRecord(d.m_curSpectData, record);
                CopyMarkInfo(record.Mark, d.m_curSpectData.Mark);
                d.m_curSpectData.GamutTest = record.GamutTest;
                d.m_curSpectData.GamutRef = record.GamutRef;
            });
            result.currentReloaded = true;
        }
    }
    return result;
}

bool SelectTestRecord(CKOLMDoc& doc, int row)
{
    const int index = row - 1;
    const int id = doc.Read([index](const KOLMDocData& d) {
        return index >= 0 && std::size_t(index) < d.m_checkList.size() ? d.m_checkList[std::size_t(index)].first : 0;
    });
    if (id == 0)
        return false;
    CSpectDataInfo record;
    if (!doc.LoadTestRecords(id, record))
        return false;
    record.WaveStartF = float(record.WaveStart);
    record.WaveEndF = float(record.WaveEnd);
    RefreshTm30(record);
    doc.Edit([&](KOLMDocData& d) {
        const CSpectDataInfo& current = d.m_curSpectData;
        if (record.TypeCode == kElectricalCopyType) {
            record.Voltage = current.Voltage;
            record.Current = current.Current;
            record.Power = current.Power;
            record.Pf = current.Pf;
        }
        const bool lockRef = d.m_sysSetting.m_lockRef != 0;
        if (current.HasData && (!lockRef || !d.m_refSpectData.HasData))
            CSpectDataInfo::CopyRecord(d.m_refSpectData, current);
        CSpectDataInfo::CopyRecord(d.m_curSpectData, record);
        // The test shows the mark it was stored with, and its TM-30 polygons.
        CopyMarkInfo(record.Mark, d.m_curSpectData.Mark);
        d.m_curSpectData.GamutTest = record.GamutTest;
        d.m_curSpectData.GamutRef = record.GamutRef;
    });
    return true;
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
