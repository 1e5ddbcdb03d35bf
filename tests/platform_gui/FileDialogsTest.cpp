// Each kind of file dialog starts in the program folder (databases in
// "profiles"), then in the folder of the last file of its kind chosen in the
// run; a save dialog gives a typed name its extension before it asks about
// replacing a file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "QtTestApp.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/PrintDialogFileCheck.h"
#include "platform/gui/QtText.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/ModalAnswers.h"

namespace {

QString Canonical(const QString& folder) { return QDir(folder).canonicalPath(); }

// Answers the file dialogs shown while it lives: notes the folder each shows,
// then chooses the file typed (or cancels when empty). A dialog shown again on
// the file `shownAgainOn` is noted as shown again and cancelled.
class DialogAnswer {
public:
    explicit DialogAnswer(QString typed, QString shownAgainOn = {})
        : m_typed(std::move(typed)), m_shownAgainOn(std::move(shownAgainOn)),
          m_answers([this](QWidget* modal, int) { Answer(modal); })
    {
    }
    QString shownFolder;
    bool shownAgain = false;

private:
    void Answer(QWidget* modal)
    {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr)
            return UnexpectedModalWindow(modal);
        if (!m_shownAgainOn.isEmpty() && FileDialogShows(dialog, m_shownAgainOn)) {
            shownAgain = true;
            dialog->reject();
            return;
        }
        shownFolder = Canonical(dialog->directory().absolutePath());
        if (m_typed.isEmpty())
            dialog->reject();
        else
            ChooseInFileDialog(dialog, m_typed);
    }
    QString m_typed;
    QString m_shownAgainOn;
    ModalAnswers m_answers;
};

class FileDialogsTest : public ::testing::Test {
protected:
    FileDialogsTest() : m_english(g_english)
    {
        EnsureQtApp();
        ForgetChosenFolder();
        g_english = 1;
    }
    ~FileDialogsTest() override
    {
        ForgetChosenFolder();
        g_english = m_english;
    }
    QString Folder(const std::string& name = {}) const { return Canonical(QString::fromStdString(home.File(name))); }
    QString File(const std::string& name) const { return QString::fromStdString(home.File(name)); }
    std::string Bytes(const std::string& name) const
    {
        std::ifstream in(home.File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    AppTestFolder home;
    ScriptedMessageBox boxes;

private:
    int m_english;
};

TEST_F(FileDialogsTest, EachKindStartsInItsFolderThenWhereTheOperatorChoseOneOfItsFiles)
{
    // Without a "profiles" folder the databases start in the program folder too.
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogKind::Database)), Folder());
    std::filesystem::create_directories(home.File("profiles"));
    std::filesystem::create_directories(home.File("elsewhere"));
    std::filesystem::create_directories(home.File("reports"));
    std::ofstream(home.File("elsewhere/a.venk")) << "x";

    // The folder the dialogs of `choose` showed, each answered with `typed`.
    const auto shownFolder = [](const QString& typed, const std::function<void()>& choose) {
        const DialogAnswer answer(typed);
        choose();
        return answer.shownFolder;
    };
    EXPECT_EQ(
        shownFolder({},
                    [] {
                        EXPECT_TRUE(
                            ChooseOpenFileName(nullptr, QStringLiteral("*.db"), FileDialogKind::Database).isEmpty());
                    }),
        Folder("profiles"));
    EXPECT_EQ(
        shownFolder({},
                    [] {
                        EXPECT_TRUE(
                            ChooseOpenFileNames(nullptr, QStringLiteral("*.venk"), FileDialogKind::TestFile).isEmpty());
                    }),
        Folder());
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogKind::TestFile)), Folder()) << "Cancel chooses nothing";

    // A test file chosen elsewhere moves the test files' dialogs only.
    shownFolder(File("elsewhere/a.venk"), [&] {
        EXPECT_EQ(Canonical(ChooseOpenFileName(nullptr, QStringLiteral("*.venk"), FileDialogKind::TestFile)),
                  Folder("elsewhere/a.venk"));
    });
    // A CSV saved elsewhere moves the CSV exports' dialogs only; a PDF chosen
    // in the print dialog moves the PDF's.
    EXPECT_EQ(shownFolder(File("reports/list"),
                          [&] {
                              EXPECT_EQ(ChooseSaveFileName(nullptr, QStringLiteral("*.csv"), FileDialogKind::CsvExport,
                                                           {}, "csv"),
                                        File("reports/list.csv"));
                          }),
              Folder());
    NoteChosenFile(FileDialogKind::Pdf, File("elsewhere/report.pdf"));

    const struct {
        FileDialogKind kind;
        QString folder;
    } expected[] = {
        {FileDialogKind::Database, Folder("profiles")},
        {FileDialogKind::TestFile, Folder("elsewhere")},
        {FileDialogKind::CsvExport, Folder("reports")},
        {FileDialogKind::Pdf, Folder("elsewhere")},
        {FileDialogKind::ColourStandards, Folder()},
        {FileDialogKind::CalibrationFile, Folder()},
        {FileDialogKind::Image, Folder()},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(int(e.kind));
        EXPECT_EQ(Canonical(FileDialogStartFolder(e.kind)), e.folder);
        EXPECT_EQ(shownFolder({}, [&] { ChooseSaveFileName(nullptr, QStringLiteral("*.*"), e.kind); }), e.folder);
    }

    // A new run starts every kind in its first folder again.
    ForgetChosenFolder();
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogKind::Database)), Folder("profiles"));
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogKind::CsvExport)), Folder());
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogKind::Pdf)), Folder());
}

