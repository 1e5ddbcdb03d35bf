#include "control/KOLMDoc.h"

#include <algorithm>
#include <filesystem>

#include "platform/Archive.h"
#include "platform/HugePages.h"
#include "platform/ModulePath.h"

namespace {

CString ConfigPath() { return GetProgramFolder() + CString(u"kolm.cfg"); }

// Stored tests are read this many rows at a time when a database is loaded.
constexpr int kLoadRun = 100;

}  // namespace

CKOLMDoc::CKOLMDoc() : m_database(GetProfilesFolder())
{
    OpenTempDatabase();

    const CString folder = GetProgramFolder();
    m_chromaInfo.LoadChromaText(folder + CString(u"chroma.txt"));
    if (!m_chromaInfo.m_regions.empty())
        m_curChromaRegion = m_chromaInfo.m_regions.front();
    m_sdcmInfo.LoadSdcmText(folder + CString(u"sdcm.txt"));
    m_sysSetting.LoadSettingsProfile(ConfigPath());
    m_markInfo.LoadMarkProfile(ConfigPath());
    CopyMarkInfo(m_markInfo, m_curSpectData.Mark);
}

CKOLMDoc::~CKOLMDoc()
{
    auto lock = Lock();
    m_sysSetting.SaveSettingsProfile(ConfigPath());
    m_markInfo.SaveMarkProfile(ConfigPath());

    // Whether tests are kept depends on the file, not on the current record:
    // a file with tests is archived; only an empty one is deleted.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(GetDatabasePath().ToUtf8()), ec))
        return;
    int count = 0;
    if (m_database.CountTestRecords(count) && count == 0)
        m_database.RemoveTempDatabase();
    else
        m_database.ArchiveTempDatabase();
}

void CKOLMDoc::Serialize(CArchive& ar)
{
    auto lock = Lock();
    m_curSpectData.Serialize(ar);
    if (ar.IsStoring() || !m_curSpectData.LoadAccepted)
        return;
    const bool stored = m_database.InsertTestRecord(m_curSpectData) == TestDatabase::kInsertStored;
    if (stored)
        m_dataType = m_curSpectData.TypeCode;
    AddTestToLists(m_curSpectData, 0);
    m_curSpectData.HasData = 1;
}

void CKOLMDoc::AddTestToLists(const CSpectDataInfo& record, int keepType)
{
    auto lock = Lock();
    // A record that could not be stored has no ID; it must not make the
    // stored tests go.
    if (keepType == 0 && record.TypeCode != m_dataType && record.ID >= 1) {
        m_dataType = record.TypeCode;
        ClearTestLists();
        m_database.ClearDatabase();
    }

    if (m_sysSetting.m_lockRef == 0) {
        if (m_curSpectData.HasData)
            CSpectDataInfo::CopyRecord(m_refSpectData, m_curSpectData);
    } else if (!m_refSpectData.HasData && m_curSpectData.HasData) {
        CSpectDataInfo::CopyRecord(m_refSpectData, m_curSpectData);
    }

    CSpectDataInfo::CopyRecord(m_curSpectData, record);

    if (m_checkList.empty()) {
        m_waveStart = m_curSpectData.WaveStart;
        m_waveEnd = m_curSpectData.WaveEnd;
    } else {
        if (m_curSpectData.WaveStart < m_waveStart)
            m_waveStart = m_curSpectData.WaveStart;
        if (m_curSpectData.WaveEnd > m_waveEnd)
            m_waveEnd = m_curSpectData.WaveEnd;
    }
    m_checkList.emplace_back(record.ID, record.Checked);
    m_spectDataList.push_back(m_curSpectData);
}

void CKOLMDoc::ClearTestLists()
{
    auto lock = Lock();
    std::vector<CSpectDataInfo>().swap(m_spectDataList);
    std::vector<std::pair<int, int>>().swap(m_checkList);
    m_waveEnd = 780;
    m_waveStart = 380;
}

int CKOLMDoc::LoadWorkingDatabase(const std::function<void(int position)>& loaded)
{
    std::vector<CSpectDataInfo> run;
    run.reserve(kLoadRun);
    int position = 0;
    {
        auto lock = Lock();
        ClearTestLists();
        // Room for every test at once: a growing list would copy the records again and again.
        int count = 0;
        m_database.CountTestRecords(count);
        m_spectDataList.reserve(std::size_t(std::max(count, 0)));
        m_checkList.reserve(std::size_t(std::max(count, 0)));
        // Over 100 MB for 10,000 tests, written once: page faults would cost more than the copies.
        AdviseHugePages(m_spectDataList.data(), m_spectDataList.capacity() * sizeof(CSpectDataInfo));
        m_database.BeginBatch();
    }
    int afterId = 0;
    for (;;) {
        run.clear();
        int lastId = afterId;
        {
            auto lock = Lock();
            if (!m_database.LoadTestRecordRange(afterId, kLoadRun, run, lastId))
                break;
        }
        if (lastId == afterId)
            break;
        afterId = lastId;
        for (const CSpectDataInfo& record : run) {
            AddTestToLists(record, 1);
            if (loaded)
                loaded(position);
            ++position;
        }
    }
    auto lock = Lock();
    m_database.EndBatch();
    return position;
}

CString CKOLMDoc::GetDatabasePath() const
{
    std::lock_guard lock(m_mutex);
    return m_database.GetDatabasePath();
}

int CKOLMDoc::OpenTempDatabase()
{
    auto lock = Lock();
    return m_database.OpenTempDatabase();
}

int CKOLMDoc::InsertTestRecord(CSpectDataInfo& record)
{
    auto lock = Lock();
    return m_database.InsertTestRecord(record);
}

int CKOLMDoc::SaveCurrentTest(CSpectDataInfo& record)
{
    auto lock = Lock();
    return m_database.SaveCurrentTest(record, m_dataType);
}

int CKOLMDoc::LoadTestRecords(int id, CSpectDataInfo& record)
{
    auto lock = Lock();
    return m_database.LoadTestRecords(id, record);
}

int CKOLMDoc::LoadTestIds(std::vector<int>& ids)
{
    auto lock = Lock();
    return m_database.LoadTestIds(ids);
}

int CKOLMDoc::CountTestRecords(int& count)
{
    auto lock = Lock();
    return m_database.CountTestRecords(count);
}

int CKOLMDoc::GetMaxTestId(int& out)
{
    auto lock = Lock();
    return m_database.GetMaxTestId(out);
}

int CKOLMDoc::ClearDatabase()
{
    auto lock = Lock();
    return m_database.ClearDatabase();
}

int CKOLMDoc::DeleteTestRecord(int id)
{
    auto lock = Lock();
    return m_database.DeleteTestRecord(id);
}

int CKOLMDoc::OpenDatabaseFile(const CString& path)
{
    auto lock = Lock();
    return m_database.OpenDatabaseFile(path);
}

int CKOLMDoc::ArchiveTempDatabase()
{
    auto lock = Lock();
    return m_database.ArchiveTempDatabase();
}

void CKOLMDoc::BeginDatabaseBatch()
{
    auto lock = Lock();
    m_database.BeginBatch();
}

void CKOLMDoc::EndDatabaseBatch()
{
    auto lock = Lock();
    m_database.EndBatch();
}
