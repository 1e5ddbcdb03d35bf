#include "control/KOLMDoc.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/Archive.h"
#include "platform/HugePages.h"
#include "platform/Log.h"
#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "platform/ReplaceFile.h"

namespace {

CString ConfigPath() { return GetProgramFolder() + CString(u"kolm.cfg"); }

// Stored tests are read this many rows at a time when a database is loaded.
constexpr int kLoadRun = 100;

// Records copied under one hold of the data's lock while the list grows
// (about half a megabyte).
constexpr std::size_t kGrowthStep = 64;
// Copies started again after an edit before the rest is copied in one hold.
constexpr int kGrowthAttempts = 3;

std::size_t GrownCapacity(std::size_t size) { return std::max<std::size_t>(2 * size, 16); }

}  // namespace

CKOLMDoc::CKOLMDoc() : m_database(GetProfilesFolder())
{
    // No other thread exists yet, so the restore question is asked without the lock.
    m_database.OpenTempDatabase();

    const CString folder = GetProgramFolder();
    m_data.m_chromaInfo.LoadChromaText(folder + CString(u"chroma.txt"));
    if (!m_data.m_chromaInfo.m_regions.empty())
        m_data.m_curChromaRegion = m_data.m_chromaInfo.m_regions.front();
    m_data.m_sdcmInfo.LoadSdcmText(folder + CString(u"sdcm.txt"));
    m_data.m_sysSetting.LoadSettingsProfile(ConfigPath());
    m_data.m_markInfo.LoadMarkProfile(ConfigPath());
    CopyMarkInfo(m_data.m_markInfo, m_data.m_curSpectData.Mark);
}

CKOLMDoc::~CKOLMDoc()
{
    SaveSettings();
    std::lock_guard lock(m_databaseMutex);
    ArchiveWorkingDatabaseLocked();
}

int CKOLMDoc::SaveSettings()
{
    const CString path = ConfigPath();
    // Copied inside the batch: the file's lock orders two saves, so the later
    // copy is the one that stays.
    const BOOL saved = WritePrivateProfileBatchW(path, [&] {
        const auto [settings, mark] =
            Read([](const KOLMDocData& d) { return std::pair(d.m_sysSetting, d.m_markInfo); });
        settings.SaveSettingsProfile(path);
        mark.SaveMarkProfile(path);
    });
    if (!saved)
        WriteLog(3, u"settings not saved: %s", path);
    return saved ? 1 : 0;
}

int CKOLMDoc::RenewWorkingDatabase()
{
    std::lock_guard databaseLock(m_databaseMutex);
    if (!ArchiveWorkingDatabaseLocked())
        return 0;
    {
        const auto lock = LockData();
        ClearTestListsLocked();
        m_data.m_dataType = -1;
    }
    // The file is gone now, so this creates it without asking anything.
    return m_database.OpenTempDatabase();
}

int CKOLMDoc::ArchiveWorkingDatabaseLocked()
{
    // Whether tests are kept depends on the file, not on the current record:
    // a file with tests is archived; only an empty one is deleted.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(m_database.GetDatabasePath().ToUtf8()), ec))
        return 1;
    int count = 0;
    if (m_database.CountTestRecords(count) && count == 0) {
        m_database.RemoveTempDatabase();
        return 1;
    }
    return m_database.ArchiveTempDatabase();
}

int CKOLMDoc::ReplaceWorkingDatabase(const CString& path)
{
    std::lock_guard lock(m_databaseMutex);
    // Nothing is copied over tests that could not be put aside.
    if (!ArchiveWorkingDatabaseLocked())
        return 0;
    return ReplaceFileWithCopy(m_database.GetDatabasePath(), path) ? 1 : 0;
}

int CKOLMDoc::CopyWorkingDatabase(const CString& path)
{
    // Under the database's lock, so no test is written into the file while it is copied.
    std::lock_guard lock(m_databaseMutex);
    return ReplaceFileWithCopy(path, m_database.GetDatabasePath()) ? 1 : 0;
}

