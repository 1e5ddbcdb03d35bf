// The files the operator saves from the program's commands, with the real
// file dialogs: every save gives a typed name its extension before it asks
// about replacing a file; the settings taken at a dialog's OK that cannot be
// written are told; the print dialog proposes its PDF in the program folder;
// what a crashed run recorded of its temporaries goes at the next start.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "SimulatedProgramTest.h"
#include "app/CKOLMView.h"
#include "app/ViewFileTypes.h"
#include "control/KOLMDoc.h"
#include "platform/PendingFile.h"
#include "platform/TemporaryRecord.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/QtText.h"
#include "resources/CommandIds.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/PreviewPrint.h"

namespace {

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileCommandsTest : public ListeningProgramTest {
protected:
    FileCommandsTest() : ListeningProgramTest(DemoInstrument()) {}

    bool Execute(UINT command) { return app.GetMainWnd()->Commands().Execute(command); }
};

// Each save command over a file of its kind that exists: the name typed
// without extension gets the kind's, the question names that file, No leaves
// it byte for byte and shows the dialog again; Yes replaces it.
TEST_F(FileCommandsTest, EverySaveGivesTheTypedNameItsExtensionAndAsksBeforeReplacing)
{
    StartListening();
    SingleTest();
    const struct {
        UINT command;
        const char* extension;
    } saves[] = {
        {ID_FILE_SAVE_AS, "venk"}, {ID_SAVE_SPECT_DATA, "csv"}, {ID_SAVE_SPECT_DATA_5NM, "csv"},
        {ID_EXPORT_EXCEL, "csv"},  {ID_SAVE_DATABASE, "db"},
    };
    const std::filesystem::path typed = folder.Path() / "out";
    for (const auto& save : saves) {
        SCOPED_TRACE(save.extension + std::to_string(save.command));
        const std::filesystem::path existing = folder.Path() / (std::string("out.") + save.extension);
        std::ofstream(existing, std::ios::binary) << "kept";
        const int before = boxes.Count();

        boxes.Answer(IDNO);
        {
            // The name typed; the dialog shown again on the existing file, cancelled.
            ModalAnswers dialogs([&](QWidget* modal, int) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (dialog == nullptr)
                    return UnexpectedModalWindow(modal);
                if (FileDialogShows(dialog, QString::fromStdString(existing.string())))
                    dialog->reject();
                else
                    ChooseInFileDialog(dialog, QString::fromStdString(typed.string()));
            });
            ASSERT_TRUE(Execute(save.command));
            EXPECT_EQ(2, dialogs.Shown()) << "after No the dialog shows again";
        }
        ASSERT_EQ(before + 1, boxes.Count());
        EXPECT_EQ(CString(std::string("out.") + save.extension + " already exists.\nDo you want to replace it?"),
                  boxes.Texts().back());
        EXPECT_EQ("kept", Bytes(existing));
        EXPECT_FALSE(std::filesystem::exists(typed));

        boxes.Answer(IDYES);
        {
            ModalAnswers dialogs([&](QWidget* modal, int) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (dialog == nullptr)
                    return UnexpectedModalWindow(modal);
                ChooseInFileDialog(dialog, QString::fromStdString(typed.string()));
            });
            ASSERT_TRUE(Execute(save.command));
            EXPECT_EQ(1, dialogs.Shown());
        }
        EXPECT_EQ(before + 2, boxes.Count()) << boxes.Texts().back().ToUtf8();
        EXPECT_NE("kept", Bytes(existing));
        EXPECT_GT(std::filesystem::file_size(existing), 100u);
        EXPECT_FALSE(std::filesystem::exists(typed));
    }
}

// The view's save dialogs, kind by kind: a typed name keeps an extension its
// dialog's filter lists and gets the kind's otherwise, dots or not.
TEST(ViewFileTypes, ATypedNameGetsItsKindsExtensionUnlessItEndsInOneItsFilterLists)
{
    const struct {
        const ViewFileType& type;
        const char* typed;
        const char* saved;
    } cases[] = {
        {kTestFiles, "lamp_2.0", "lamp_2.0.venk"},
        {kTestFiles, "lamp", "lamp.venk"},
        {kTestFiles, "lamp.vnk", "lamp.vnk"},
        {kTestFiles, "lamp.Venk", "lamp.Venk"},
        {kTestFiles, "lamp.csv", "lamp.csv.venk"},
        {kCsvExports, "lamp_2.0", "lamp_2.0.csv"},
        {kCsvExports, "list.CSV", "list.CSV"},
        {kCsvExports, "lamp.venk", "lamp.venk.csv"},
        {kDatabaseFiles, "run_2.0", "run_2.0.db"},
        {kDatabaseFiles, "run.db", "run.db"},
        {kDatabaseFiles, "run.2024.05", "run.2024.05.db"},
    };
    for (const auto& c : cases) {
        const QString folder = QStringLiteral("/data/");
        EXPECT_EQ(WithDefaultSuffix(folder + QString::fromUtf8(c.typed), c.type.Filter(), c.type.suffix),
                  folder + QString::fromUtf8(c.saved))
            << c.typed << " as " << c.type.suffix;
    }
}

