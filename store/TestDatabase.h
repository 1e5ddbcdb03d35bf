#pragma once
// The working database: the file "KOLM_tmp.db" of the profiles folder, whose
// table holds the tests of a run (TestRows), and the file's life: looked at,
// restored or made at the start, kept aside when it cannot be trusted,
// archived, handed out and taken in. The document owns one and runs one
// operation at a time.
//
// Whatever lies beside the file at the start is judged on private copies
// before any connection opens it (SideFileCheck). Every database the program
// hands out or takes in is copied through SQLite (DatabaseCopy); the working file
// itself is renamed or removed only while this program holds it as one
// self-contained file (WorkingConnection), so that no other program's
// connection outlives it and takes a later file's log for its own.

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/RenameRecord.h"
#include "platform/ReplaceFile.h"
#include "store/RefusalCause.h"
#include "store/TestRows.h"

class PrivateRecovery;
class StoredTestReader;
class TakenTestFile;

// What the start-up found wrong with the working file, and where the file was
// kept: it is never deleted, and a new, empty working file takes its place
// (for LogInPart and LogNotOwn, the file as SQLite proves it without the kept
// log; for ReadOnly, a file of the program's own with the tests SQLite reads).
struct WorkingDatabaseDamage {
    enum class Kind {
        Unreadable,  // not a database, or its tables cannot be read (SQLite cannot open it)
        OtherTable,  // kolm_test_data has other columns than ours
        Damaged,     // readable, but the whole-file check finds damage
        ReadOnly,    // readable and whole, but SQLite would write nothing to it
        // What lay beside the file, as the judgment of side files calls it:
        LogInPart,    // its own log, damaged: the part SQLite proves is offered
        LogNotOwn,    // a log not shown to be its own: the file alone is offered
        NothingUsed,  // a journal SQLite cannot use whole (or side files beside no file): nothing used
        // Under the name of its journal or log, something that is no file
        // (a symbolic link, a pipe, a folder): moved aside as it is, the
        // file judged without it.
        OddSideFile,
    };
    Kind kind = Kind::Unreadable;
    CString keptAs;        // full path of the kept file (of its first side file when there was no file)
    bool fileKept = true;  // false: side files beside no file were kept
    bool journal = false;  // a rollback journal was kept beside it
    bool log = false;      // a write-ahead log was kept beside it
    // LogInPart: SQLite proved a part of the log and applied it.
    bool logApplied = false;
    // What takes the working file's place is there: false when the start
    // was refused after the set was kept and before that.
    bool replaced = true;
    // ReadOnly: the system refused writing the file (its mode, its owner),
    // not its header.
    bool writeRefused = false;
};

// What became of the working file's tests when they were put aside.
struct WorkingFileAside {
    bool done = false;  // the working file holds no test any more
    RefusalCause why;   // not done: why
    int tests = 0;      // the tests archived
    CString archive;    // where, when there were any
};

// What a start did: the working file ready, or why it is refused, with what
// the start had done before it met the cause. Met while it judged, the cause
// changed nothing; met later, it leaves done what was done, and a retry goes
// on from there, losing nothing: the sets kept aside are named again, what
// SQLite proved of the file is in its place, the archive stays.
struct StartResult {
    // Why a start could not judge the working file or make it ready; none:
    // ready. The store refuses the file (UnjudgedWorkingFiles) until a start
    // ends well.
    std::optional<RefusalCause> refused;
    // The sets kept aside, as StartDamages tells them (each with what took
    // the working file's place).
    std::vector<WorkingDatabaseDamage> kept;
    // The tests archived at No to the restore question, when they were (done).
    WorkingFileAside archived;
    explicit operator bool() const { return !refused; }
};