CKOLMDoc::TakeResult CKOLMDoc::LoadTestFile(CArchive& ar)
{
    CSpectDataInfo record = CurrentRecord();
    record.Serialize(ar);
    if (!record.LoadAccepted) {
        // Only the refusal is noted: a running test may have replaced the
        // current record while the operator was being asked.
        const auto lock = LockData();
        m_data.m_curSpectData.LoadAccepted = 0;
        return TakeResult::Refused;
    }
    return TakeLoadedRecord(record);
}

CKOLMDoc::TakeResult CKOLMDoc::TakeLoadedRecord(const CSpectDataInfo& record)
{
    // The file work (archive, insert) runs under the database's lock only;
    // the panes' lock is taken just to read and change the lists.
    std::lock_guard databaseLock(m_databaseMutex);
    const auto [listedOtherType, dataType] = Read([&](const KOLMDocData& d) {
        return std::pair(std::ranges::any_of(d.m_spectDataList,
                                             [&](const CSpectDataInfo& r) { return r.TypeCode != record.TypeCode; }),
                         d.m_dataType);
    });
    int stored = 0;
    const bool otherType = listedOtherType || (dataType >= 0 && dataType != record.TypeCode &&
                                               m_database.CountTestRecords(stored) && stored > 0);
    if (otherType) {
        // The operator agreed to let the tests of the other instrument type
        // go: they are kept in an archive and the working database starts
        // empty, so it never holds two instrument types.
        if (!m_database.ArchiveTempDatabase() || !m_database.OpenTempDatabase())
            return TakeResult::NotArchived;
        Edit([](KOLMDocData& d) { d.m_dataType = -1; });
        ClearTestLists();
    }
    CSpectDataInfo taken = record;
    const bool inserted = m_database.InsertTestRecord(taken) == TestDatabase::kInsertStored;
    MakeRoomForOneTestLocked();
    const auto lock = LockData();
    KOLMDocData& d = m_data;
    d.m_curSpectData = taken;
    if (inserted)
        d.m_dataType = d.m_curSpectData.TypeCode;
    AddTestToListsLocked(CSpectDataInfo(d.m_curSpectData));
    d.m_curSpectData.HasData = 1;
    return TakeResult::Taken;
}

void CKOLMDoc::AddTestToLists(const CSpectDataInfo& record, int keepType)
{
    // A record that could not be stored has no ID; it must not make the
    // stored tests go. The database is emptied outside the panes' lock.
    std::lock_guard databaseLock(m_databaseMutex);
    if (keepType == 0 && record.ID >= 1 && Read([](const KOLMDocData& d) { return d.m_dataType; }) != record.TypeCode) {
        m_database.ClearDatabase();
        const auto lock = LockData();
        m_data.m_dataType = record.TypeCode;
        ClearTestListsLocked();
    }
    MakeRoomForOneTestLocked();
    const auto lock = LockData();
    AddTestToListsLocked(record);
}

void CKOLMDoc::MakeRoomForOneTestLocked()
{
    for (int attempt = 0; attempt < kGrowthAttempts; ++attempt) {
        std::size_t size = 0;
        std::uint64_t edits = 0;
        {
            const auto lock = LockData();
            const std::vector<CSpectDataInfo>& list = m_data.m_spectDataList;
            if (list.size() < list.capacity())
                return;
            size = list.size();
            edits = m_edits;
        }
        // The old records are freed with `grown` once it holds them, outside the lock.
        std::vector<CSpectDataInfo> grown;
        grown.reserve(GrownCapacity(size));
        // The new buffer's pages are touched here, not in the steps: a first
        // touch costs more than the copy itself.
        std::memset(static_cast<void*>(grown.data()), 0, grown.capacity() * sizeof(CSpectDataInfo));
        if (CopyListInSteps(grown, edits))
            return;
    }
    // Edited at every try: the vector grows under one hold, as it always did.
    const auto lock = LockData();
    std::vector<CSpectDataInfo>& list = m_data.m_spectDataList;
    if (list.size() == list.capacity())
        list.reserve(GrownCapacity(list.size()));
}

