// While the program runs, its working database is SQLite's alone: no file list
// of the program or of the toolkit reads the working file or its log, so the
// program keeps its locks, an outside reader leaves the log in place and
// every test listed survives a power cut; and a file of the working database
// chosen in any command, given on the command line, dropped, recent or
// printed to is refused and said, unopened.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "SimulatedProgramTest.h"
#include "app/CKOLMView.h"
#include "resources/CommandIds.h"
#include "tests/support/FileOpenWatch.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/PreviewPrint.h"
#include "tests/support/RawSqlite.h"

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kWorkingFiles = {"KOLM_tmp.db", "KOLM_tmp.db-wal", "KOLM_tmp.db-shm",
                                             "KOLM_tmp.db-journal"};

std::set<std::string> WorkingFilesAmong(const std::set<std::string>& names)
{
    std::set<std::string> found;
    for (const std::string& name : names)
        if (kWorkingFiles.count(name) == 1)
            found.insert(name);
    return found;
}

QString Canonical(const fs::path& folder) { return QDir(QString::fromStdString(folder.string())).canonicalPath(); }

// Runs `child` in a process of its own and gives its exit code (-1 when it
// did not exit). The child has its own descriptors: what it opens and closes
// leaves this process's locks alone.
int InAnotherProcess(const std::function<int()>& child)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(120);
        ::_exit(child());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether another process finds `length` bytes of the file from `start` locked by this one.
bool RangeLockedByThisProcess(const fs::path& file, off_t start, off_t length)
{
    const pid_t self = ::getpid();
    return InAnotherProcess([&] {
               const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
               struct flock lock {};
               lock.l_type = F_WRLCK;
               lock.l_whence = SEEK_SET;
               lock.l_start = start;
               lock.l_len = length;
               return fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && lock.l_pid == self ? 0
                                                                                                                  : 1;
           }) == 0;
}

// Whether another process finds the database file locked by this one: SQLite
// keeps a lock on its shared range (after its pending and reserved bytes)
// while a connection is open.
bool LockedByThisProcess(const fs::path& database) { return RangeLockedByThisProcess(database, 0x40000002, 510); }

// The same for the log index: each connection keeps a lock on its byte 128
// (after the log's eight locks) while it has the log open.
bool LogIndexLockedByThisProcess(const fs::path& index) { return RangeLockedByThisProcess(index, 128, 1); }

// An outside SQLite reader, a database viewer or a backup script, opens the
// working file, counts its tests if it may and closes it again; what it wrote.
std::string ReadByAnotherProgram(const fs::path& database)
{
    return RunCommand(KOLM_PROGRAM_DIR "/kolm_outside_sqlite_reader " + database.string() + " 2>&1").output;
}

// The database files of `from` as a power cut would leave them on the disk,
// copied byte for byte into `to` by another process.
bool CopiedAsAPowerCutLeavesThem(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    return InAnotherProcess([&] {
               for (const char* name : {"KOLM_tmp.db", "KOLM_tmp.db-wal"}) {
                   std::error_code error;
                   if (fs::exists(from / name))
                       fs::copy_file(from / name, to / name, error);
                   if (error)
                       return 1;
               }
               return 0;
           }) == 0;
}

// Notes the folders each file list of the toolkit (QFileSystemModel) has
// listed, every file's type and icon with it, from the moment the list is made.
class ListedFolders : public QObject {
public:
    ListedFolders() { EnsureQtApp()->installEventFilter(this); }
    ~ListedFolders() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool Listed(const QString& folder) const { return m_listed.count(folder) == 1; }
    void Forget() { m_listed.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            for (QObject* child : watched->children())
                if (auto* list = qobject_cast<QFileSystemModel*>(child); list && !list->property("watched").isValid()) {
                    list->setProperty("watched", true);
                    connect(list, &QFileSystemModel::directoryLoaded, this,
                            [this](const QString& path) { m_listed.insert(QDir(path).canonicalPath()); });
                }
        return false;
    }

private:
    std::set<QString> m_listed;
};

class WorkingDatabaseFilesTest : public ListeningProgramTest {
protected:
    WorkingDatabaseFilesTest() : ListeningProgramTest(DemoInstrument()) {}

