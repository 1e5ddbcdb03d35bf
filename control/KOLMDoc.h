#pragma once
// The document: the tests since start-up (current and reference record, the
// list of records and their check marks), the reference lists and settings the
// rest of the program reads, and the working test database.
//
// The test threads and the UI thread both use it, so its state is private and
// every operation below runs under its locks. Code that needs several members
// at once reads or edits them inside Read or Edit. The data's lock (the one
// the panes take to paint) is never held across disk work: the database and
// its files have a lock of their own, always taken before the data's. No
// lock is held while waiting for anyone: a function given to Read or Edit
// must not call the document again, ask a question or wait for the UI thread.
//
// Every reading enters through AddReading (tests) or TakeLoadedRecord (files),
// one path with the rules in their order. A reading the working file does not
// take (another program holds it, the disk refuses) is pending: listed and
// shown as not stored, kept by the document, and stored in its turn before
// any later reading, and before the working file is archived or replaced.
// At the exit what is still pending goes into a database file of its own;
// a killed program loses it. Every change of the record list is then told
// to the listener (DocumentListener), in order, after the locks are
// released, so that a data list can follow the records as a model does.
// The current record and the lists change only through the operations below
// (Edit is for the settings and the reference lists), each of which applies
// its rules once: a listed test made current, Delete Selected, the tests
// put aside, the instrument's identity, the product mark.
//
// A row of the lists gives its test by one rule (ListedTest): a stored test
// is loaded by its ID, a pending reading is the one held in memory (shown,
// printed and exported as itself, still not stored). No ID below 1 reaches
// the database's load, which reads its first test for one.
//
// The record list grows without the data's lock held across the copy: a test
// is listed under the database's lock, so no other test is listed meanwhile,
// and a full list is copied into a larger buffer a few records at a time,
// each step under the data's lock, the new buffer taking the old one's place
// in the last step. Whoever waits for the data goes between two steps. An
// edit (Edit, or emptying the lists) between two steps starts the copy again.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "control/DeleteSelectedResult.h"
#include "control/DocumentChange.h"
#include "control/DocumentListener.h"
#include "control/ListedTest.h"
#include "control/PendingReadingQueue.h"
#include "platform/CString.h"
#include "platform/MessageBox.h"
#include "platform/WinTypes.h"
#include "records/ChromaInfo.h"
#include "records/CorrectData.h"
#include "records/MarkInfo.h"
#include "records/SDCMInfo.h"
#include "records/SpectDataInfo.h"
#include "records/SysSettingInfo.h"
#include "records/TestKind.h"
#include "store/TestDatabase.h"

class CArchive;

// The document's data, reached only under its lock.
struct KOLMDocData {
    CSpectDataInfo m_curSpectData;
    CSpectDataInfo m_refSpectData;
    std::vector<CSpectDataInfo> m_spectDataList;
    std::vector<std::pair<int, int>> m_checkList;  // (database ID, check mark) per record
    CChromaInfo m_chromaInfo;
    CSDCMInfo m_sdcmInfo;
    ChromaRegion m_curChromaRegion;
    SdcmEllipse m_curSdcmEllipse;
    CSysSettingInfo m_sysSetting;
    CMarkInfo m_markInfo;
    CorrectData m_correctData;
    int m_waveStart = 380;
    int m_waveEnd = 780;
    int m_dataType = -1;  // instrument type of the records held; -1 when none
};