bool CKOLMDoc::CopyListInSteps(std::vector<CSpectDataInfo>& grown, std::uint64_t edits)
{
    for (std::size_t copied = 0;;) {
        {
            // Not LockData: the growth is the one that lets the others go first.
            std::lock_guard lock(m_mutex);
            if (m_edits != edits)
                return false;
            std::vector<CSpectDataInfo>& list = m_data.m_spectDataList;
            const std::size_t end = std::min(copied + kGrowthStep, list.size());
            grown.insert(grown.end(), list.begin() + std::ptrdiff_t(copied), list.begin() + std::ptrdiff_t(end));
            copied = end;
            if (copied == list.size()) {
                list.swap(grown);
                return true;
            }
        }
        while (m_dataWaiters.load() > 0)
            std::this_thread::yield();
    }
}

std::unique_lock<std::mutex> CKOLMDoc::LockData() const
{
    ++m_dataWaiters;
    std::unique_lock lock(m_mutex);
    --m_dataWaiters;
    return lock;
}

void CKOLMDoc::AddTestToListsLocked(const CSpectDataInfo& record, bool referenceFollows)
{
    KOLMDocData& d = m_data;

    if (d.m_sysSetting.m_lockRef == 0) {
        if (d.m_curSpectData.HasData && referenceFollows)
            CSpectDataInfo::CopyRecord(d.m_refSpectData, d.m_curSpectData);
    } else if (!d.m_refSpectData.HasData && d.m_curSpectData.HasData) {
        CSpectDataInfo::CopyRecord(d.m_refSpectData, d.m_curSpectData);
    }

    CSpectDataInfo::CopyRecord(d.m_curSpectData, record);

    if (d.m_checkList.empty()) {
        d.m_waveStart = d.m_curSpectData.WaveStart;
        d.m_waveEnd = d.m_curSpectData.WaveEnd;
    } else {
        if (d.m_curSpectData.WaveStart < d.m_waveStart)
            d.m_waveStart = d.m_curSpectData.WaveStart;
        if (d.m_curSpectData.WaveEnd > d.m_waveEnd)
            d.m_waveEnd = d.m_curSpectData.WaveEnd;
    }
    d.m_checkList.emplace_back(record.ID, record.Checked);
    d.m_spectDataList.push_back(d.m_curSpectData);
}

void CKOLMDoc::ClearTestLists()
{
    const auto lock = LockData();
    ClearTestListsLocked();
}

void CKOLMDoc::ClearTestListsLocked()
{
    ++m_edits;
    std::vector<CSpectDataInfo>().swap(m_data.m_spectDataList);
    std::vector<std::pair<int, int>>().swap(m_data.m_checkList);
    m_data.m_waveEnd = 780;
    m_data.m_waveStart = 380;
}

int CKOLMDoc::LoadWorkingDatabase(const std::function<void(int position)>& loaded)
{
    int count = 0;
    CountTestRecords(count);
    {
        const auto lock = LockData();
        ClearTestListsLocked();
        // Room for every test at once: a growing list would copy the records again and again.
        m_data.m_spectDataList.reserve(std::size_t(std::max(count, 0)));
        m_data.m_checkList.reserve(std::size_t(std::max(count, 0)));
        // Over 100 MB for 10,000 tests, written once: page faults would cost more than the copies.
        AdviseHugePages(m_data.m_spectDataList.data(), m_data.m_spectDataList.capacity() * sizeof(CSpectDataInfo));
    }
    // The next run of rows is read on a worker, over a connection of its own
    // to the working file, while the tests of the run before are added. Two
    // runs' records take turns, so their memory is not handed back and
    // faulted in again for every run.
    struct Run {
        std::vector<CSpectDataInfo> records;
        int lastId = 0;
        int read = 0;
    };
    TestDatabase reader(m_database.GetProfilesFolder());
    reader.BeginBatch();
    const auto readAfter = [&reader](int afterId, std::vector<CSpectDataInfo> records) {
        Run run;
        run.records = std::move(records);
        run.records.clear();
        run.records.reserve(kLoadRun);
        run.lastId = afterId;
        run.read = reader.LoadTestRecordRange(afterId, kLoadRun, run.records, run.lastId);
        return run;
    };
    int position = 0;
    int afterId = 0;
    std::future<Run> next = std::async(std::launch::async, readAfter, afterId, std::vector<CSpectDataInfo>());
    std::vector<CSpectDataInfo> spare;
    for (;;) {
        Run run = next.get();
        if (!run.read || run.lastId == afterId)
            break;
        afterId = run.lastId;
        next = std::async(std::launch::async, readAfter, afterId, std::move(spare));
        for (std::size_t i = 0; i < run.records.size(); ++i) {
            {
                // As AddTestToLists; the reference record that follows the
                // current one is copied only before the last test of a run,
                // where a caller may look at it. Counted as an edit: a list
                // growing meanwhile for a test starts its copy again.
                const auto lock = LockData();
                ++m_edits;
                AddTestToListsLocked(run.records[i], i + 1 == run.records.size());
            }
            if (loaded)
                loaded(position);
            ++position;
        }
        spare = std::move(run.records);
    }
    reader.EndBatch();
    return position;
}

