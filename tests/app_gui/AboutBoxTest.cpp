/*
 * Opens the real About box twice, once with no settings file in the program folder and once with
 * web and mail targets in kolm.cfg, and checks what each run showed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QLabel>
#include <QTimer>

#include "AppTestSupport.h"
#include "app/CAboutDlg.h"
#include "platform/MessageBox.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/ResourceModule.h"
#include "resources/ResourceIds.h"
#include "resources/zh/ChineseResources.h"

namespace {

// Runs the box modally and closes it from the event loop, returning what it showed.
struct Shown {
    QString version;
    bool webVisible = false;
    QString webText;
    bool mailVisible = false;
    int result = 0;
};

Shown RunAboutBox()
{
    CAboutDlg about;
    Shown shown;
    // The zero timer fires only once DoModal runs its event loop, so the labels are read while the
    // box is up. EndDialog must come last: without it DoModal would not return and the test would
    // hang.
    QTimer::singleShot(0, &about, [&] {
        shown.version = FindControlAs<QLabel>(&about, IDC_ABOUT_VERSION)->text();
        auto* web = FindControlAs<QLabel>(&about, IDC_ABOUT_WEB);
        shown.webVisible = !web->isHidden();
        shown.webText = web->text();
        shown.mailVisible = !FindControlAs<QLabel>(&about, IDC_ABOUT_MAIL)->isHidden();
        about.EndDialog(IDCANCEL);
    });
    shown.result = about.DoModal();
    return shown;
}

TEST(AboutBoxTest, VersionFromTheResourcesAndLinksFromTheSettings)
{
    EnsureQtApp();
    SetProgramResources(ChineseResourceTables());
    UseProgramResources();
    ProgramFolder folder({});
    Shown plain = RunAboutBox();
    EXPECT_EQ(plain.version, "Version: 1.60.1");
    EXPECT_FALSE(plain.webVisible) << "no target configured";
    EXPECT_FALSE(plain.mailVisible);
    EXPECT_EQ(plain.result, IDCANCEL);

    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the second box opens.
    std::ofstream(folder.Path() / "kolm.cfg") << "[ABOUT]\r\nWEBSITE=www.example.com\r\nEMAIL=info@example.com\r\n";
    Shown configured = RunAboutBox();
    EXPECT_TRUE(configured.webVisible);
    EXPECT_TRUE(configured.webText.contains("href=\"https://www.example.com\""));
    EXPECT_TRUE(configured.mailVisible);
}

}  // namespace
