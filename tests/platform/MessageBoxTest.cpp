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
        {MB_RETRYEXITCANCEL, IDRETRY},
        {MB_RETRYEXITCANCEL | MB_DEFBUTTON2, IDEXIT},
        {MB_RETRYEXITCANCEL | MB_DEFBUTTON3 | MB_ICONWARNING, IDCANCEL},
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
        // What the operator does before answering happens as the box is up.
        bool acted = false;
        box.AnswerAfter(
            [&] {
                EXPECT_EQ(box.Count(), 2);
                acted = true;
            },
            IDCANCEL);
        EXPECT_EQ(AfxMessageBox(u"Do you want to restore the last test data?", MB_YESNO), IDNO);
        EXPECT_FALSE(acted);
        EXPECT_EQ(KMessageBox(u"Save?", u"Caption", MB_YESNOCANCEL), IDCANCEL);
        EXPECT_TRUE(acted);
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

// Once the boxes are ended (the program ends at a box), the box up returns
// its unanswered button whatever was pressed, and no later box reaches the
// handler, until the next run allows them again.
TEST(MessageBoxTest, EndedBoxesAnswerNothingAndShowNoMore)
{
    ScriptedMessageBox box;
    const struct {
        UINT type;
        int pressed;
        int unanswered;
    } cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_YESNO, IDYES, IDNO},
        {MB_OKCANCEL, IDOK, IDCANCEL},
        {MB_YESNOCANCEL, IDYES, IDCANCEL},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDRETRY, IDCANCEL},
        {MB_RETRYEXITCANCEL, IDEXIT, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(UnansweredButton(c.type), c.unanswered);
        AllowMessageBoxes();
        EXPECT_FALSE(MessageBoxesEnded());
        // The button pressed as the program ended is no answer.
        struct EndingBox : IMessageBox {
            int pressed = 0;
            int Show(const CString&, const CString&, UINT) override
            {
                EndMessageBoxes();
                return pressed;
            }
        } ending;
        ending.pressed = c.pressed;
        IMessageBox* script = SetMessageBoxHandler(&ending);
        EXPECT_EQ(KMessageBox(u"up", u"KOLM", c.type), c.unanswered);
        SetMessageBoxHandler(script);
        EXPECT_TRUE(MessageBoxesEnded());
        EXPECT_EQ(KMessageBox(u"later", u"KOLM", c.type), c.unanswered);
        EXPECT_EQ(box.Count(), 0) << "a box showed after the end";
    }
    AllowMessageBoxes();
    box.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox(u"next run", MB_YESNO), IDNO);
    EXPECT_EQ(box.Texts(), std::vector<CString>{u"next run"});
}

TEST(MessageBoxTest, LanguageFlagStartsChinese) { EXPECT_EQ(g_english.load(), 0); }