// "kolm.cfg" is a link to a file that cannot be written: the settings taken
// at System Setting's and Product Mark's OK are in force, and the operator
// is told they were not saved.
TEST_F(FileCommandsTest, SettingsThatCannotBeSavedAtOkAreTold)
{
    StartListening();
    const std::filesystem::path cfg = folder.Path() / "kolm.cfg";
    std::filesystem::remove(cfg);
    std::filesystem::create_symlink(folder.Path() / "missing" / "kolm.cfg", cfg);
    const CString expected = CString(u"Can't save the settings file!\nThe new settings are in force only until the "
                                     u"program ends.\n") +
                             CString(cfg.string());

    ModalAnswers settings([](QWidget* modal, int) {
        auto* dialog = dynamic_cast<CDialog*>(modal);
        if (dialog == nullptr)
            return UnexpectedModalWindow(modal);
        if (auto* check = qobject_cast<QAbstractButton*>(dialog->GetDlgItem(1195)))
            check->setChecked(true);
        qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDC_OK))->click();
        if (modal->isVisible())
            qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDC_CANCEL))->click();
    });
    ASSERT_TRUE(Execute(ID_SYSTEM_SETTING));
    ASSERT_EQ(1, boxes.Count());
    EXPECT_EQ(expected, boxes.Texts()[0]);
    EXPECT_EQ(CString(u"Error"), boxes.AskedBoxes()[0].caption);
    EXPECT_EQ(1, view->GetDocument()->Settings().m_multiSpect) << "in force all the same";

    ASSERT_TRUE(Execute(ID_PRODUCT_MARK));
    ASSERT_EQ(2, boxes.Count());
    EXPECT_EQ(expected, boxes.Texts()[1]);
    EXPECT_TRUE(std::filesystem::is_symlink(cfg));
}

// The print dialog, the Print command's and the print preview's own,
// proposes its PDF in the program folder, not the home folder; a cancelled
// dialog leaves the printer as it was, and a PDF printed elsewhere moves
// only the PDF's proposal.
TEST_F(FileCommandsTest, ThePrintDialogProposesThePdfInTheProgramFolder)
{
    StartListening();
    SingleTest();
    const QString programFolder = QDir(QString::fromStdString(folder.Path().string())).canonicalPath();
    const std::filesystem::path reports = folder.Path() / "reports";
    std::filesystem::create_directories(reports);

    for (const UINT command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(command == ID_FILE_PRINT ? "Print" : "the preview's Print");
        QString proposed;
        {
            // The preview's Print opens the print dialog inside its click;
            // the preview stays open once that dialog is cancelled.
            ModalAnswers dialogs([&](QWidget* modal, int answeredBefore) {
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal))
                    return answeredBefore == 0 ? ClickPreviewPrint(preview) : CloseModalWindow(preview);
                auto* dialog = qobject_cast<QPrintDialog*>(modal);
                if (dialog == nullptr)
                    return UnexpectedModalWindow(modal);
                auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                EXPECT_NE(file, nullptr);
                proposed = file ? file->text() : QString();
                dialog->reject();
            });
            ASSERT_TRUE(Execute(command));
            EXPECT_EQ(command == ID_FILE_PRINT ? 1 : 2, dialogs.Shown());
        }
        EXPECT_EQ(QFileInfo(proposed).dir().canonicalPath(), programFolder) << proposed.toStdString();
        EXPECT_TRUE(view->Printer().outputFileName().isEmpty());
    }

    const QString pdf = QString::fromStdString((reports / "lamp.pdf").string());
    {
        ModalAnswers dialogs([&](QWidget* modal, int) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (dialog == nullptr)
                return UnexpectedModalWindow(modal);
            dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
            dialog->accept();
        });
        ASSERT_TRUE(Execute(ID_FILE_PRINT));
    }
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo(pdf).size() > 0; }));
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(QDir(FileDialogStartFolder(FileDialogKind::Pdf)).canonicalPath(),
              QDir(QString::fromStdString(reports.string())).canonicalPath());
    EXPECT_EQ(QDir(FileDialogStartFolder(FileDialogKind::CsvExport)).canonicalPath(), programFolder);
}

// What a crashed run made and recorded (a replacement's temporary in the
// program folder, one in "profiles", one beside a file saved elsewhere) goes
// at the next start; a file of the same form that the program did not make
// stays, and so does one that only looks like it.
TEST_F(FileCommandsTest, WhatACrashedRunRecordedGoesAtTheNextStartAndNothingElse)
{
    const std::filesystem::path profiles = folder.Path() / "profiles";
    const std::filesystem::path reports = folder.Path() / "reports";
    std::filesystem::create_directories(profiles);
    std::filesystem::create_directories(reports);
    const std::vector<std::filesystem::path> foreign = {
        folder.Path() / ".kolm.cfg.Qw3rT9.kolm-tmp", profiles / ".KOLM_tmp.db.a1B2c3.kolm-tmp",
        reports / ".lamp.csv.a1B2c3.kolm-tmp",       folder.Path() / "kolm.cfg.backup",
        folder.Path() / "kolm.cfg.Qw3rT9",           profiles / "lamps.db.a1B2c3"};
    for (const auto& path : foreign)
        std::ofstream(path) << "theirs";
    // The crashed run, in a child process: its temporaries stay open.
    const CString record = CString::FromUtf8((folder.Path() / "temporaries.lst").string());
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool open = KeepTemporaryRecord(record);
        for (const std::filesystem::path& place :
             {folder.Path() / "kolm.cfg", profiles / "KOLM_tmp.db", reports / "lamp.csv"})
            open = open && (new PendingFile(CString::FromUtf8(place.string()), 0644))->IsOpen();
        _exit(open ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> made;
    for (const Temporary& temporary : RecordedTemporaries(record))
        made.push_back(temporary.path);
    ASSERT_EQ(3u, made.size());
    for (const std::string& path : made)
        ASSERT_TRUE(std::filesystem::exists(path)) << path;

    StartListening();
    for (const std::string& path : made)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : foreign)
        EXPECT_EQ("theirs", Bytes(path)) << path;
}

}  // namespace