// The types a dialog's file list shows for the files in its folder, once it
// has typed them all; the dialog is then cancelled. Empty types after 30 s.
std::map<QString, QString> ListedTypes(FileDialogKind kind, const QString& folder, const QStringList& names)
{
    std::map<QString, QString> types;
    QElapsedTimer waited;
    waited.start();
    std::function<void()> look = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
        bool typed = list != nullptr;
        for (const QString& name : names) {
            types[name] = list ? list->type(list->index(QDir(folder).filePath(name))) : QString();
            typed = typed && !types[name].isEmpty();
        }
        if (dialog && (typed || waited.elapsed() > 30000))
            dialog->reject();
        else
            QTimer::singleShot(10, look);
    };
    QTimer::singleShot(0, look);
    ChooseOpenFileName(nullptr, QStringLiteral("All Files(*.*)"), kind, folder);
    return types;
}

// A dialog's list names the program's own files, by their names alone, in the
// interface's language: databases, test files, CSV files and PDF files.
TEST_F(FileDialogsTest, TheListNamesTheProgramsFilesInTheInterfacesLanguage)
{
    const QStringList names = {"tests.db", "lamp.venk", "LAMP.VNK", "list.csv", "report.pdf"};
    for (const QString& name : names)
        std::ofstream(home.File(name.toStdString())) << "x";
    const struct {
        int english;
        FileDialogKind kind;
        std::map<QString, QString> types;
    } cases[] = {
        {1,
         FileDialogKind::Database,
         {{"tests.db", "Database File"},
          {"lamp.venk", "Test File"},
          {"LAMP.VNK", "Test File"},
          {"list.csv", "CSV File"},
          {"report.pdf", "PDF File"}}},
        {0,
         FileDialogKind::TestFile,
         {{"tests.db", "数据库文件"},
          {"lamp.venk", "测试文件"},
          {"LAMP.VNK", "测试文件"},
          {"list.csv", "CSV文件"},
          {"report.pdf", "PDF文件"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        g_english = c.english;
        const std::map<QString, QString> listed = ListedTypes(c.kind, Folder(), names);
        for (const auto& [name, type] : c.types)
            EXPECT_EQ(listed.at(name).toStdString(), type.toStdString()) << name.toStdString();
    }
}

// A dialog lists neither the working database's files nor the program's
// temporary files and private folders, hidden files shown or not; it lists
// every other file, other databases' side files among them. A file left out
// is still taken when its name is typed.
TEST_F(FileDialogsTest, TheListsLeaveOutTheFilesTheProgramKeepsToItself)
{
    std::filesystem::create_directories(home.File("profiles/.recovery.Ab12Cd.kolm-tmp"));
    const QStringList unlisted = {"KOLM_tmp.db",
                                  "KOLM_tmp.db-wal",
                                  "KOLM_tmp.db-shm",
                                  "KOLM_tmp.db-journal",
                                  ".KOLM_tmp.db.Ab12Cd.kolm-tmp",
                                  ".lamps.db.x9Y8z7.kolm-tmp-journal"};
    const QStringList listed = {"20240517093005.db", "KOLM_tmp_unreadable_20240601120000.db", "lamps.db",
                                "lamps.db-journal", "notes.txt"};
    for (const QString& name : unlisted + listed)
        std::ofstream(home.File("profiles/" + name.toStdString())) << "x";
    const QString profiles = Folder("profiles");
    // As the program leaves out its working database: by folder and name.
    SetUnlistedFiles([&profiles](const QString& path) {
        const QFileInfo file(path);
        return Canonical(file.absolutePath()) == profiles && file.fileName().startsWith(QStringLiteral("KOLM_tmp.db"));
    });
    for (const bool hiddenShown : {false, true}) {
        SCOPED_TRACE(hiddenShown);
        QStringList shown;
        const ModalAnswers answers([&](QWidget* modal, int) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return UnexpectedModalWindow(modal);
            if (hiddenShown)
                dialog->setFilter(dialog->filter() | QDir::Hidden);
            shown = FileDialogListedNames(dialog, profiles, int(listed.size()) + (hiddenShown ? 7 : 4));
            if (!shown.isEmpty())
                ChooseInFileDialog(dialog, profiles + QStringLiteral("/KOLM_tmp.db-wal"));
        });
        EXPECT_EQ(ChooseOpenFileName(nullptr, QStringLiteral("All Files(*)"), FileDialogKind::Database),
                  profiles + QStringLiteral("/KOLM_tmp.db-wal"));
        shown.sort();
        EXPECT_EQ(shown, listed) << shown.join(u' ').toStdString();
    }
    SetUnlistedFiles({});
}

// The name typed gets the extension first; an existing file of that name is
// replaced only after the question, whose No shows the dialog again.
TEST_F(FileDialogsTest, ATypedNameGetsItsExtensionBeforeTheReplaceQuestion)
{
    std::ofstream(home.File("lamps.db")) << "kept";
    boxes.Answer(IDNO);
    {
        // The second showing, after No, is on the name with its extension: cancelled.
        const DialogAnswer typed(File("lamps"), File("lamps.db"));
        EXPECT_TRUE(ChooseSaveFileName(nullptr, QStringLiteral("Database Files(*.db)"), FileDialogKind::Database, {},
                                       QStringLiteral("db"))
                        .isEmpty());
        EXPECT_TRUE(typed.shownAgain);
    }
    ASSERT_EQ(1, boxes.Count());
    EXPECT_EQ(CString(u"lamps.db already exists.\nDo you want to replace it?"), boxes.Texts()[0]);
    EXPECT_EQ(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, boxes.AskedBoxes()[0].type);
    EXPECT_EQ("kept", Bytes("lamps.db"));

    // Yes takes the name; a new name and one with its own extension ask nothing.
    const auto saved = [](const QString& typed) {
        const DialogAnswer answer(typed);
        return ChooseSaveFileName(nullptr, QStringLiteral("*.db"), FileDialogKind::Database, {}, QStringLiteral("db"));
    };
    boxes.Answer(IDYES);
    EXPECT_EQ(saved(File("lamps")), File("lamps.db"));
    EXPECT_EQ(2, boxes.Count());
    EXPECT_EQ(saved(File("other")), File("other.db"));
    EXPECT_EQ(saved(File("lamps.DB")), File("lamps.DB"));
    EXPECT_EQ(2, boxes.Count());
    // A dot that starts no extension of the filter's: the question is asked
    // about the name with the kind's extension.
    std::ofstream(home.File("lamps_2.0.db")) << "kept";
    boxes.Answer(IDNO);
    {
        const DialogAnswer dotted(File("lamps_2.0"), File("lamps_2.0.db"));
        EXPECT_TRUE(ChooseSaveFileName(nullptr, QStringLiteral("Database Files(*.db);;All Files(*.*)"),
                                       FileDialogKind::Database, {}, QStringLiteral("db"))
                        .isEmpty());
        EXPECT_TRUE(dotted.shownAgain);
    }
    ASSERT_EQ(3, boxes.Count());
    EXPECT_EQ(CString(u"lamps_2.0.db already exists.\nDo you want to replace it?"), boxes.Texts()[2]);
    EXPECT_EQ("kept", Bytes("lamps_2.0.db"));
    EXPECT_FALSE(std::filesystem::exists(home.File("lamps_2.0")));

    // In the Chinese interface the question is Chinese.
    g_english = 0;
    boxes.Answer(IDYES);
    saved(File("lamps"));
    ASSERT_EQ(4, boxes.Count());
    EXPECT_EQ(CString(u"lamps.db 已存在。\n要替换它吗？"), boxes.Texts()[3]);
}

// Answers the showings of one save dialog as an operator who types a pattern
// to see the files: the pattern at the first showing, then, once the next
// showing lists `listed` files of the folder, the name.
class PatternAnswer {
public:
    PatternAnswer(QString pattern, QString folder, int listed, QString name)
        : m_pattern(std::move(pattern)), m_folder(std::move(folder)), m_listed(listed), m_name(std::move(name)),
          m_answers([this](QWidget* modal, int) { Answer(modal); })
    {
    }
    int showings = 0;
    QString shownFolder;  // of the showing after the pattern
    QString filter;       // its filter chosen
    QStringList listed;   // the names it listed

private:
    void Answer(QWidget* modal)
    {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr)
            return UnexpectedModalWindow(modal);
        if (dialog != m_shown) {
            m_shown = dialog;
            ++showings;
        }
        if (showings == 1)
            return ChooseInFileDialog(dialog, m_pattern);
        if (showings > 2)
            return dialog->reject();
        listed = FileDialogListedNames(dialog, m_folder, m_listed);
        if (listed.isEmpty())
            return;
        shownFolder = Canonical(dialog->directory().absolutePath());
        filter = dialog->selectedNameFilter();
        ChooseInFileDialog(dialog, m_name);
    }
    QString m_pattern;
    QString m_folder;
    int m_listed;
    QString m_name;
    QPointer<QFileDialog> m_shown;
    ModalAnswers m_answers;
};

// "*" or "?" typed as the name in a save dialog names no file: the dialog
// shows again in the pattern's folder and lists what it matches, whatever the
// filter listed before, and the name typed then is the one saved under.
TEST_F(FileDialogsTest, APatternTypedAsANameListsWhatItMatchesAndNamesNoFile)
{
    std::filesystem::create_directories(home.File("lamps"));
    const QStringList names = {"lamps.db", "lamp1.venk",  "lamp2.venk",    "lamp10.venk",
                               "list.csv", "my list.csv", "my list 2.csv", "notes.txt"};
    for (const QString& name : names)
        std::ofstream(home.File("lamps/" + name.toStdString())) << "x";
    const QString folder = Folder("lamps");
    const struct {
        FileDialogKind kind;
        const char* filter;
        const char* suffix;
        const char* pattern;
        QStringList listed;
        const char* name;
        const char* saved;
    } cases[] = {
        {FileDialogKind::Database, "Database Files(*.db)", "db", "*", names, "kept", "kept.db"},
        {FileDialogKind::TestFile,
         "Files (*.venk *.vnk)",
         "venk",
         "lamp?.venk",
         {"lamp1.venk", "lamp2.venk"},
         "lamp3",
         "lamp3.venk"},
        // The toolkit reads a filter apart at its spaces; the pattern's are kept.
        {FileDialogKind::CsvExport,
         "CSV (*.csv)",
         "csv",
         "my list*",
         {"my list.csv", "my list 2.csv"},
         "my list 3",
         "my list 3.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const PatternAnswer answer(folder + u'/' + QString::fromUtf8(c.pattern), folder, int(c.listed.size()),
                                   folder + u'/' + QString::fromUtf8(c.name));
        const QString saved =
            ChooseSaveFileName(nullptr, QString::fromUtf8(c.filter), c.kind, {}, QString::fromUtf8(c.suffix));
        EXPECT_EQ(saved.toStdString(), (folder + u'/' + QString::fromUtf8(c.saved)).toStdString());
        EXPECT_EQ(answer.showings, 2);
        EXPECT_EQ(answer.shownFolder.toStdString(), folder.toStdString());
        QStringList listed = answer.listed;
        listed.sort();
        QStringList expected = c.listed;
        expected.sort();
        EXPECT_EQ(listed.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// The print dialog's file, typed or chosen with its "...", is refused when
// its name is a pattern: the operator is told, in the interface's language,
// and the dialog stays open for another name; a pattern in a folder's name
// is no pattern for the file. Nothing is written.
TEST_F(FileDialogsTest, ThePrintDialogRefusesAPatternForItsFileName)
{
    UsePrintDialogFileCheck();
    std::filesystem::create_directories(home.File("reports"));
    const struct {
        int english;
        QString typed;
        const char16_t* told;  // before the path
        const char16_t* todo;  // after it
    } cases[] = {
        {1, File("reports/*.pdf"), u"A file name cannot contain \"*\" or \"?\", and this file is not written:\n",
         u"\nChoose another name."},
        {0, File("reports/report?.pdf"), u"文件名不能包含“*”或“?”，不会写入该文件：\n", u"\n请另选文件名。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        g_english = c.english;
        const int before = boxes.Count();
        bool stayedOpen = false;
        {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            QPrintDialog dialog(&printer);
            const ModalAnswers answers([&](QWidget* modal, int answeredBefore) {
                auto* print = qobject_cast<QPrintDialog*>(modal);
                if (print == nullptr)
                    return UnexpectedModalWindow(modal);
                if (answeredBefore > 0) {
                    stayedOpen = true;
                    return print->reject();
                }
                auto* field = print->findChild<QLineEdit*>(QStringLiteral("filename"));
                auto* buttons = print->findChild<QDialogButtonBox*>();
                if (field == nullptr || !field->isEnabled() || buttons == nullptr) {
                    ADD_FAILURE() << "the print dialog has no output file field or no buttons";
                    return print->reject();
                }
                field->setText(c.typed);
                for (QAbstractButton* button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                        return button->click();
            });
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        }
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.Count(), before + 1);
        EXPECT_EQ((CString(c.told) + FromQString(c.typed) + CString(c.todo)).ToUtf8(), boxes.Texts().back().ToUtf8());
        EXPECT_EQ(MB_OK | MB_ICONWARNING, boxes.AskedBoxes().back().type);
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.File("reports")));
    EXPECT_FALSE(RefusesPatternName(File("rep*rts/report.pdf")));
    EXPECT_EQ(boxes.Count(), 2);
}

// A name keeps an extension the filter lists, whatever its case, and gets the
// kind's otherwise; a dot elsewhere starts no extension.
TEST(WithDefaultSuffix, ANameKeepsOnlyAnExtensionTheFilterLists)
{
    const QString filter = QStringLiteral("Lamp Files (*.venk *.vnk);;Text (*.TXT);;All Files(*.*)");
    EXPECT_EQ(FilterExtensions(filter), (QStringList{"venk", "vnk", "TXT"}));
    EXPECT_TRUE(FilterExtensions(QStringLiteral("All Files(*.*)")).isEmpty());
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/data/lamp", "/data/lamp.venk"},         {"/data/lamp.venk", "/data/lamp.venk"},
        {"/data/lamp.VNK", "/data/lamp.VNK"},      {"/data/lamp.txt", "/data/lamp.txt"},
        {"/data/lamp.csv", "/data/lamp.csv.venk"}, {"/data/lamp_2.0", "/data/lamp_2.0.venk"},
        {"/data/lamp.", "/data/lamp..venk"},       {"/data/lamp.venk.bak", "/data/lamp.venk.bak.venk"},
        {"/data.d/lamp", "/data.d/lamp.venk"},     {"/data/.hidden", "/data/.hidden.venk"},
        {"/data/.venk", "/data/.venk.venk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultSuffix(QString::fromUtf8(c.chosen), filter, QStringLiteral("venk")),
                  QString::fromUtf8(c.saved))
            << c.chosen;
    // The kind's own extension is kept when the filter lists none.
    EXPECT_EQ(WithDefaultSuffix(QStringLiteral("/data/list.csv"), QStringLiteral("All Files(*.*)"), "csv"),
              QStringLiteral("/data/list.csv"));
    EXPECT_EQ(WithDefaultSuffix(QStringLiteral("/data/lamp_2.0"), filter, QString()), QStringLiteral("/data/lamp_2.0"));
}

}  // namespace