class CKOLMDoc {
public:
    // Told what the start kept aside: the set, and whether what could be
    // read of the file is offered at the restore question that follows.
    using TellDamage = std::function<void(const WorkingDatabaseDamage& damage, bool offered)>;
    // Restores the working database (asking first when it holds tests: No
    // archives them, and while they cannot be archived a box says so and
    // the question comes again) or creates it, then reads "chroma.txt",
    // "sdcm.txt" and sections SETTING and MARK of "kolm.cfg" from the
    // program folder. Once a box of the start was closed by the program's
    // end (MessageBoxesEnded: a termination signal), whatever it returned,
    // the working database keeps its tests as they are, no further box
    // shows, nothing more is read, and the files are left as they are
    // (LeaveFilesAsTheyAre), so that the next start asks again. Before the
    // restore question (or after the start when none is asked) each set the
    // start kept aside is given to `tellDamage`, and then the files kept
    // aside earlier that no box has named are named in a box of their own;
    // each is recorded as told once its box was closed by the operator. A
    // start that cannot judge the working file says why and what it had
    // done by then, and asks whether to try again (Retry) or end the
    // program (Cancel: StartRefused, the files left as they are).
    // `fileCalls` make, rename, flush and remove the working database's
    // files from the start on (SetFileCalls).
    explicit CKOLMDoc(TellDamage tellDamage = {}, const ReplaceFileCalls& fileCalls = SystemReplaceFileCalls());
    // The exit: writes the settings and mark back, keeps the pending readings
    // (stored, or else in a database file of their own), then puts the
    // working database aside: archived when it holds tests, removed when it
    // is empty. Once the files are as they stay, the operator is told where
    // readings went that the working file did not take, and that the tests
    // stay in it (to be offered at the next start) when they could not be
    // archived: the boxes show also when the exit began with a termination
    // signal (the operator may still be there), but none once a signal
    // closed one, and a box so closed counts as not told.
    ~CKOLMDoc();
    CKOLMDoc(const CKOLMDoc&) = delete;
    CKOLMDoc& operator=(const CKOLMDoc&) = delete;

    // The program ends during its start: the destruction writes no settings
    // and leaves the working database as it is, neither archived nor removed.
    void LeaveFilesAsTheyAre() { m_leaveFiles = true; }
    // The start could not judge the working file and the operator chose to
    // end the program.
    bool StartRefused() const { return m_startRefused; }
    // Where the start archived the tests of the working file the operator
    // did not restore (done), if it did.
    const WorkingFileAside& StartArchive() const { return m_startArchive; }

    // Who follows the record list; set before any other thread uses the document.
    void SetListener(DocumentListener* listener) { m_listener = listener; }
    // The calls that make, rename, flush and remove the working database's
    // files; tests inject their own, which must outlive the document.
    void SetFileCalls(const ReplaceFileCalls& calls);

    enum class TakeResult { Taken, Refused, NotArchived, InUse };
    // Reads a test file into a fresh record and takes it when the load was
    // accepted; a damaged file throws the archive's exception and changes
    // nothing. The file is read outside the lock, since reading may ask
    // whether a file of another instrument type may replace the tests.
    TakeResult LoadTestFile(CArchive& ar);
    // An opened file's record, stamped with the product mark in force: it
    // replaces the current record, then enters as AddReading says (Taken also
    // when it could not be stored).
    TakeResult TakeLoadedRecord(const CSpectDataInfo& record);

