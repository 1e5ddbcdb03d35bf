#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "QtTestApp.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/DialogDataExchange.h"

namespace {

class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(500)
    {
        AddControl(m_intEdit = new QLineEdit(this), 1001);
        AddControl(m_floatEdit = new QLineEdit(this), 1002);
        AddControl(new QCheckBox(this), 1003);
        AddControl(m_combo = new QComboBox(this), 1004);
        m_combo->addItems({"COM1", "COM2", "/dev/ttyUSB0"});
        for (UINT i = 0; i < 3; ++i)
            AddControl(new QRadioButton(this), 1010 + i);
    }
    using CDialog::OnOK;

    int m_int = 0;
    float m_float = 0;
    int m_check = 0;
    CString m_port;
    int m_radio = 0;
    QLineEdit* m_intEdit;
    QLineEdit* m_floatEdit;
    QComboBox* m_combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, m_int);
        DDV_MinMaxInt(pDX, m_int, 0, 255);
        DDX_Text(pDX, 1002, m_float);
        DDX_Check(pDX, 1003, m_check);
        DDX_CBString(pDX, 1004, m_port);
        DDX_Radio(pDX, 1010, m_radio);
    }
};

class DialogDataExchangeTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(dlg.m_floatEdit->text(), "12.35");
    EXPECT_EQ(dlg.m_combo->currentIndex(), 1) << "selected by prefix, without case";
    EXPECT_TRUE(FindControlAs<QRadioButton>(&dlg, 1012)->isChecked());

    dlg.m_intEdit->setText(" 7 ");
    dlg.m_floatEdit->setText("0.5e1");
    FindControlAs<QCheckBox>(&dlg, 1003)->setChecked(false);
    FindControlAs<QRadioButton>(&dlg, 1010)->setChecked(true);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_int, 7);
    EXPECT_FLOAT_EQ(dlg.m_float, 5.0f);
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_port, CString(u"COM2"));
    EXPECT_EQ(dlg.m_radio, 0);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DialogDataExchangeTest, BadTextsFailWithTheFrameworkMessages)
{
    struct Case {
        const char* intText;
        const char* floatText;
        const char16_t* message;
    };
    const Case cases[] = {
        {"", "1", u"Please enter an integer."},
        {"12abc", "1", u"Please enter an integer."},
        {"1.5", "1", u"Please enter an integer."},
        {"256", "1", u"Please enter an integer between 0 and 255."},
        {"-1", "1", u"Please enter an integer between 0 and 255."},
        {"5", "1,5", u"Please enter a number."},
        {"5", "x", u"Please enter a number."},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox local;
        dlg.m_int = 99;
        dlg.m_intEdit->setText(c.intText);
        dlg.m_floatEdit->setText(c.floatText);
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.intText << " / " << c.floatText;
        ASSERT_EQ(local.Count(), 1) << c.intText << " / " << c.floatText << ": one message, then the pass stops";
        EXPECT_EQ(local.Texts()[0], CString(c.message)) << c.intText << " / " << c.floatText;
    }
}

TEST_F(DialogDataExchangeTest, OkStaysOpenWhenValidationFails)
{
    dlg.m_intEdit->setText("abc");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), 0);
    dlg.m_intEdit->setText("3");
    dlg.m_floatEdit->setText("1");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), IDOK);
}

}  // namespace