    bool Execute(UINT command) { return app.GetMainWnd()->Commands().Execute(command); }
    fs::path Profiles() const { return folder.Path() / "profiles"; }
    fs::path WorkingFile() const { return Profiles() / "KOLM_tmp.db"; }

    ListedFolders m_listed;
};

// Open Database and Save Database, cancelled once their dialogs have listed
// the profiles folder; the file dialog the toolkit opens on its own (the print
// dialog's button, the preview's export) and the print dialog's file field, a
// folder typed into it: none reads the working file or its log. The program
// keeps its locks; an outside reader finds the file in use and leaves the log;
// a power cut after two more tests keeps every test listed.
TEST_F(WorkingDatabaseFilesTest, FileListsOverTheProfilesFolderLeaveTheWorkingDatabaseItsLocks)
{
    StartListening();
    SingleTest();
    SingleTest();
    ASSERT_TRUE(fs::exists(Profiles() / "KOLM_tmp.db-wal"));
    ASSERT_TRUE(LockedByThisProcess(WorkingFile()));
    const QString profiles = Canonical(Profiles());
    FileOpenWatch watch(Profiles());

    // The toolkit's own file dialog, as the print dialog's button opens it.
    m_listed.Forget();
    {
        // Cancelled once it has listed the folder; answered again until then.
        ModalAnswers cancel([&](QWidget* modal, int) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return UnexpectedModalWindow(modal);
            if (m_listed.Listed(profiles))
                dialog->reject();
        });
        QFileDialog::getSaveFileName(view, QString(), profiles + QStringLiteral("/print.pdf"));
        EXPECT_EQ(1, cancel.Shown());
    }
    // The print dialog's file field: its completer's file list, asked for a
    // folder typed into the field.
    m_listed.Forget();
    {
        QPrinter printer;
        QPrintDialog print(&printer, view);
        auto* file = print.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(file != nullptr && file->completer() != nullptr);
        auto* list = qobject_cast<QFileSystemModel*>(file->completer()->model());
        ASSERT_NE(list, nullptr);
        list->fetchMore(list->index(profiles));
        ASSERT_TRUE(WaitUntil([&] { return m_listed.Listed(profiles); }));
    }
    // Open Database (its question answered) and Save Database, cancelled:
    // they list the other databases, not the working file.
    std::ofstream((Profiles() / "lamps.db").string()) << "x";
    for (const UINT command : {ID_OPEN_DATABASE, ID_SAVE_DATABASE}) {
        SCOPED_TRACE(command);
        m_listed.Forget();
        if (command == ID_OPEN_DATABASE)
            boxes.Answer(IDYES);
        QStringList shown;
        ModalAnswers cancel([&](QWidget* modal, int answeredBefore) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return UnexpectedModalWindow(modal);
            if (answeredBefore == 0) {
                EXPECT_EQ(Canonical(dialog->directory().absolutePath().toStdString()), profiles);
            }
            if (m_listed.Listed(profiles)) {
                shown = FileDialogListedNames(dialog, profiles, 1);
                dialog->reject();
            }
        });
        ASSERT_TRUE(Execute(command));
        EXPECT_EQ(1, cancel.Shown());
        EXPECT_EQ(QStringList{QStringLiteral("lamps.db")}, shown) << shown.join(u' ').toStdString();
    }
    EXPECT_EQ(std::set<std::string>{}, WorkingFilesAmong(watch.Opened()));

    EXPECT_TRUE(LockedByThisProcess(WorkingFile())) << "a file list dropped the program's locks";
    const std::string read = ReadByAnotherProgram(WorkingFile());
    EXPECT_TRUE(fs::exists(Profiles() / "KOLM_tmp.db-wal")) << "the outside reader took the log away: " << read;
    // The program listens again once the dialogs are gone.
    ASSERT_TRUE(WaitUntil([&] { return app.GetMainWnd()->Commands().Enabled(ID_SINGLE_TEST); }));
    SingleTest();
    SingleTest();
    const int listed = Rows();
    ASSERT_EQ(4, listed);
    const fs::path cut = folder.Path() / "after-the-power-cut";
    ASSERT_TRUE(CopiedAsAPowerCutLeavesThem(Profiles(), cut));
    RawSqlite restored((cut / "KOLM_tmp.db").string());
    EXPECT_EQ(std::to_string(listed), restored.Value("select count(*) from kolm_test_data"));
}