    enum class AddResult { Stored, Pending, NotArchived, InUse };
    // The one way a reading enters the document, under the database's lock:
    // first the pending readings are stored as far as the working file takes
    // them without a wait; then a reading of another kind than the tests held
    // (another instrument type, or other type-25 options) puts them aside
    // (archived, the lists and the working database emptied; NotArchived,
    // taking nothing, when they cannot be archived or a reading is still
    // pending, InUse when another program holds the working file); then the
    // TM-30 update; then the durable commit (the ID set), made only when
    // nothing is pending (Pending, ID 0, when it was not made or failed: the
    // reading is pending); then the reading becomes current and is listed;
    // then the listener hears of it.
    // `record` comes back as it was stored.
    AddResult AddReading(CSpectDataInfo& record);
    // Why the tests held were not archived the last time a reading (or a
    // file) of another kind was not taken for it (NotArchived, InUse).
    RefusalCause ArchiveRefusal() const;
    // The readings pending, and why the working file last refused one.
    struct PendingReadings {
        int count = 0;
        RefusalCause why;
    };
    PendingReadings Pending() const;
    // Stores the pending readings, in order, as far as the working file takes
    // them now: waits neither for another program nor for the database's
    // lock (whoever holds it stores them first where it must). Any thread.
    void StorePendingReadings();
    // The exit's first step, the window still up and no reading coming any
    // more: the pending readings stored, or else written into a database
    // file of their own, which the destruction then tells. False when
    // neither takes them (the disk full, say): they stay pending, and the
    // operator decides before the exit goes on; `fileRefused`, when given,
    // tells why their own file was not written (Pending tells why the
    // working file refused them).
    bool KeepPendingReadingsForExit(RefusalCause* fileRefused = nullptr);
    // Empties the lists (the tests stay stored). No test is current then:
    // the current record keeps the instrument's identity and the mark in force.
    void ClearTestLists();
    // Empties the lists and adds every readable test of the working database
    // to them in id order, each listed as a reading is (no kind rule); a row that
    // cannot be read is left out. The rows are read a run at a time by one
    // reader thread over a connection of its own, a few runs ahead of the
    // tests added (the reader begun at the restore question when there is
    // one, with the rows counted there); `loaded` is called on the caller's thread after
    // each test added (with its 0-based position among those loaded) without
    // the document's lock. The number of tests added.
    int LoadWorkingDatabase(const std::function<void(int position)>& loaded);
    CString GetDatabasePath() const;

    // What the start-up kept aside of the working file, in order.
    std::vector<WorkingDatabaseDamage> WorkingDatabaseStartDamages() const;
    // The stored test `id` as the database gives it; 0 for an ID below 1.
    int LoadTestRecords(int id, CSpectDataInfo& record);
    // The rows of the lists (`tickedOnly`: those ticked) in list order,
    // each as the rule above gives it, read at once.
    std::vector<ListedTest> ListedTests(bool tickedOnly) const;
    // The record of a listed test: the stored test as the database gives it,
    // or the pending reading as held. False when it cannot be loaded.
    bool LoadListedTest(const ListedTest& test, CSpectDataInfo& record);
    int LoadTestIds(std::vector<int>& ids);
    int LoadWaveRange(int& start, int& end);
    // 1 and the number of rows, or 0 when the table cannot be read.
    int CountTestRecords(int& count);

