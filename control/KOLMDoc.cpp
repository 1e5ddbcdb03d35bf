#include "control/KOLMDoc.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

#include "control/RecordCommands.h"
#include "platform/Archive.h"
#include "platform/HugePages.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "records/InstrumentType.h"
#include "records/Tm30Refresh.h"
#include "store/FileIdentity.h"
#include "store/KeptFilesTold.h"
#include "store/SeparateTestFile.h"
#include "store/StoredTestReader.h"

namespace {

CString ConfigPath() { return GetProgramFolder() + CString(u"kolm.cfg"); }

// Runs of stored tests read ahead of the list when a database is loaded.
constexpr std::size_t kRunsAhead = 8;

// Records copied under one hold of the data's lock while the list grows
// (about half a megabyte).
constexpr std::size_t kGrowthStep = 64;
// Copies started again after an edit before the rest is copied in one hold.
constexpr int kGrowthAttempts = 3;

std::size_t GrownCapacity(std::size_t size) { return std::max<std::size_t>(2 * size, 16); }

// The local time as the archives are named: "%Y%m%d%H%M%S".
CString LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return CString::FromUtf8(text);
}

// The record holds no test any more, only the instrument's identity.
void EmptyKeepingIdentity(CSpectDataInfo& record)
{
    CSpectDataInfo identity;
    CSpectDataInfo::CopyRecordIdentity(identity, record);
    identity.ID = 0;
    CSpectDataInfo::CopyRecord(record, identity);
    // The record's copy leaves the TM-30 polygons out.
    record.ClearGamutPolygons();
}

// The kind whose electrical values are typed for the test on screen.
constexpr int kElectricalCopyType = 23;

// The reference record follows the current one as the spectrum pane's Roll /
// Lock choice says: Roll (0) always shows the test before, Lock the first one.
void FollowReference(CSpectDataInfo& reference, const CSpectDataInfo& current, int lockRef)
{
    if (current.HasData && (lockRef == 0 || !reference.HasData))
        CSpectDataInfo::CopyRecord(reference, current);
}

// The record becomes the current one with the mark it was taken or stored
// with and its TM-30 polygons, which the record's copy leaves out.
void CopyAsCurrent(CSpectDataInfo& current, const CSpectDataInfo& record)
{
    CSpectDataInfo::CopyRecord(current, record);
    CopyMarkInfo(record.Mark, current.Mark);
    current.GamutTest = record.GamutTest;
    current.GamutRef = record.GamutRef;
}

// A stored test, as loaded, made current in the pair of records.
void TakeStoredTest(CSpectDataInfo loaded, CSpectDataInfo& current, CSpectDataInfo& reference, int lockRef)
{
    // The electrical values typed for the test on screen stay with the tests looked at after it.
    if (loaded.TypeCode == kElectricalCopyType && current.HasData) {
        loaded.Voltage = current.Voltage;
        loaded.Current = current.Current;
        loaded.Power = current.Power;
        loaded.Pf = current.Pf;
    }
    FollowReference(reference, current, lockRef);
    CopyAsCurrent(current, loaded);
}

}  // namespace

void CKOLMDoc::LoadReferenceFiles()
{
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
    if (m_leaveFiles)
        return;
    SaveSettings();
    KeptReadings kept[2];
    WorkingFileAside aside;
    {
        std::lock_guard lock(m_databaseMutex);
        kept[0] = m_keptForExit;
        kept[1] = KeepPendingReadingsLocked();
        // Left in place when it cannot be put aside: the next start offers it.
        aside = m_database.PutAside();
    }
    // Told once the files are as they stay, with no lock held.
    for (const KeptReadings& readings : kept) {
        if (readings.count == 0)
            continue;
        KMessageBox(PendingReadingsKeptText(readings.count, readings.file, readings.why, readings.fileWhy),
                    g_english ? u"Warning" : u"警告",
                    MB_OK | (readings.file.IsEmpty() ? MB_ICONERROR : MB_ICONWARNING));
        // Closed by a termination signal, the box named nothing: the next start names the file.
        if (!Ending())
            NoteKeptFileTold(m_database.GetProfilesFolder(), readings.file);
    }
    if (!aside.done)
        KMessageBox(TestsNotArchivedText(aside, true), g_english ? u"Warning" : u"警告", MB_OK | MB_ICONWARNING);
}