// What Open Database took in from the chosen file.
struct TakenIn {
    int tests = 0;    // tests taken in, each listed after the reload
    int leftOut = 0;  // rows of its test table the loader does not list
    // What became of a journal and of a log beside it, each judged apart and
    // recovered on private copies.
    enum class SideFile {
        None,         // there was none, or nothing in it
        Applied,      // applied as SQLite applies it
        PartApplied,  // damaged, its own: only the part SQLite can use was applied (for a journal,
                      // with the operator's consent: what comes back may not be the state as written)
        NotApplied,   // damaged, or not its own: the file was taken without it
    };
    SideFile journal = SideFile::None;
    SideFile log = SideFile::None;
};

class TestDatabase : public TestRows {
public:
    using Clock = std::function<std::tm()>;
    // Asked when the working file holds tests at the start: true keeps them;
    // false archives them as the exit does. Tests that could not be archived
    // stay, and the question is asked again with what became of them.
    using RestoreQuestion = std::function<bool(int rows, const WorkingFileAside* notArchived)>;

    // `profilesFolder` ends with a separator; the working file lies in it.
    explicit TestDatabase(const CString& profilesFolder);
    ~TestDatabase();
    // The working file in the profiles folder.
    static CString WorkingFile(const CString& profilesFolder);

    // Restores the working database after asking (when it holds tests), or
    // creates it empty. What lies beside it is judged first, on private
    // copies (SideFileCheck): the file's own log or journal is applied as
    // SQLite applies it; a damaged log, or one not its own, is kept aside
    // with the file (byte for byte copies) and the file goes on with what
    // SQLite proves without the unproven part; a journal SQLite cannot use
    // whole is kept aside with the file, and the file is not used. A file
    // that cannot be read, has other columns or fails SQLite's quick_check
    // (run on a worker over a connection of its own while the file is read
    // here, or taken from BeginWorkingFileCheck) is renamed aside; so is one
    // SQLite would not write to, its tests taken into a new file. Each is
    // noted in StartDamages, in order: a second damage (the recovered file
    // found unreadable) keeps a set of its own. A file SQLite cannot recover
    // is kept aside with its side files, and a new file takes its place. An
    // archive by copying that a crash interrupted is finished first. While
    // the question waits the tests are read ahead (TakeStartReader). Without
    // a question the tests are kept; not kept, they are archived as the exit
    // does (PutAside) and the file starts empty. Refused when it could not
    // judge or finish: then the store refuses the file until a start (a
    // retry) ends well, and the working file and what lies beside it are as
    // the result tells: as they were, unless the start had kept sets aside
    // or archived the tests before.
    StartResult OpenTempDatabase(const RestoreQuestion& keep = {});
    // The reader of the tests kept at the restore question, begun while the
    // operator was asked (it knows how many rows the file holds); null when
    // there is none, or once the file was written, closed or replaced.
    std::unique_ptr<StoredTestReader> TakeStartReader();
    // What the last OpenTempDatabase kept aside, each set once, in order.
    const std::vector<WorkingDatabaseDamage>& StartDamages() const { return m_startDamages; }

    // Puts the tests of the working file aside, as the exit does: a file
    // with tests is renamed to its archive name (local time, ".db", a suffix
    // rather than replacing a file) once it is one self-contained file that
    // no other program has open, or else its tests are copied into the
    // archive through SQLite, checked there and only then removed from it
    // (the file stays, empty); an empty file is removed when it can be.
    // Refused (not done) while the file is unjudged.
    WorkingFileAside PutAside();
    // Makes an empty working file when there is none; 1 when there is one.
    // 0 while the file is unjudged.
    int EnsureWorkingFile();

