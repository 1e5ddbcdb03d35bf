#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Language.h"
#include "ScriptedMessageBox.h"

TEST(MessageBoxTest, DefaultButtonOfEachType)
{
    struct Case {
        UINT type;
        int expected;
    };
    const std::vector<Case> cases = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING, IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultButton(c.type), c.expected) << std::hex << c.type;
    // Without a handler nobody can answer: the box takes its default button.
    ASSERT_EQ(GetMessageBoxHandler(), nullptr);
    EXPECT_EQ(KMessageBox(u"Delete?", u"KOLM", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST(MessageBoxTest, ScriptAnswersAndRecords)
{
    {
        ScriptedMessageBox box;
        EXPECT_EQ(GetMessageBoxHandler(), &box);
        box.Answer(IDNO);
        box.Answer(IDCANCEL);
        EXPECT_EQ(AfxMessageBox(u"Do you want to restore the last test data?", MB_YESNO), IDNO);
        EXPECT_EQ(KMessageBox(u"Save?", u"Caption", MB_YESNOCANCEL), IDCANCEL);
        EXPECT_EQ(AfxMessageBox(u"Done"), IDOK);  // queue empty: default button
        // A worker thread may ask too.
        std::thread([] { AfxMessageBox(u"from a worker", MB_OK | MB_ICONERROR); }).join();

        const auto asked = box.AskedBoxes();
        ASSERT_EQ(asked.size(), 4u);
        EXPECT_EQ(asked[1].caption, CString(u"Caption"));
        EXPECT_EQ(asked[1].type, MB_YESNOCANCEL);
        EXPECT_EQ(asked[2].type, MB_OK);
        EXPECT_EQ(box.Texts(), (std::vector<CString>{u"Do you want to restore the last test data?", u"Save?", u"Done",
                                                     u"from a worker"}));
        EXPECT_EQ(box.PendingAnswers(), 0);
    }
    EXPECT_EQ(GetMessageBoxHandler(), nullptr);
}

TEST(MessageBoxTest, LanguageFlagStartsChinese) { EXPECT_EQ(g_english.load(), 0); }
