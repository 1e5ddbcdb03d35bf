#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>

#include "AppTestSupport.h"
#include "app/CKOLMApp.h"
#include "app/CMainFrame.h"
#include "app/CMyDlgBar.h"
#include "app/LanguageChoice.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "resources/ResourceIds.h"

namespace {

const std::initializer_list<const char*> kShippedFiles = {"XYZ1NM.STD", "V2.STD", "libVENKEng.so"};

TEST(LanguageChoiceTest, SwitchOnlyAsAWholeArgumentAndNonChineseSystemsRunInEnglish)
{
    struct Case {
        std::vector<CString> args;
        const char* locale;
        bool english;
    };
    const Case cases[] = {
        {{u"/E"}, "zh_CN.UTF-8", true},
        {{u"/e"}, "zh_CN.UTF-8", true},
        {{u"/home/e/tests/a.venk"}, "zh_CN.UTF-8", false},
        {{u"/E/a.venk"}, "zh_CN.UTF-8", false},
        {{u"/data/a.venk", u"/E"}, "zh_CN.UTF-8", true},
        {{}, "zh_CN.UTF-8", false},
        {{}, "zh_TW.Big5", false},
        {{}, "en_US.UTF-8", true},
        {{}, "de_DE.UTF-8", true},
        {{}, "C", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseEnglishInterface(c.args, c.locale), c.english) << c.locale << " " << c.args.size();
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    void TearDown() override
    {
        app.ExitInstance();
        g_english = 0;
        UseProgramResources();
    }
    ScriptedMessageBox boxes;
    CKOLMApp app;
};

TEST_F(StartupTest, EnglishSwitchLoadsTheResourceLibrary)
{
    ProgramFolder folder(kShippedFiles);
    ASSERT_TRUE(app.InitInstance({u"/E"}, "zh_CN.UTF-8"));
    EXPECT_EQ(g_english.load(), 1);
    EXPECT_TRUE(app.m_hResDll);
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "KOLM630X Spectral Illuminance Analyzer V1.60");
    EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), "&File");
    auto* label = FindControlAs<QLabel>(frame->GetDialogBar(), IDC_INTEGRATION_LABEL);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Integral Time");
    ASSERT_EQ(app.m_paramNames.size(), 74u);
    EXPECT_EQ(app.m_paramNames[2], CString(u"Test Time"));
    EXPECT_EQ(app.m_paramNames[11], CString(u"Radiant Flux(W)"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(StartupTest, ChineseSystemWithoutTheSwitchRunsInChinese)
{
    ProgramFolder folder(kShippedFiles);
    ASSERT_TRUE(app.InitInstance({}, "zh_CN.UTF-8"));
    EXPECT_EQ(g_english.load(), 0);
    EXPECT_FALSE(app.m_hResDll);
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized() || frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("KOLM630X光谱照度分析系统软件V1.60"));
    EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), QString::fromUtf8("文件(&F)"));
    ASSERT_EQ(app.m_paramNames.size(), 74u);
    EXPECT_EQ(app.m_paramNames[2], CString(u"测试时间"));
    EXPECT_EQ(app.m_paramNames[73], CString(u"Eir红外辐照度(mW/cm2)"));
}

TEST_F(StartupTest, MissingFilesEndStartUpWithTheirMessages)
{
    struct Case {
        std::initializer_list<const char*> files;
        std::vector<CString> args;
        const char16_t* message;
        UINT icon;
    };
    const Case cases[] = {
        {{"XYZ1NM.STD", "V2.STD"}, {u"/E"}, u"Can not load the resource file \"libVENKEng.so\"!", 0},
        {{"V2.STD", "libVENKEng.so"}, {}, u"The file \"xyz1nm.std\" is not found!", MB_ICONERROR},
        {{"XYZ1NM.STD", "libVENKEng.so"}, {}, u"The file \"V2.std\" is not found!", MB_ICONERROR},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox local;
        ProgramFolder folder(c.files);
        EXPECT_FALSE(app.InitInstance(c.args, "zh_CN.UTF-8")) << CString(c.message).ToUtf8();
        EXPECT_EQ(app.GetMainWnd(), nullptr) << "no window before the failure";
        ASSERT_EQ(local.Count(), 1);
        EXPECT_EQ(local.AskedBoxes()[0].text, CString(c.message));
        EXPECT_EQ(local.AskedBoxes()[0].type & MB_ICONMASK, c.icon);
        UseProgramResources();
    }
}

TEST_F(StartupTest, ADocumentThatCannotBeOpenedEndsStartUpSilently)
{
    ProgramFolder folder(kShippedFiles);
    EXPECT_FALSE(app.InitInstance({u"/tmp/none/a.venk"}, "zh_CN.UTF-8"));
    EXPECT_EQ(app.GetDocumentPath(), CString(u"/tmp/none/a.venk"));
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