// Which files of the folder there are, each with its inode and size.
std::map<std::string, std::pair<std::uintmax_t, std::uintmax_t>> FilesOf(const fs::path& folder)
{
    std::map<std::string, std::pair<std::uintmax_t, std::uintmax_t>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        files[entry.path().filename().string()] = {st.st_ino, std::uintmax_t(st.st_size)};
    }
    return files;
}

// Each command that opens or writes a file the operator chooses refuses a file
// of the working database, names it and shows its dialog again; a recent, a
// dropped and a command-line document and a report printed to such a file
// are refused and said likewise. The working database's files are neither
// opened nor changed, and none is made under one of their names.
TEST_F(WorkingDatabaseFilesTest, EveryCommandRefusesTheWorkingDatabasesFilesUnopened)
{
    StartListening();
    SingleTest();
    ASSERT_TRUE(fs::exists(Profiles() / "KOLM_tmp.db-wal"));
    fs::create_symlink(WorkingFile(), folder.Path() / "lamps.csv");
    const auto files = FilesOf(Profiles());
    FileOpenWatch watch(Profiles());
    const CString refusal(
        u"This file belongs to the working database the program is using, and is neither opened nor written:\n");

    const struct {
        UINT command;
        fs::path chosen;
    } commands[] = {
        {ID_FILE_OPEN, Profiles() / "KOLM_tmp.db-wal"},
        {ID_FILE_SAVE_AS, Profiles() / "KOLM_tmp.db-journal"},
        {ID_EXPORT_EXCEL, Profiles() / "KOLM_tmp.db-shm"},
        {ID_SAVE_SPECT_DATA, folder.Path() / "lamps.csv"},
        {ID_SAVE_SPECT_DATA_5NM, WorkingFile()},
        // The database commands take the working file itself as what it is, but no side file of it.
        {ID_SAVE_DATABASE, Profiles() / "KOLM_tmp.db-journal"},
        {ID_OPEN_DATABASE, Profiles() / "KOLM_tmp.db-wal"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.chosen.string() + " " + std::to_string(c.command));
        if (c.command == ID_OPEN_DATABASE)
            boxes.Answer(IDYES);
        const int before = boxes.Count();
        {
            const QString chosen = QString::fromStdString(c.chosen.string());
            // The file chosen; the dialog shown again on the file refused, cancelled.
            ModalAnswers dialogs([&](QWidget* modal, int) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (dialog == nullptr)
                    return UnexpectedModalWindow(modal);
                if (FileDialogShows(dialog, chosen))
                    dialog->reject();
                else
                    ChooseInFileDialog(dialog, chosen);
            });
            ASSERT_TRUE(Execute(c.command));
            EXPECT_EQ(2, dialogs.Shown()) << "the dialog shows again";
        }
        ASSERT_EQ(before + 1 + (c.command == ID_OPEN_DATABASE ? 1 : 0), boxes.Count());
        EXPECT_EQ((refusal + CString(c.chosen.string())).ToUtf8(), boxes.Texts().back().ToUtf8());
        EXPECT_EQ(MB_OK | MB_ICONWARNING, boxes.AskedBoxes().back().type);
    }

    // A recent file leaves the list; a dropped file and a printed report are refused.
    const CString working(WorkingFile().string());
    int before = boxes.Count();
    app.AddToRecentFileList(working);
    app.OpenRecentFile(0);
    emit app.GetMainWnd()->filesDropped({QString::fromStdString((Profiles() / "KOLM_tmp.db-shm").string())});
    EXPECT_FALSE(view->PrintReportToFile(QString::fromStdString((Profiles() / "KOLM_tmp.db-journal").string())));
    ASSERT_EQ(before + 3, boxes.Count());
    EXPECT_EQ((refusal + working).ToUtf8(), boxes.Texts()[before].ToUtf8());
    EXPECT_EQ((refusal + CString((Profiles() / "KOLM_tmp.db-shm").string())).ToUtf8(),
              boxes.Texts()[before + 1].ToUtf8());
    EXPECT_EQ((refusal + CString((Profiles() / "KOLM_tmp.db-journal").string())).ToUtf8(),
              boxes.Texts()[before + 2].ToUtf8());
    std::ifstream recent(folder.Path() / "recent.lst", std::ios::binary);
    EXPECT_EQ(std::string::npos,
              std::string(std::istreambuf_iterator<char>(recent), {}).find(WorkingFile().filename().string()));

    // The preview's Print, to a file of the working database.
    before = boxes.Count();
    {
        // The preview's Print opens the print dialog, answered inside it; the
        // preview closes once its Print has printed.
        ModalAnswers dialogs(PrintToFile(QString::fromStdString(WorkingFile().string())));
        ASSERT_TRUE(Execute(ID_FILE_PRINT_PREVIEW));
        EXPECT_EQ(2, dialogs.Shown());
    }
    ASSERT_EQ(before + 1, boxes.Count());
    EXPECT_EQ((refusal + working).ToUtf8(), boxes.Texts().back().ToUtf8());

    EXPECT_EQ(std::set<std::string>{}, WorkingFilesAmong(watch.Opened()));
    EXPECT_EQ(files, FilesOf(Profiles()));
    EXPECT_EQ(1, Rows());
    RawSqlite stored(WorkingFile().string());
    EXPECT_EQ("1", stored.Value("select count(*) from kolm_test_data"));

    // On the command line, in the Chinese interface: start-up ends after saying so.
    app.ExitInstance();
    before = boxes.Count();
    EXPECT_FALSE(app.InitInstance({working}, "zh_CN.UTF-8"));
    ASSERT_EQ(before + 1, boxes.Count());
    EXPECT_EQ((CString(u"该文件属于程序正在使用的工作数据库，不会被打开或写入：\n") + working).ToUtf8(),
              boxes.Texts().back().ToUtf8());
    EXPECT_EQ(CString(u"警告"), boxes.AskedBoxes().back().caption);
}

