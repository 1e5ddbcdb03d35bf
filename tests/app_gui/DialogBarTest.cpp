/*
 * Drives the integration-time bar with no main window or instrument. Settings enter through
 * OnShowIntegration, clicks on Set come out through the callback given to SetViewTarget, and the
 * bar reads the wireless state from the link it shares with the fixture.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "AppTestSupport.h"
#include "app/CMyDlgBar.h"
#include "app/UserMessages.h"
#include "link/MeterLink.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/ControlIds.h"
#include "resources/ResourceIds.h"

namespace {

// The member order matters: a widget needs the application object first, and link is declared
// before bar so that it outlives the bar pointing to it.
class DialogBarTest : public ::testing::Test {
protected:
    void SetUp() override { bar.SetMeterLink(&link); }
    QLineEdit* Edit() { return FindControlAs<QLineEdit>(&bar, IDC_INTEGRATION_TIME); }
    QtAppInstance qt;
    CMeterLink link;
    CMyDlgBar bar;
};

TEST_F(DialogBarTest, IntegrationTimeIsShownRoundedToHundredths)
{
    struct Case {
        int autoInteg;
        float time;
        const char* shown;
    };
    // Trailing zeros are dropped: 0.004 rounds to 0.00 and shows as "0", and 2.5 stays "2.5".
    const Case cases[] = {{0, 12.345f, "12.35"}, {0, 0.004f, "0"}, {1, 100.0f, "100"}, {0, 2.5f, "2.5"}};
    for (const Case& c : cases) {
        bar.OnShowIntegration(IntegrationSetting{c.autoInteg, c.time});
        EXPECT_EQ(Edit()->text(), c.shown) << c.time;
        EXPECT_EQ(Edit()->isEnabled(), c.autoInteg == 0) << c.time;
    }
}

TEST_F(DialogBarTest, IndicatorShowsOnlyOnTheWirelessLink)
{
    link.SetFramed(0);
    bar.OnShowIntegration(IntegrationSetting{0, 10.0f});
    // The bar is never shown here, so isVisible would be false either way; isHidden tells whether
    // the indicator itself was hidden.
    EXPECT_TRUE(bar.GetIndicator()->isHidden());
    link.SetFramed(1);
    bar.OnShowIntegration(IntegrationSetting{0, 10.0f});
    EXPECT_FALSE(bar.GetIndicator()->isHidden());
}

TEST_F(DialogBarTest, SetSendsTheValuesAndAutoDisablesTheEdit)
{
    std::vector<IntegrationSetting> sent;
    bar.SetViewTarget([&](const IntegrationSetting& s) { sent.push_back(s); });
    Edit()->setText("25.5");
    FindControlAs<QPushButton>(&bar, IDC_SET_INTEGRATION)->click();
    FindControlAs<QCheckBox>(&bar, IDC_AUTO_INTEGRATION)->click();
    EXPECT_FALSE(Edit()->isEnabled());
    FindControlAs<QPushButton>(&bar, IDC_SET_INTEGRATION)->click();
    // Only the two Set clicks send; ticking the check box just disables the edit.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].autoInteg, 0);
    EXPECT_FLOAT_EQ(sent[0].integTime, 25.5f);
    EXPECT_EQ(sent[1].autoInteg, 1);
}

// The field shows a time as it is kept and sent, to the microsecond where a
// float holds it, and Set takes that time back: the instrument's largest time,
// which a float cannot hold, is shown and sent as the float below it.
TEST_F(DialogBarTest, SetTakesBackTheTimeTheFieldShows)
{
    ScriptedMessageBox boxes;
    std::vector<IntegrationSetting> sent;
    bar.SetViewTarget([&](const IntegrationSetting& s) { sent.push_back(s); });
    // Float spacing decides these cases. Near 4294967 it is 0.5, so 4294967.295 is stored as
    // 4294967.5 and must come back as 4294967. Near 123456 it is 1/128, so 123456.78 is stored as
    // 123456.78125 and shows as 123456.781.
    const struct {
        float time;
        const char* shown;
        float sent;
    } cases[] = {
        {4294966.0f, "4294966", 4294966.0f},    {4294965.0f, "4294965", 4294965.0f},
        {4294967.295f, "4294967", 4294967.0f},  // 4294967.5 as a float: beyond the largest time
        {123456.78f, "123456.781", 123456.78f}, {16383.999f, "16384", 16384.0f},  // rounded to hundredths as shown
    };
    for (const auto& c : cases) {
        bar.OnShowIntegration(IntegrationSetting{0, c.time});
        ASSERT_EQ(Edit()->text(), c.shown);
        FindControlAs<QPushButton>(&bar, IDC_SET_INTEGRATION)->click();
        ASSERT_FALSE(sent.empty()) << c.time;
        EXPECT_EQ(sent.back().integTime, c.sent) << c.time;
        EXPECT_EQ(Edit()->text(), c.shown) << c.time;
        EXPECT_EQ(boxes.Count(), 0) << c.time;
    }
    // A leading blank is accepted and gone from the field after Set.
    Edit()->setText(QStringLiteral(" 123457"));
    FindControlAs<QPushButton>(&bar, IDC_SET_INTEGRATION)->click();
    EXPECT_EQ(sent.back().integTime, 123457.0f);
    EXPECT_EQ(Edit()->text(), "123457");
    Edit()->setText(QStringLiteral("4.29498e+06"));
    FindControlAs<QPushButton>(&bar, IDC_SET_INTEGRATION)->click();
    // Five cases and the 123457 make six; the exponent form is refused with one message box and
    // sends nothing.
    EXPECT_EQ(sent.size(), 6u);
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(DialogBarTest, LinkStatusTurnsTheSignalByteBackIntoDbm)
{
    LinkStatus status;
    status.signalByte = LinkStatus::EncodeSignal(-90);
    // The signal travels as an unsigned byte: -90 + 256 = 166, and the bar must undo this.
    EXPECT_EQ(status.signalByte, 166);
    status.block[1] = 1;
    status.block[2] = 55;
    bar.OnLinkStatus(status);
    EXPECT_EQ(bar.m_rssi, -90);
    EXPECT_EQ(bar.m_charging, 1);
    EXPECT_EQ(bar.m_battery, 55);
}

TEST(UserMessagesTest, MessageNumbers)
{
    // The list is in numeric order, from 11024 for WM_SELECT_RECORD to 11030 for WM_STATUS_TEXT,
    // so a message inserted between them would shift the later ones.
    const UINT numbers[] = {WM_SELECT_RECORD, WM_CHECK_RECORD, WM_SET_INTEGRATION, WM_SHOW_INTEGRATION,
                            WM_LINK_STATUS,   WM_BARCODE_TEST, WM_STATUS_TEXT};
    for (UINT i = 0; i < 7; ++i)
        EXPECT_EQ(numbers[i], 11024 + i);
}

}  // namespace