    enum class HandOutResult { Saved, NoDatabase, SameFile, TargetHasLog, CannotCopy };
    // Writes a copy of the working database over the file at `path`, made in
    // the profiles folder and only then brought there; refused when it is the
    // working file itself, or when a log or journal of that name lies beside
    // it (the next program to open the copy would apply it).
    HandOutResult HandOut(const CString& path);
    enum class TakeInResult {
        Replaced,
        Reload,
        CannotOpen,
        CannotCopy,
        InUse,
        ChosenInUse,
        NothingToTake,  // its test table has rows, none of which can be read as a test
        AskFirst,       // a journal beside it can be played only in part: taken only with consent
        NoRoom,         // the disk that holds the profiles folder has no room for the copies or the new file
    };
    // Takes the tests of the database at `path` (an intact database whose
    // kolm_test_data is a table with our columns in our order and ids that
    // fit a record) into a new file of the program's own (TakenTestFile;
    // told in `taken`), then puts the working file's tests aside (told in
    // `aside`) and the new file in its place. A database with a journal or
    // log beside it (a set the start kept aside, say) is recovered on private
    // copies (PrivateRecovery), each side file judged apart (SideFileCheck),
    // and taken as SQLite proves it: with the journal when that is its own and
    // whole, with its own log as far as SQLite proves it, else without them;
    // the files themselves stay as they are. A journal of its own that SQLite
    // can play only in part is played only when `partialJournalAccepted`, else
    // the take-in stops as AskFirst before the working file is touched. The
    // working file is held from before it is put aside until the new file has
    // its name. Refused as InUse while another program has the working file
    // open, as ChosenInUse while one holds the chosen file, as NothingToTake
    // when rows of the chosen table are there but none is a test, as NoRoom
    // when the disk refuses room to the private copies, to SQLite's recovery
    // of them, to the new file or to settling the working file. The working
    // file itself, under any name, is not opened beside the working
    // connection: it is only to be reloaded. Anything but Replaced leaves the
    // working database as it was; NoRoom, CannotCopy and InUse tell why in
    // `aside.why`.
    TakeInResult TakeIn(const CString& path, WorkingFileAside& aside, TakenIn& taken,
                        bool partialJournalAccepted = false);

