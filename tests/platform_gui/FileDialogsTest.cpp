// The file dialogs start in the program folder (databases in "profiles"),
// then in the folder of the last file chosen in the run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "QtTestApp.h"
#include "platform/gui/FileDialogs.h"
#include "tests/support/AppTestFolder.h"

namespace {

QString Canonical(const QString& folder) { return QDir(folder).canonicalPath(); }

// Answers the next file dialog: notes the folder it shows, then accepts the
// file name typed (or cancels when empty).
class DialogAnswer {
public:
    explicit DialogAnswer(QString typed) : m_typed(std::move(typed))
    {
        QTimer::singleShot(0, [this] { Answer(); });
    }
    QString shownFolder;

private:
    void Answer()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, [this] { Answer(); });
            return;
        }
        shownFolder = Canonical(dialog->directory().absolutePath());
        if (m_typed.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(m_typed);
        static_cast<QDialog*>(dialog)->accept();
    }
    QString m_typed;
};

class FileDialogsTest : public ::testing::Test {
protected:
    FileDialogsTest()
    {
        EnsureQtApp();
        ForgetChosenFolder();
    }
    ~FileDialogsTest() override { ForgetChosenFolder(); }
    QString Folder(const std::string& name = {}) const { return Canonical(QString::fromStdString(home.File(name))); }

    AppTestFolder home;
};

TEST_F(FileDialogsTest, StartInTheProgramFolderThenWhereTheOperatorChose)
{
    // Without a "profiles" folder the databases start in the program folder too.
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogPlace::Profiles)), Folder());
    std::filesystem::create_directories(home.File("profiles"));
    std::filesystem::create_directories(home.File("elsewhere"));
    std::ofstream(home.File("elsewhere/a.venk")) << "x";

    DialogAnswer cancelled({});
    EXPECT_TRUE(ChooseOpenFileName(nullptr, QStringLiteral("*.db"), FileDialogPlace::Profiles).isEmpty());
    EXPECT_EQ(cancelled.shownFolder, Folder("profiles"));
    DialogAnswer program({});
    EXPECT_TRUE(ChooseOpenFileNames(nullptr, QStringLiteral("*.venk")).isEmpty());
    EXPECT_EQ(program.shownFolder, Folder());
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogPlace::ProgramFolder)), Folder()) << "Cancel chooses nothing";

    DialogAnswer chosen(QString::fromStdString(home.File("elsewhere/a.venk")));
    EXPECT_EQ(Canonical(ChooseOpenFileName(nullptr, QStringLiteral("*.venk"))), Folder("elsewhere/a.venk"));
    for (const FileDialogPlace place : {FileDialogPlace::ProgramFolder, FileDialogPlace::Profiles}) {
        DialogAnswer next({});
        ChooseSaveFileName(nullptr, QStringLiteral("*.csv"), place);
        EXPECT_EQ(next.shownFolder, Folder("elsewhere")) << "the folder chosen in this run";
    }

    ForgetChosenFolder();
    EXPECT_EQ(Canonical(FileDialogStartFolder(FileDialogPlace::Profiles)), Folder("profiles"));
}

TEST_F(FileDialogsTest, SaveAddsTheDefaultSuffixToANameWithout)
{
    DialogAnswer typed(QString::fromStdString(home.File("lamps")));
    EXPECT_EQ(ChooseSaveFileName(nullptr, QStringLiteral("Database Files(*.db)"), FileDialogPlace::Profiles, {},
                                 QStringLiteral("db")),
              QString::fromStdString(home.File("lamps.db")));
    DialogAnswer withSuffix(QString::fromStdString(home.File("lamps.old")));
    EXPECT_EQ(ChooseSaveFileName(nullptr, QStringLiteral("*.db"), FileDialogPlace::Profiles, {}, QStringLiteral("db")),
              QString::fromStdString(home.File("lamps.old")));
}

}  // namespace