// How an operator gives a print dialog its file and prints.
enum class PrintAnswer {
    TypedThenPrintClicked,
    TypedThenEnter,
    BrowsedThenPrintClicked,  // chosen in the file dialog of the field's "..." button
};

// Answers a print dialog as an operator does: the file given to the output
// field as `how` says, then Print. The file dialog of "..." is answered by
// whoever answers the print dialog.
void PrintTo(QPrintDialog* dialog, const QString& file, PrintAnswer how)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* browse = dialog->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (field == nullptr || !field->isEnabled() || browse == nullptr || buttons == nullptr) {
        ADD_FAILURE() << "the print dialog has no output file field to type into, no \"...\" or no Print";
        return CloseModalWindow(dialog);
    }
    field->setFocus();
    if (how == PrintAnswer::BrowsedThenPrintClicked) {
        // The file dialog shows inside the click and is answered there.
        browse->click();
        EXPECT_EQ(file, field->text()) << "the file dialog of \"...\" gave its file to the field";
    } else {
        field->setText(file);
    }
    if (how == PrintAnswer::TypedThenEnter) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        return;
    }
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button->click();
    ADD_FAILURE() << "the print dialog has no Print button";
}

// The print dialog and the print preview's, answered as an operator answers
// them, with a file of the working database for the PDF. The toolkit's print
// dialog opens the file its field names (to see that it can be written) when
// Print is clicked; the program refuses the file first, says so, and the
// dialog stays open for another name. None of the working database's files
// is opened, made or changed, and the program keeps its locks.
TEST_F(WorkingDatabaseFilesTest, PrintDialogsRefuseTheWorkingDatabasesFilesBeforeTheToolkitOpensThem)
{
    StartListening();
    SingleTest();
    ASSERT_TRUE(fs::exists(Profiles() / "KOLM_tmp.db-wal"));
    ASSERT_TRUE(LockedByThisProcess(WorkingFile()));
    ASSERT_TRUE(LogIndexLockedByThisProcess(Profiles() / "KOLM_tmp.db-shm"));
    const auto files = FilesOf(Profiles());
    FileOpenWatch watch(Profiles());
    const CString refusal(
        u"This file belongs to the working database the program is using, and is neither opened nor written:\n");

    using enum PrintAnswer;
    const struct {
        UINT command;
        fs::path file;
        PrintAnswer how;
    } cases[] = {
        {ID_FILE_PRINT, WorkingFile(), TypedThenPrintClicked},
        {ID_FILE_PRINT, Profiles() / "KOLM_tmp.db-wal", TypedThenEnter},
        {ID_FILE_PRINT, Profiles() / "KOLM_tmp.db-shm", BrowsedThenPrintClicked},
        {ID_FILE_PRINT, Profiles() / "KOLM_tmp.db-journal", TypedThenPrintClicked},
        // The toolkit opens a relative name from the current folder.
        {ID_FILE_PRINT, fs::relative(WorkingFile(), fs::current_path()), TypedThenEnter},
        {ID_FILE_PRINT_PREVIEW, WorkingFile(), TypedThenEnter},
        {ID_FILE_PRINT_PREVIEW, Profiles() / "KOLM_tmp.db-wal", TypedThenPrintClicked},
        {ID_FILE_PRINT_PREVIEW, Profiles() / "KOLM_tmp.db-shm", TypedThenEnter},
        {ID_FILE_PRINT_PREVIEW, Profiles() / "KOLM_tmp.db-journal", BrowsedThenPrintClicked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string() + " " + std::to_string(c.command) + " " + std::to_string(int(c.how)));
        const QString file = QString::fromStdString(c.file.string());
        const int before = boxes.Count();
        bool stayedOpen = false;
        {
            // The print dialog is given the file; still open at the next look,
            // it is cancelled. The preview's Print opens it inside the
            // preview, which is closed once its print dialog is gone.
            ModalAnswers dialogs([&](QWidget* modal, int answeredBefore) {
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
                    if (answeredBefore > 0)
                        return CloseModalWindow(preview);
                    return ClickPreviewPrint(preview);
                }
                if (auto* browsed = qobject_cast<QFileDialog*>(modal))
                    return ChooseInFileDialog(browsed, file);
                auto* print = qobject_cast<QPrintDialog*>(modal);
                if (print == nullptr)
                    return UnexpectedModalWindow(modal);
                if (answeredBefore > 0) {
                    stayedOpen = true;
                    return print->reject();
                }
                PrintTo(print, file, c.how);
            });
            ASSERT_TRUE(Execute(c.command));
            EXPECT_EQ((c.command == ID_FILE_PRINT_PREVIEW ? 2 : 1) + (c.how == BrowsedThenPrintClicked ? 1 : 0),
                      dialogs.Shown());
        }
        EXPECT_TRUE(stayedOpen) << "the print dialog stays open for another name";
        ASSERT_EQ(before + 1, boxes.Count());
        EXPECT_EQ((refusal + CString(c.file.string())).ToUtf8(), boxes.Texts().back().ToUtf8());
        EXPECT_EQ(MB_OK | MB_ICONWARNING, boxes.AskedBoxes().back().type);
        EXPECT_EQ(std::set<std::string>{}, WorkingFilesAmong(watch.Opened()));
    }

    EXPECT_EQ(files, FilesOf(Profiles()));
    EXPECT_TRUE(LockedByThisProcess(WorkingFile())) << "a print dialog dropped the program's locks on the file";
    EXPECT_TRUE(LogIndexLockedByThisProcess(Profiles() / "KOLM_tmp.db-shm"))
        << "a print dialog dropped the program's locks on the log index";
    ASSERT_TRUE(WaitUntil([&] { return app.GetMainWnd()->Commands().Enabled(ID_SINGLE_TEST); }));
    SingleTest();
    EXPECT_EQ(2, Rows());
    RawSqlite stored(WorkingFile().string());
    EXPECT_EQ("2", stored.Value("select count(*) from kolm_test_data"));
}

}  // namespace