    // Delete Selected: the stored tests listed and checked, and only they,
    // go from the database in one transaction, and then every row checked
    // goes from the lists, a reading not stored yet never to be stored (rows
    // of such readings alone leave the database unwritten). A delete the
    // database refuses changes nothing, the readings included. A test the
    // lists do not show (a row that could not be read) stays stored. When
    // the current test went, the first row left is made current.
    DeleteSelectedResult DeleteCheckedTests();
    // The test of row `row` (0-based) becomes the current record, the
    // current one the reference as the lock setting says: a stored test as
    // loaded (its own options and mark) with its TM-30 values as the reading
    // path computes them, a pending reading as it was shown when it came
    // (still not stored: it gets its ID when it is stored). False, changing
    // nothing, when there is no such row or its test cannot be loaded.
    bool MakeRowCurrent(std::size_t row);
    // The same for a listed test and a pair of records held elsewhere (a
    // printed report's copies), leaving the document as it is.
    bool MakeListedTestCurrent(const ListedTest& test, CSpectDataInfo& current, CSpectDataInfo& reference);
    // The connected instrument's identity is shown on a current record that
    // holds no test; a test keeps its own identity, whatever instrument is
    // connected. The model and serial found by a command's identification
    // (the type follows the model).
    void StampInstrument(const CString& model, int serial);
    // The same for the identity of the first reading at a connection (as
    // CopyRecordIdentity copies it, the type following its model) and the
    // instrument's serial; whether the current record holds a test.
    bool TakeInstrumentIdentity(const CSpectDataInfo& reading, int serial);
    // The product mark OK'd in its dialog, stamped on the readings to come
    // (the current test keeps the mark it was stored with), and the
    // electrical values typed there, given to the current record.
    void SetProductMark(const CMarkInfo& mark, float voltage, float current, float power, float powerFactor);
    // Puts the tests of this run aside as the exit does, empties the lists
    // and starts an empty working database with its table, one operation
    // that the listener hears of as one clearing (with the archive's name).
    // Not done, changing nothing, when the tests cannot be archived or a
    // reading is still pending (why: as Pending tells);
    // a new file that cannot be made is logged, and the readings then pend.
    WorkingFileAside RenewWorkingDatabase();
    using ReplaceResult = TestDatabase::TakeInResult;
    // Takes the tests of the database file at `path` in place of the working
    // database's: checked, its readable rows copied through SQLite into a new
    // file of the program's own (told in `taken` when given), and only then
    // the tests of this run archived (told in `aside` when given; the
    // listener hears of one clearing with the archive's name) and the new
    // file put in place. The working file itself, under any name, is only to
    // be reloaded. Anything but Replaced changes nothing; a reading still
    // pending refuses it (InUse when another program holds the file). A
    // journal beside it that SQLite can play only in part is played only when
    // `partialJournalAccepted` (AskFirst otherwise): the operator is asked
    // between two calls, while no lock is held.
    ReplaceResult ReplaceWorkingDatabase(const CString& path, TakenIn* taken = nullptr,
                                         WorkingFileAside* aside = nullptr, bool partialJournalAccepted = false);
    // Save Database has something to copy only while the working file exists.
    bool WorkingDatabaseExists() const;
    enum class CopyResult { Saved, NoDatabase, SameFile, TargetHasLog, CannotCopy, ReadingsPending };
    // Writes a copy of the working database, with every test it takes, to
    // the path: the pending readings are stored first, and while one of
    // them cannot be nothing is written (ReadingsPending; Pending says why).
    CopyResult CopyWorkingDatabase(const CString& path);
    // Database operations between these share one connection, as when the
    // whole database is loaded record by record.
    void BeginDatabaseBatch();
    void EndDatabaseBatch();

    // Copies the test threads take.
    CSpectDataInfo CurrentRecord() const;
    CSysSettingInfo Settings() const;
    // Writes the settings and the mark to "kolm.cfg" in one replacement of
    // the file, on the disk when this returns; 1 when written.
    int SaveSettings();

    // The chart panes draw straight from the document (the record list is too
    // large to copy for every repaint): they keep pointers into PaneData() and
    // read or write through them only on the UI thread while holding
    // LockForPanes(). The record list is only read that way; it is changed
    // through Edit.
    KOLMDocData& PaneData() { return m_data; }
    std::unique_lock<std::mutex> LockForPanes() const { return LockData(); }

    // Runs f with the data under the lock and returns its result.
    template <class F>
    decltype(auto) Read(F&& f) const
    {
        const auto lock = LockData();
        return std::forward<F>(f)(std::as_const(m_data));
    }
    template <class F>
    decltype(auto) Edit(F&& f)
    {
        const auto lock = LockData();
        ++m_edits;
        return std::forward<F>(f)(m_data);
    }

private:
    // The data's lock, taken by everyone but the list's growth: the growth
    // lets those waiting for it go first.
    std::unique_lock<std::mutex> LockData() const;
    // Makes room in the record list for one more test (the database's lock held).
    void MakeRoomForOneTestLocked();
    // Copies the list into `grown` step by step and swaps the two in the last
    // step; false, with the list unchanged, when an edit came between two steps.
    bool CopyListInSteps(std::vector<CSpectDataInfo>& grown, std::uint64_t edits);