CString CKOLMDoc::GetDatabasePath() const
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.GetDatabasePath();
}

CSpectDataInfo CKOLMDoc::CurrentRecord() const
{
    const auto lock = LockData();
    return m_data.m_curSpectData;
}

CSysSettingInfo CKOLMDoc::Settings() const
{
    const auto lock = LockData();
    return m_data.m_sysSetting;
}

std::optional<WorkingDatabaseDamage> CKOLMDoc::WorkingDatabaseStartDamage() const
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.StartDamage();
}

int CKOLMDoc::StoreAndListTest(CSpectDataInfo& record, const std::function<void()>& listed)
{
    std::lock_guard databaseLock(m_databaseMutex);
    const bool staged = m_database.StageTestRecord(record) == TestDatabase::kInsertStored;
    MakeRoomForOneTestLocked();
    {
        const auto lock = LockData();
        AddTestToListsLocked(record);
    }
    std::exception_ptr listedFailed;
    try {
        if (listed)
            listed();
    } catch (...) {
        listedFailed = std::current_exception();
    }
    const int listedId = record.ID;
    const bool stored = staged && m_database.CommitStagedTest(record) == TestDatabase::kInsertStored;
    Edit([&](KOLMDocData& d) {
        if (stored) {
            d.m_dataType = record.TypeCode;
            return;
        }
        // The listed copies lose the ID the commit did not keep; no test is
        // listed meanwhile (the database's lock is held).
        if (listedId == 0)
            return;
        if (d.m_curSpectData.ID == listedId)
            d.m_curSpectData.ID = 0;
        for (std::size_t i = d.m_spectDataList.size(); i-- > 0;)
            if (d.m_spectDataList[i].ID == listedId) {
                d.m_spectDataList[i].ID = 0;
                break;
            }
        for (std::size_t i = d.m_checkList.size(); i-- > 0;)
            if (d.m_checkList[i].first == listedId) {
                d.m_checkList[i].first = 0;
                break;
            }
    });
    if (listedFailed)
        std::rethrow_exception(listedFailed);
    return stored ? 1 : 0;
}

int CKOLMDoc::LoadTestRecords(int id, CSpectDataInfo& record)
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.LoadTestRecords(id, record);
}

int CKOLMDoc::LoadTestIds(std::vector<int>& ids)
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.LoadTestIds(ids);
}

int CKOLMDoc::LoadWaveRange(int& start, int& end)
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.LoadWaveRange(start, end);
}

int CKOLMDoc::CountTestRecords(int& count)
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.CountTestRecords(count);
}

int CKOLMDoc::ClearDatabase()
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.ClearDatabase();
}

int CKOLMDoc::DeleteTestRecord(int id)
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.DeleteTestRecord(id);
}

int CKOLMDoc::OpenDatabaseFile(const CString& path)
{
    std::lock_guard lock(m_databaseMutex);
    return m_database.OpenDatabaseFile(path);
}

void CKOLMDoc::BeginDatabaseBatch()
{
    std::lock_guard lock(m_databaseMutex);
    m_database.BeginBatch();
}

void CKOLMDoc::EndDatabaseBatch()
{
    std::lock_guard lock(m_databaseMutex);
    m_database.EndBatch();
}
