/*
 * Exercises the DDX and DDV functions through a real dialog whose DoDataExchange serves both
 * directions: UpdateData(FALSE) writes the members to the controls and UpdateData(TRUE) reads them
 * back. Texts are typed straight into the edits, and a ScriptedMessageBox collects the messages a
 * failed pass raises. The pass stops at the first bad field, so the order of the calls in
 * DoDataExchange decides which message appears. Fields after it are not read.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "QtTestApp.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/DialogDataExchange.h"

namespace {

// A dialog with one control for each kind of exchange. The control pointers and values are public
// so that tests can set either side and compare the other.
class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(500)
    {
        // The dialog is the parent of each control and deletes it; the id given here is what
        // DoDataExchange uses to find it.
        AddControl(m_intEdit = new QLineEdit(this), 1001);
        AddControl(m_floatEdit = new QLineEdit(this), 1002);
        AddControl(new QCheckBox(this), 1003);
        AddControl(m_combo = new QComboBox(this), 1004);
        AddControl(m_doubleEdit = new QLineEdit(this), 1005);
        m_combo->addItems({"COM1", "COM2", "/dev/ttyUSB0"});
        // The buttons get consecutive ids, 1010 to 1012, because DDX_Radio is given only the first
        // one and stores an index counted from it.
        for (UINT i = 0; i < 3; ++i)
            AddControl(new QRadioButton(this), 1010 + i);
    }
    using CDialog::OnOK;

    int m_int = 0;
    float m_float = 0;
    double m_double = 0;
    int m_check = 0;
    CString m_port;
    int m_radio = 0;
    QLineEdit* m_intEdit;
    QLineEdit* m_floatEdit;
    QLineEdit* m_doubleEdit;
    QComboBox* m_combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, m_int);
        // Has to follow the exchange of the same field, since it checks the value just read into
        // m_int. Both 0 and 255 are allowed.
        DDV_MinMaxInt(pDX, m_int, 0, 255);
        DDX_Text(pDX, 1002, m_float);
        DDX_Check(pDX, 1003, m_check);
        DDX_Text(pDX, 1005, m_double);
        DDX_CBString(pDX, 1004, m_port);
        DDX_Radio(pDX, 1010, m_radio);
    }
};

class DialogDataExchangeTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. A widget needs the application
    // object, so qt has to stay ahead of dlg.
    QtAppInstance qt;
    ScriptedMessageBox boxes;
    TestDialog dlg;
};

TEST_F(DialogDataExchangeTest, MembersGoToTheControlsAndBack)
{
    dlg.m_int = 140;
    dlg.m_float = 12.35f;
    dlg.m_check = 1;
    dlg.m_port = u"com2";
    dlg.m_radio = 2;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_intEdit->text(), "140");
    // The float must show as typed, without the extra digits its binary value would have as a
    // double.
    EXPECT_EQ(dlg.m_floatEdit->text(), "12.35");
    EXPECT_EQ(dlg.m_combo->currentIndex(), 1) << "selected by prefix, without case";
    // Index 2 counted from the first id, 1010 + 2.
    EXPECT_TRUE(FindControlAs<QRadioButton>(&dlg, 1012)->isChecked());

    // Blanks around a number are accepted, and so is an exponent: 0.5e1 below is 5. The double
    // field isn't touched, as the first pass already gave it a readable text.
    dlg.m_intEdit->setText(" 7 ");
    dlg.m_floatEdit->setText("0.5e1");
    FindControlAs<QCheckBox>(&dlg, 1003)->setChecked(false);
    FindControlAs<QRadioButton>(&dlg, 1010)->setChecked(true);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_int, 7);
    EXPECT_FLOAT_EQ(dlg.m_float, 5.0f);
    EXPECT_EQ(dlg.m_check, 0);
    // The member started as "com2" and comes back in the spelling of the list entry.
    EXPECT_EQ(dlg.m_port, CString(u"COM2"));
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(boxes.Count(), 0);
}

// The messages are in the interface's language.
TEST_F(DialogDataExchangeTest, BadTextsFailWithTheFrameworkMessages)
{
    struct Case {
        const char* intText;
        const char* floatText;
        const char16_t* english;
        const char16_t* chinese;
    };
    // Each row spoils one field. The integer is exchanged first, so its rows keep a good float
    // text, and the float rows need a valid integer to be reached at all.
    const Case cases[] = {
        {"", "1", u"Please enter an integer.", u"请输入整数。"},
        {"12abc", "1", u"Please enter an integer.", u"请输入整数。"},
        {"1.5", "1", u"Please enter an integer.", u"请输入整数。"},
        {"+-5", "1", u"Please enter an integer.", u"请输入整数。"},
        {"-+5", "1", u"Please enter an integer.", u"请输入整数。"},
        {"++5", "1", u"Please enter an integer.", u"请输入整数。"},
        {"256", "1", u"Please enter an integer between 0 and 255.", u"请输入0到255之间的整数。"},
        {"-1", "1", u"Please enter an integer between 0 and 255.", u"请输入0到255之间的整数。"},
        {"5", "1,5", u"Please enter a number.", u"请输入数字。"},
        {"5", "x", u"Please enter a number.", u"请输入数字。"},
        {"5", "+-5", u"Please enter a number.", u"请输入数字。"},
    };
    // The language is a global that outlives this test, and the test of the real fields expects
    // the Chinese message without setting it.
    const int language = g_english;
    for (const int english : {1, 0}) {
        g_english = english;
        for (const Case& c : cases) {
            // A new box for each case starts counting at zero and receives the message in place of
            // the fixture's own.
            ScriptedMessageBox local;
            dlg.m_int = 99;
            dlg.m_intEdit->setText(c.intText);
            dlg.m_floatEdit->setText(c.floatText);
            EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.intText << " / " << c.floatText;
            ASSERT_EQ(local.Count(), 1) << c.intText << " / " << c.floatText << ": one message, then the pass stops";
            EXPECT_EQ(local.Texts()[0], CString(english ? c.english : c.chinese)) << c.intText << " / " << c.floatText;
        }
    }
    g_english = language;
    // One '+' is a sign.
    dlg.m_intEdit->setText(" +5 ");
    dlg.m_floatEdit->setText("+2.5");
    // The loop never got as far as the double field. This pass is meant to succeed, so it needs a
    // number there as well.
    dlg.m_doubleEdit->setText("1");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_int, 5);
    EXPECT_EQ(dlg.m_float, 2.5f);
}

// A real field takes finite numbers within its type's range; anything else gets
// the message of a field without a number and leaves the member as it was.
TEST_F(DialogDataExchangeTest, RealFieldsTakeOnlyFiniteNumbersOfTheirType)
{
    // The same text is tried in a float and in a double field, with an expected outcome for each,
    // because their ranges differ.
    struct Case {
        const char* text;
        bool floatTaken;
        float floatValue;
        bool doubleTaken;
        double doubleValue;
    };
    // A float ends near 3.4e38 and a double near 1.8e308, so 1e39 fits only the double and 1e309
    // neither. 1e-50 is below the smallest float and becomes 0 there, while a double keeps it. A
    // malformed sign is refused even where the number would have become 0.
    const Case cases[] = {
        {"inf", false, 0, false, 0},
        {"-inf", false, 0, false, 0},
        {"+INF", false, 0, false, 0},
        {"infinity", false, 0, false, 0},
        {"nan", false, 0, false, 0},
        {"-nan", false, 0, false, 0},
        {"1e39", false, 0, true, 1e39},
        {"-1e39", false, 0, true, -1e39},
        {"3.4e38", true, 3.4e38f, true, 3.4e38},
        {"1e309", false, 0, false, 0},
        {"1e-50", true, 0.0f, true, 1e-50},
        // Too small for the type: 0, whatever the sign or the way it is written.
        {"1e-400", true, 0.0f, true, 0.0},
        {"-2.5E-999", true, 0.0f, true, 0.0},
        {"0.000001e-999999999999999999999", true, 0.0f, true, 0.0},
        {"1e+400", false, 0, false, 0},
        {"+-1e-400", false, 0, false, 0},
        {"12,5", false, 0, false, 0},
        {"", false, 0, false, 0},
        {" -12.5 ", true, -12.5f, true, -12.5},
    };
    for (const Case& c : cases) {
        for (const bool isFloat : {true, false}) {
            ScriptedMessageBox local;
            // The two fields not under test hold a plain 1, so the outcome depends on the text of
            // the case alone.
            dlg.m_intEdit->setText("1");
            dlg.m_floatEdit->setText(isFloat ? c.text : "1");
            dlg.m_doubleEdit->setText(isFloat ? "1" : c.text);
            // 77 is in no row of the table, so finding it afterwards proves that nothing was
            // stored.
            dlg.m_float = 77.0f;
            dlg.m_double = 77.0;
            const bool taken = isFloat ? c.floatTaken : c.doubleTaken;
            const char* field = isFloat ? "float" : "double";
            EXPECT_EQ(dlg.UpdateData(TRUE), taken) << field << " \"" << c.text << '"';
            if (taken) {
                EXPECT_EQ(local.Count(), 0) << field << " \"" << c.text << '"';
                // Exact comparison works because the expected value is a literal of the same type.
                // A negative zero would also pass, as it equals 0.
                if (isFloat)
                    EXPECT_EQ(dlg.m_float, c.floatValue) << c.text;
                else
                    EXPECT_EQ(dlg.m_double, c.doubleValue) << c.text;
            } else {
                ASSERT_EQ(local.Count(), 1) << field << " \"" << c.text << '"';
                EXPECT_EQ(local.Texts()[0], CString(u"请输入数字。")) << field << " \"" << c.text << '"';
                // Widening the float to double is exact for 77, so one comparison serves both
                // types.
                EXPECT_EQ(isFloat ? double(dlg.m_float) : dlg.m_double, 77.0)
                    << field << " \"" << c.text << "\": nothing stored";
            }
        }
    }
}

TEST_F(DialogDataExchangeTest, OkStaysOpenWhenValidationFails)
{
    dlg.m_intEdit->setText("abc");
    dlg.OnOK();
    // A dialog's result is 0 until it is closed with another one, so 0 here means that OnOK gave
    // up after the failed exchange.
    EXPECT_EQ(dlg.result(), 0);
    // All three edits need a number now: the dialog was never filled from its members, and an
    // empty field fails as surely as "abc".
    dlg.m_intEdit->setText("3");
    dlg.m_floatEdit->setText("1");
    dlg.m_doubleEdit->setText("1");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), IDOK);
}

}  // namespace