    const CString& GetProfilesFolder() const { return m_profilesFolder; }
    // The local time used for archive names; tests inject their own.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The calls that make, rename, flush and remove the files of the profiles
    // folder; tests inject their own, which must outlive the database.
    void SetFileCalls(const ReplaceFileCalls& calls) { m_fileCalls = &calls; }

private:
    int CreateEmptyDatabase();
    // Removes the working file, holding it (no other program has it open,
    // to take a later file's log for its own); 0, removing nothing, when it
    // cannot be held.
    int RemoveWorkingFile();
    // Removes the journal and logs beside the working file.
    void RemoveSideFiles();
    // Tries `place` on the names stem.db, stem_1.db, ... of the profiles
    // folder that neither a file nor a side file of it has, until one takes;
    // the name taken, empty when none could be.
    CString FirstFreeName(const CString& stem, const std::function<bool(const std::string& path)>& place);
    // Renames the working file (with its journal and logs when `sideFiles`)
    // to a free name of the stem; the new path, or empty.
    CString RenameAside(const CString& stem, bool sideFiles);
    // The start's steps (OpenTempDatabase), the tests archived told in
    // `archived`; why it could not go on, if so.
    std::optional<RefusalCause> StartWorkingFile(const RestoreQuestion& keep, WorkingFileAside& archived);
    // Finishes the renames the program recorded as begun (m_renames) that a
    // kill cut short (a second name made, the first not yet removed): the
    // working file also under an archive's name is that archive (told in
    // `archived`), and the working name goes; a file also under the working
    // name has it, and its other name goes; a side file also under another
    // name whose file went before it goes from the working name. The working
    // file also under a kept set's name is left to the step that keeps it
    // aside. A second name nobody recorded is left alone.
    void FinishCutRenames(WorkingFileAside& archived);
    // Judges what lies beside the working file on private copies before any
    // connection opens it, and acts on the verdict; why the start cannot go
    // on, if so. A set kept before a refusal is in StartDamages.
    std::optional<RefusalCause> TakeSideFiles(const CString& unreadableStem);
    // Moves what lies under the name of the working file's journal or log
    // and is no file (a symbolic link, a pipe, a folder: SQLite neither
    // opens nor writes one there, so the working file could not be used) to
    // a free name of the stem, as it is, told in StartDamages; why the start
    // cannot go on, if so.
    std::optional<RefusalCause> MoveOddSideFiles(const CString& unreadableStem);
    // Keeps the copied files under free names of the stem, or in the set a
    // start killed on the way kept of these very files, completed; the path
    // of the kept file (of its first side file when there was no file), or
    // empty (errno tells why).
    CString KeepCopies(PrivateRecovery& copy, const CString& stem);
    // Whether the set kept at `base` (its path without suffix) is the one a
    // start killed on the way kept of these copies.
    bool KeptBefore(const std::string& base, PrivateRecovery& copy);
    // What is wrong with the working file, if anything; `rows` the rows it
    // holds. `unread`: why it could not be read for a cause that says
    // nothing of the file (another program held it past the wait; no room,
    // or no leave to write, for what SQLite makes to read it).
    std::optional<WorkingDatabaseDamage::Kind> FindStartDamage(int& rows, std::optional<RefusalCause>& unread);
    // The kept set's name a start cut short gave the working file: a second
    // name of it recorded as begun or, when `sameBytes`, a set with its very
    // bytes (each side file the same or not kept yet); empty when none.
    CString KeptNameOfWorkingFile(bool sameBytes);
    // Keeps the damaged working file, with its journal and logs, under a free
    // name of the stem (or the kept set's name a start cut short gave it);
    // why the start cannot go on, if so.
    std::optional<RefusalCause> KeepDamagedFile(const CString& unreadableStem, WorkingDatabaseDamage::Kind kind);
    // Keeps the working file, which SQLite would not write to (its header,
    // its mode, its owner), aside under a free name of the stem, a new file
    // of the program's own with the tests SQLite reads of it (`rows`) in its
    // place; why the start cannot go on, if so: the working file and what
    // lies beside it then stay as they were.
    std::optional<RefusalCause> ReplaceReadOnlyFile(const CString& unreadableStem, int& rows);
    // Gives the working file (and its journal and log, when `sideFiles`)
    // the names of the set at `base` (its path without suffix), as second
    // names or, `byCopy`, as copies, each recorded as begun (m_renames)
    // before it is made; `completing` a set a start cut short began. False,
    // undoing what it made, when one cannot be (errno tells why).
    bool KeepWorkingFileAs(const std::string& base, bool byCopy, bool completing, bool sideFiles);
    // Puts the new file in the working file's place, the working file kept
    // under a free name of the stem (or the name `aside` holds already),
    // told in `aside` also when only that was done. `held`: Open Database,
    // whose connection holds the working file (no copy of ours may touch it).
    bool SwapInTakenFile(TakenTestFile& file, const CString& stem, CString& aside, bool held);
    // Whether no file of the working database may be opened or changed now.
    bool Unjudged() const;
    // The tests copied into an archive, checked there, then removed from the
    // working file; the archive's path, or empty (nothing changed, `why`
    // told). A note in the working file names the archive while it is
    // placed, so that a crash in between neither offers the tests again nor
    // archives them twice.
    CString ArchiveByCopy(const CString& stem, RefusalCause& why);
    // Finishes an archive by copying a crash interrupted: its tests go from
    // the working file when the archive was placed (`rows` counted again).
    // 0 when the file refuses.
    int FinishPendingArchive(int& rows);
    void SyncFolder(const CString& path);
    // The name of an archive made now, without its folder and ".db".
    CString ArchiveStem() const;
    // Recovers a database chosen to be taken in, its files copied, as SQLite
    // proves it (File() empty when it cannot), telling in `taken` what became
    // of its side files; false, recovering nothing, when a journal could be
    // played only in part and that is not accepted.
    bool RecoverChosen(PrivateRecovery& copy, bool partialJournalAccepted, TakenIn& taken);

    CString m_profilesFolder;
    Clock m_clock;
    const ReplaceFileCalls* m_fileCalls = &SystemReplaceFileCalls();
    // The renames by a second name begun on the files of the profiles folder.
    RenameRecord m_renames;
    std::vector<WorkingDatabaseDamage> m_startDamages;
    std::unique_ptr<StoredTestReader> m_startReader;
};