void CKOLMDoc::SetFileCalls(const ReplaceFileCalls& calls)
{
    std::lock_guard lock(m_databaseMutex);
    m_database.SetFileCalls(calls);
    m_fileCalls = &calls;
}

CKOLMDoc::KeptReadings CKOLMDoc::KeepPendingReadingsLocked()
{
    // The last chance for the working file, as long as any operation waits.
    if (StorePendingReadingsLocked(true))
        return {};
    RefusalCause why;
    const std::vector<CSpectDataInfo> readings = Read([this, &why](const KOLMDocData&) {
        why = m_pending.LastRefusal();
        return m_pending.All();
    });
    // Never in the working file beside its tests: the next start may restore them.
    RefusalCause fileWhy;
    const CString file = SeparateTestFile::Write(readings, m_database.GetProfilesFolder(),
                                                 LocalTimeStamp() + u"_pending", *m_fileCalls, &fileWhy);
    WriteLog(3, u"%d readings not stored in the working database, kept in: %s", int(readings.size()), file);
    if (!file.IsEmpty()) {
        const auto lock = LockData();
        m_pending.Clear();
    }
    return {int(readings.size()), file, why, fileWhy};
}

bool CKOLMDoc::KeepPendingReadingsForExit(RefusalCause* fileRefused)
{
    bool kept = false;
    {
        std::lock_guard lock(m_databaseMutex);
        const KeptReadings readings = KeepPendingReadingsLocked();
        kept = readings.count == 0 || !readings.file.IsEmpty();
        if (!readings.file.IsEmpty())
            m_keptForExit = readings;
        if (fileRefused != nullptr)
            *fileRefused = readings.fileWhy;
    }
    DeliverChanges();
    return kept;
}

CKOLMDoc::PendingReadings CKOLMDoc::Pending() const
{
    const auto lock = LockData();
    return PendingReadings{m_pending.Count(), m_pending.LastRefusal()};
}