    // `referenceFollows` false leaves out the copy of the current record into
    // an unlocked reference, for a run of tests of which only the last counts.
    // The record's mark and TM-30 polygons go with it into the current record.
    // A `pending` record is the newest pending reading.
    void AddTestToListsLocked(const CSpectDataInfo& record, bool referenceFollows = true, bool pending = false);
    // The listed test's record (the database's lock held): the pending
    // reading as held, or the stored test by its ID, never for an ID below 1.
    bool LoadListedTestLocked(const ListedTest& test, CSpectDataInfo& record);
    // Row `row` as a ListedTest (the data's lock held).
    ListedTest ListedTestLocked(std::size_t row) const;
    bool MakeRowCurrentLocked(std::size_t row);
    // `archive`: where `archived` tests of the lists were put aside, if anywhere.
    void ClearTestListsLocked(const CString& archive = CString(), int archived = 0);
    // AddReading's steps; `replacesCurrent` makes the reading current before
    // it is listed, as an opened file is.
    AddResult AddReadingLocked(CSpectDataInfo& record, bool replacesCurrent);
    // Archives the tests held and starts an empty working database when they
    // are of another kind than `kind`; not done when they could not be
    // archived, or `pendingLeft` (pending readings go first).
    WorkingFileAside PutOtherKindAsideLocked(const TestKind& kind, bool pendingLeft);
    // Stores the pending readings in order until the working file refuses
    // one (`wait`: after the connection's short wait for another program);
    // true when none is left.
    bool StorePendingReadingsLocked(bool wait);
    // The exit: the pending readings stored, or else written into a database
    // file of their own (empty when it could not be made: they stay
    // pending, `fileWhy` telling why), how many, and why the working file
    // last refused them.
    struct KeptReadings {
        int count = 0;
        CString file;
        RefusalCause why;
        RefusalCause fileWhy;
    };
    KeptReadings KeepPendingReadingsLocked();
    // "chroma.txt", "sdcm.txt" and sections SETTING and MARK of "kolm.cfg",
    // the mark given to the current record.
    void LoadReferenceFiles();
    // Whether the program is ending: a termination signal closed a box.
    bool Ending() const { return MessageBoxesEnded(); }
    // Tells what the start kept aside, then the kept files of the profiles
    // folder no box has named; false when the program ends meanwhile.
    bool TellKeptFiles(const TellDamage& tellDamage, bool offered);
    // Empties the lists after the working file's tests were put aside, the
    // archive told to the listener; false, changing nothing, when they were not.
    bool PutTestsAsideLocked(const WorkingFileAside& aside);
    // Whether the working database holds tests of another kind than `kind`,
    // told by the first of them (the rule above keeps one kind in the file);
    // a test that cannot be read counts as another kind.
    bool StoresOtherKindLocked(const TestKind& kind);
    // Notes a change for the listener (the data's lock held) and tells it
    // the changes noted so far (no lock held). Appends next to each other
    // are told as one.
    void NoteChangeLocked(DocumentChange change);
    void DeliverChanges();

    mutable std::mutex m_mutex;  // m_data, m_edits
    mutable std::atomic<int> m_dataWaiters{0};
    KOLMDocData m_data;
    std::uint64_t m_edits = 0;           // edits of the data that may have changed the record list
    mutable std::mutex m_databaseMutex;  // m_database and its files
    TestDatabase m_database;
    std::vector<DocumentChange> m_changes;  // noted, not yet told (under m_mutex)
    // How many listed records there are of each kind (under m_mutex), so
    // that a reading need not look through the whole list.
    std::map<TestKind, std::size_t> m_listedKinds;
    std::mutex m_deliveryMutex;  // one delivery at a time keeps their order
    DocumentListener* m_listener = nullptr;
    bool m_leaveFiles = false;  // set on the UI thread during the start only
    bool m_startRefused = false;
    WorkingFileAside m_startArchive;
    RefusalCause m_archiveRefusal;  // under m_mutex
    // The readings not stored yet, beside the lists (under m_mutex); they
    // are taken or stored only under m_databaseMutex too.
    PendingReadingQueue m_pending;
    // Where the exit's first step kept them (under m_databaseMutex).
    KeptReadings m_keptForExit;
    const ReplaceFileCalls* m_fileCalls = &SystemReplaceFileCalls();
};