void CKOLMDoc::StorePendingReadings()
{
    {
        std::unique_lock lock(m_databaseMutex, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        StorePendingReadingsLocked(false);
    }
    DeliverChanges();
}

bool CKOLMDoc::StorePendingReadingsLocked(bool wait)
{
    for (;;) {
        std::optional<CSpectDataInfo> reading = Read([this](const KOLMDocData&) {
            return m_pending.Empty() ? std::nullopt : std::optional(m_pending.Oldest());
        });
        if (!reading)
            return true;
        const int inserted =
            wait ? m_database.InsertTestRecord(*reading) : m_database.InsertTestRecordWithoutWait(*reading);
        const auto lock = LockData();
        if (inserted != TestDatabase::kInsertStored) {
            m_pending.NoteRefusal(m_database.Failure());
            return false;
        }
        KOLMDocData& d = m_data;
        ++m_edits;
        d.m_dataType = reading->TypeCode;
        const PendingReadingQueue::Stored stored = m_pending.TakeOldest(d.m_checkList.size());
        if (stored.row) {
            d.m_checkList[*stored.row].first = reading->ID;
            d.m_spectDataList[*stored.row].ID = reading->ID;
            NoteChangeLocked(DocumentChange::Stored(int(*stored.row), 1));
        }
        if (stored.current)
            d.m_curSpectData.ID = reading->ID;
    }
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

WorkingFileAside CKOLMDoc::RenewWorkingDatabase()
{
    WorkingFileAside aside;
    {
        std::lock_guard databaseLock(m_databaseMutex);
        if (!StorePendingReadingsLocked(false)) {
            aside.why = Pending().why;
        } else {
            aside = m_database.PutAside();
            if (PutTestsAsideLocked(aside) && !m_database.EnsureWorkingFile())
                WriteLog(3, u"no working database after archiving: %s", m_database.GetDatabasePath());
        }
    }
    DeliverChanges();
    return aside;
}

bool CKOLMDoc::PutTestsAsideLocked(const WorkingFileAside& aside)
{
    if (!aside.done)
        return false;
    const auto lock = LockData();
    m_data.m_dataType = -1;
    ClearTestListsLocked(aside.tests > 0 ? aside.archive : CString(), aside.tests);
    return true;
}

CKOLMDoc::ReplaceResult CKOLMDoc::ReplaceWorkingDatabase(const CString& path, TakenIn* taken, WorkingFileAside* aside,
                                                         bool partialJournalAccepted)
{
    ReplaceResult result = ReplaceResult::CannotCopy;
    TakenIn takenIn;
    WorkingFileAside putAside;
    {
        std::lock_guard lock(m_databaseMutex);
        if (!StorePendingReadingsLocked(false)) {
            result = Pending().why == RefusalCause::InUse ? ReplaceResult::InUse : ReplaceResult::CannotCopy;
        } else {
            result = m_database.TakeIn(path, putAside, takenIn, partialJournalAccepted);
            PutTestsAsideLocked(putAside);
            // The copy may have taken the working file with it and not come.
            m_database.EnsureWorkingFile();
        }
    }
    DeliverChanges();
    if (taken != nullptr)
        *taken = takenIn;
    if (aside != nullptr)
        *aside = putAside;
    return result;
}

bool CKOLMDoc::WorkingDatabaseExists() const { return FileExists(GetDatabasePath()); }

CKOLMDoc::CopyResult CKOLMDoc::CopyWorkingDatabase(const CString& path)
{
    // Under the database's lock, so no test is written into the file while it
    // is copied; the copy is one file that holds every test.
    // A copy without the pending readings would be taken for the whole run.
    TestDatabase::HandOutResult copied = TestDatabase::HandOutResult::CannotCopy;
    bool pendingLeft = false;
    {
        std::lock_guard lock(m_databaseMutex);
        pendingLeft = !StorePendingReadingsLocked(false);
        if (!pendingLeft)
            copied = m_database.HandOut(path);
    }
    DeliverChanges();
    if (pendingLeft)
        return CopyResult::ReadingsPending;
    switch (copied) {
    case TestDatabase::HandOutResult::Saved:
        return CopyResult::Saved;
    case TestDatabase::HandOutResult::NoDatabase:
        return CopyResult::NoDatabase;
    case TestDatabase::HandOutResult::SameFile:
        return CopyResult::SameFile;
    case TestDatabase::HandOutResult::TargetHasLog:
        return CopyResult::TargetHasLog;
    case TestDatabase::HandOutResult::CannotCopy:
        break;
    }
    return CopyResult::CannotCopy;
}

CKOLMDoc::TakeResult CKOLMDoc::LoadTestFile(CArchive& ar)
{
    // The file's test starts from a fresh record: it carries what the file
    // holds and nothing of the test on screen. Only whether a test is shown,
    // and of which type, counts: reading then asks before a file of another
    // instrument type replaces the tests.
    const CSpectDataInfo current = CurrentRecord();
    CSpectDataInfo record;
    record.HasData = current.HasData;
    record.TypeCode = current.TypeCode;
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
    CSpectDataInfo taken = record;
    // As a reading: the product mark in force when the file is opened.
    taken.Mark = Read([](const KOLMDocData& d) { return d.m_markInfo; });
    AddResult added = AddResult::NotArchived;
    {
        std::lock_guard databaseLock(m_databaseMutex);
        added = AddReadingLocked(taken, true);
    }
    DeliverChanges();
    switch (added) {
    case AddResult::NotArchived:
        return TakeResult::NotArchived;
    case AddResult::InUse:
        return TakeResult::InUse;
    default:
        return TakeResult::Taken;
    }
}

CKOLMDoc::AddResult CKOLMDoc::AddReading(CSpectDataInfo& record)
{
    AddResult added = AddResult::NotArchived;
    {
        std::lock_guard databaseLock(m_databaseMutex);
        added = AddReadingLocked(record, false);
    }
    DeliverChanges();
    return added;
}

RefusalCause CKOLMDoc::ArchiveRefusal() const
{
    const auto lock = LockData();
    return m_archiveRefusal;
}

CKOLMDoc::AddResult CKOLMDoc::AddReadingLocked(CSpectDataInfo& record, bool replacesCurrent)
{
    // The file work (archive, commit) runs under the database's lock only;
    // the panes' lock is taken just to read and change the lists. Readings
    // reach the working file in the order they came, the pending ones first;
    // those are tried without a wait, so a reading waits for another program
    // holding the file at most once. The kind rule comes before the commit:
    // after it, emptying the database would take the new reading with it.
    const bool pendingLeft = !StorePendingReadingsLocked(false);
    const WorkingFileAside aside = PutOtherKindAsideLocked(TestKind::Of(record), pendingLeft);
    if (!aside.done) {
        const auto lock = LockData();
        m_archiveRefusal = aside.why;
        return aside.why == RefusalCause::InUse ? AddResult::InUse : AddResult::NotArchived;
    }
    RefreshTm30(record);
    const bool stored = !pendingLeft && m_database.InsertTestRecord(record) == TestDatabase::kInsertStored;
    if (!stored)
        record.ID = 0;
    MakeRoomForOneTestLocked();
    const auto lock = LockData();
    KOLMDocData& d = m_data;
    if (!stored && !pendingLeft)
        m_pending.NoteRefusal(m_database.Failure());
    if (stored)
        d.m_dataType = record.TypeCode;
    if (replacesCurrent) {
        d.m_curSpectData = record;
        AddTestToListsLocked(CSpectDataInfo(d.m_curSpectData), true, !stored);
        d.m_curSpectData.HasData = 1;
    } else {
        AddTestToListsLocked(record, true, !stored);
    }
    return stored ? AddResult::Stored : AddResult::Pending;
}

WorkingFileAside CKOLMDoc::PutOtherKindAsideLocked(const TestKind& kind, bool pendingLeft)
{
    enum class Listed { Nothing, SameKind, OtherKind };
    const auto [listed, pendingOtherKind] = [&] {
        const auto lock = LockData();
        const bool pending =
            m_pending.Any([&](const CSpectDataInfo& reading) { return TestKind::Of(reading) != kind; });
        const Listed kinds = m_listedKinds.empty()                                              ? Listed::Nothing
                             : m_listedKinds.size() > 1 || m_listedKinds.begin()->first != kind ? Listed::OtherKind
                                                                                                : Listed::SameKind;
        return std::pair(kinds, pending);
    }();
    // With nothing listed, the tests stored decide: rows not listed yet or
    // that could not be read are the operator's tests too.
    const bool otherKind =
        pendingOtherKind || (listed == Listed::Nothing ? StoresOtherKindLocked(kind) : listed == Listed::OtherKind);
    if (!otherKind) {
        WorkingFileAside nothing;
        nothing.done = true;
        return nothing;
    }
    // The pending readings would be stored after the archive, beside the new kind.
    if (pendingLeft) {
        WorkingFileAside refused;
        refused.why = Pending().why;
        return refused;
    }
    // Nothing deletes stored tests without the operator's consent: those of
    // the other kind are kept in an archive and the working database starts
    // empty, so it never holds two kinds.
    const WorkingFileAside aside = m_database.PutAside();
    if (!PutTestsAsideLocked(aside))
        return aside;
    // The tests are in the archive now; should no new file be made, the
    // reading is listed unstored and the operator told so.
    if (!m_database.EnsureWorkingFile())
        WriteLog(3, u"no working database after archiving: %s", m_database.GetDatabasePath());
    return aside;
}

bool CKOLMDoc::StoresOtherKindLocked(const TestKind& kind)
{
    int stored = 0;
    if (!m_database.CountTestRecords(stored) || stored == 0)
        return false;
    CSpectDataInfo first;
    return !m_database.LoadTestRecords(0, first) || TestKind::Of(first) != kind;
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

void CKOLMDoc::AddTestToListsLocked(const CSpectDataInfo& record, bool referenceFollows, bool pending)
{
    KOLMDocData& d = m_data;
    // Locked, the reference is taken whenever it is still empty.
    if (referenceFollows || d.m_sysSetting.m_lockRef != 0)
        FollowReference(d.m_refSpectData, d.m_curSpectData, d.m_sysSetting.m_lockRef);
    CopyAsCurrent(d.m_curSpectData, record);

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
    if (pending)
        m_pending.Add(record);
    else
        m_pending.CurrentReplaced();
    const TestKind kind = TestKind::Of(d.m_spectDataList.back());
    ++m_listedKinds[kind];
    NoteChangeLocked(DocumentChange::Added(int(d.m_spectDataList.size()) - 1, 1, kind, pending));
}

void CKOLMDoc::NoteChangeLocked(DocumentChange change)
{
    if (change.kind != DocumentChange::Kind::Removed && change.kind != DocumentChange::Kind::Cleared &&
        !m_changes.empty()) {
        DocumentChange& last = m_changes.back();
        if (last.kind == change.kind && last.first + last.count == change.first && last.testKind == change.testKind &&
            last.pending == change.pending) {
            last.count += change.count;
            return;
        }
    }
    m_changes.push_back(std::move(change));
}

void CKOLMDoc::DeliverChanges()
{
    std::lock_guard delivery(m_deliveryMutex);
    std::vector<DocumentChange> changes;
    {
        const auto lock = LockData();
        changes.swap(m_changes);
    }
    if (m_listener)
        for (const DocumentChange& change : changes)
            m_listener->OnDocumentChanged(change);
}

void CKOLMDoc::ClearTestLists()
{
    {
        const auto lock = LockData();
        ClearTestListsLocked();
    }
    DeliverChanges();
}

void CKOLMDoc::ClearTestListsLocked(const CString& archive, int archived)
{
    ++m_edits;
    // What was noted before is told first; the lists are empty after it either way.
    NoteChangeLocked(DocumentChange::Cleared(archive, archived));
    m_listedKinds.clear();
    m_pending.Unlisted();
    // No test is current once none is listed: the panes show what the lists
    // hold, and the mark the next reading is stamped with.
    EmptyKeepingIdentity(m_data.m_curSpectData);
    CopyMarkInfo(m_data.m_markInfo, m_data.m_curSpectData.Mark);
    m_pending.CurrentReplaced();
    std::vector<CSpectDataInfo>().swap(m_data.m_spectDataList);
    std::vector<std::pair<int, int>>().swap(m_data.m_checkList);
    m_data.m_waveEnd = 780;
    m_data.m_waveStart = 380;
}

int CKOLMDoc::LoadWorkingDatabase(const std::function<void(int position)>& loaded)
{
    // The reader begun while the restore question waited goes on; otherwise
    // one is begun now. It reads on its own thread, over a connection of its
    // own to the working file, ahead of the tests added here.
    std::unique_ptr<StoredTestReader> reader;
    {
        std::lock_guard databaseLock(m_databaseMutex);
        reader = m_database.TakeStartReader();
    }
    int count = 0;
    if (reader) {
        count = reader->Rows();
    } else {
        CountTestRecords(count);
        reader = std::make_unique<StoredTestReader>(m_database.GetProfilesFolder(), count, kRunsAhead);
    }
    {
        const auto lock = LockData();
        ClearTestListsLocked();
        // Room for every test at once: a growing list would copy the records again and again.
        m_data.m_spectDataList.reserve(std::size_t(std::max(count, 0)));
        m_data.m_checkList.reserve(std::size_t(std::max(count, 0)));
        // Over 100 MB for 10,000 tests, written once: page faults would cost more than the copies.
        AdviseHugePages(m_data.m_spectDataList.data(), m_data.m_spectDataList.capacity() * sizeof(CSpectDataInfo));
    }
    // The rows of the lists before go at once; the tests loaded are told as
    // one run at the end.
    DeliverChanges();
    int position = 0;
    for (;;) {
        StoredTestReader::Run run = reader->Next();
        for (std::size_t i = 0; i < run.records.size(); ++i) {
            {
                // As a reading is listed; the reference record that follows the
                // current one is copied only before the last test of a run,
                // where a caller may look at it. Counted as an edit: a list
                // growing meanwhile for a test starts its copy again.
                const auto lock = LockData();
                ++m_edits;
                if (m_data.m_spectDataList.empty())
                    m_data.m_dataType = run.records[i].TypeCode;
                AddTestToListsLocked(run.records[i], i + 1 == run.records.size());
            }
            if (loaded)
                loaded(position);
            ++position;
        }
        if (run.last)
            break;
        reader->GiveBack(std::move(run.records));
    }
    reader.reset();
    // The test shown last has the TM-30 polygons the pane draws.
    if (position > 0)
        Edit([](KOLMDocData& d) { RefreshTm30(d.m_curSpectData); });
    DeliverChanges();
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

int CKOLMDoc::LoadTestRecords(int id, CSpectDataInfo& record)
{
    std::lock_guard lock(m_databaseMutex);
    return LoadListedTestLocked(ListedTest(id), record) ? 1 : 0;
}

ListedTest CKOLMDoc::ListedTestLocked(std::size_t row) const
{
    if (m_pending.Lists(row, m_data.m_checkList.size()))
        return ListedTest(m_data.m_spectDataList[row]);
    return ListedTest(m_data.m_checkList[row].first);
}

std::vector<ListedTest> CKOLMDoc::ListedTests(bool tickedOnly) const
{
    const auto lock = LockData();
    std::vector<ListedTest> tests;
    for (std::size_t row = 0; row < m_data.m_checkList.size(); ++row)
        if (!tickedOnly || m_data.m_checkList[row].second != 0)
            tests.push_back(ListedTestLocked(row));
    return tests;
}

bool CKOLMDoc::LoadListedTest(const ListedTest& test, CSpectDataInfo& record)
{
    std::lock_guard lock(m_databaseMutex);
    return LoadListedTestLocked(test, record);
}

bool CKOLMDoc::LoadListedTestLocked(const ListedTest& test, CSpectDataInfo& record)
{
    if (test.pending) {
        record = *test.pending;
        return true;
    }
    // The database reads its first test for an ID below 1: no listed test is that.
    return test.id >= 1 && m_database.LoadTestRecords(test.id, record);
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

DeleteSelectedResult CKOLMDoc::DeleteCheckedTests()
{
    DeleteSelectedResult result;
    {
        std::lock_guard databaseLock(m_databaseMutex);
        // Tests are listed only under the database's lock, so the rows found
        // here are where they were when the lists change below.
        std::vector<std::size_t> rows;
        std::vector<int> ids;  // of the stored tests among them
        int readings = 0;      // not stored yet: held in memory only
        Read([&](const KOLMDocData& d) {
            for (std::size_t i = 0; i < d.m_checkList.size(); ++i) {
                if (!d.m_checkList[i].second)
                    continue;
                rows.push_back(i);
                if (m_pending.Lists(i, d.m_checkList.size()))
                    ++readings;
                else
                    ids.push_back(d.m_checkList[i].first);
            }
        });
        // Only stored tests are deleted from the file, so rows of readings
        // alone need no write (another program may hold the file). The rows
        // go only once their tests are gone from it: a delete the database
        // refuses leaves every row listed, the readings' too.
        if (!ids.empty() && !m_database.DeleteTestRecords(ids)) {
            result.refused = true;
            result.why = m_database.Failure();
            result.readingsKept = readings;
            return result;
        }
        bool reloadFirst = false;
        {
            const auto lock = LockData();
            ++m_edits;
            KOLMDocData& d = m_data;
            const bool currentPending = m_pending.CurrentPending();
            // The pending readings listed go with their rows: the operator deleted them.
            const bool pendingCurrentGoes = m_pending.DeleteRows(rows, d.m_checkList.size());
            const bool currentGoes =
                currentPending
                    ? pendingCurrentGoes
                    : d.m_curSpectData.ID != 0 && std::find(ids.begin(), ids.end(), d.m_curSpectData.ID) != ids.end();
            std::vector<std::pair<int, int>> removed;
            std::size_t kept = 0;
            std::size_t next = 0;
            for (std::size_t i = 0; i < d.m_checkList.size(); ++i) {
                if (next < rows.size() && rows[next] == i) {
                    ++next;
                    const auto kind = m_listedKinds.find(TestKind::Of(d.m_spectDataList[i]));
                    if (kind != m_listedKinds.end() && --kind->second == 0)
                        m_listedKinds.erase(kind);
                    if (!removed.empty() && removed.back().first + removed.back().second == int(i))
                        ++removed.back().second;
                    else
                        removed.emplace_back(int(i), 1);
                    continue;
                }
                // A record that keeps its place is left alone: moving it onto
                // itself would empty its texts.
                if (kept != i) {
                    d.m_checkList[kept] = d.m_checkList[i];
                    d.m_spectDataList[kept] = std::move(d.m_spectDataList[i]);
                }
                ++kept;
            }
            d.m_checkList.resize(kept);
            d.m_spectDataList.resize(kept);
            if (!removed.empty())
                NoteChangeLocked(DocumentChange::Removed(std::move(removed)));
            // The current test went: an empty record of the instrument takes its place.
            if (currentGoes)
                EmptyKeepingIdentity(d.m_curSpectData);
            result.listsEmpty = d.m_checkList.empty();
            reloadFirst = !d.m_curSpectData.HasData && !result.listsEmpty;
        }
        if (reloadFirst)
            result.currentReloaded = MakeRowCurrentLocked(0);
    }
    DeliverChanges();
    return result;
}

bool CKOLMDoc::MakeRowCurrentLocked(std::size_t row)
{
    ListedTest test;
    {
        const auto lock = LockData();
        KOLMDocData& d = m_data;
        const std::size_t rows = d.m_checkList.size();
        if (row >= rows)
            return false;
        if (m_pending.Lists(row, rows)) {
            // Held in memory: shown as when it came, in one hold of the lock,
            // so that the queue names the very reading now current.
            TakeStoredTest(d.m_spectDataList[row], d.m_curSpectData, d.m_refSpectData, d.m_sysSetting.m_lockRef);
            m_pending.MadeCurrent(row, rows);
            return true;
        }
        test = ListedTestLocked(row);
    }
    CSpectDataInfo loaded;
    if (!LoadListedTestLocked(test, loaded))
        return false;
    RefreshTm30(loaded);
    const auto lock = LockData();
    TakeStoredTest(loaded, m_data.m_curSpectData, m_data.m_refSpectData, m_data.m_sysSetting.m_lockRef);
    m_pending.CurrentReplaced();
    return true;
}

bool CKOLMDoc::MakeRowCurrent(std::size_t row)
{
    std::lock_guard databaseLock(m_databaseMutex);
    return MakeRowCurrentLocked(row);
}

bool CKOLMDoc::MakeListedTestCurrent(const ListedTest& test, CSpectDataInfo& current, CSpectDataInfo& reference)
{
    CSpectDataInfo loaded;
    {
        std::lock_guard databaseLock(m_databaseMutex);
        if (!LoadListedTestLocked(test, loaded))
            return false;
    }
    // A pending reading has had its TM-30 values since it came.
    if (!test.pending)
        RefreshTm30(loaded);
    TakeStoredTest(loaded, current, reference, Settings().m_lockRef);
    return true;
}

void CKOLMDoc::StampInstrument(const CString& model, int serial)
{
    const auto lock = LockData();
    CSpectDataInfo& current = m_data.m_curSpectData;
    if (current.HasData)
        return;
    current.SysType = model;
    current.SN = serial;
    current.TypeCode = GetInstrumentType(model);
}

bool CKOLMDoc::TakeInstrumentIdentity(const CSpectDataInfo& reading, int serial)
{
    const auto lock = LockData();
    CSpectDataInfo& current = m_data.m_curSpectData;
    if (current.HasData)
        return true;
    CSpectDataInfo::CopyRecordIdentity(current, reading);
    // The reading was made from the record shown before, which may have been a stored test.
    current.ID = 0;
    current.SN = serial;
    current.TypeCode = GetInstrumentType(current.SysType);
    return false;
}

void CKOLMDoc::SetProductMark(const CMarkInfo& mark, float voltage, float current, float power, float powerFactor)
{
    const auto lock = LockData();
    m_data.m_markInfo = mark;
    CSpectDataInfo& shown = m_data.m_curSpectData;
    if (!shown.HasData)
        CopyMarkInfo(mark, shown.Mark);
    shown.Voltage = voltage;
    shown.Current = current;
    shown.Power = power;
    shown.Pf = powerFactor;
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
