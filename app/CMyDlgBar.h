#pragma once
// The bar beside the toolbar: test progress, integration time with Auto and Set,
// and the wireless signal and battery indicator.
#include <functional>

#include <QWidget>

#include "UserMessages.h"
#include "platform/gui/CDataExchange.h"
#include "platform/gui/CRect.h"

class CDC;
class CMeterLink;
class CommandManager;
class QAction;
class QProgressBar;

class CMyDlgBar : public QWidget {
    Q_OBJECT
public:
    explicit CMyDlgBar(QWidget* parent = nullptr);

    // Receiver of the Set button's integration setting (the view).
    void SetViewTarget(std::function<void(const IntegrationSetting&)> target) { m_hViewWnd = std::move(target); }
    // The view's link; only its protocol flag is read.
    void SetMeterLink(const CMeterLink* link) { m_pMeterLink = link; }

    // Set becomes a command of the frame: its update handler and the busy
    // rule grey the button, and a click runs through them.
    void WireCommands(CommandManager& commands);

    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Sends the Auto flag or the time the edit holds, kept as the field then
    // shows it (KeptIntegrationTime); nothing when the edit holds no number,
    // or one beyond what the instrument takes.
    void OnSetButtonClicked();
    void OnAutoCheckClicked();
    void OnShowIntegration(const IntegrationSetting& value);
    void OnLinkStatus(const LinkStatus& status);
    // Repaints the indicator static with the current values.
    void DrawLinkIndicator();
    // The indicator picture in the static's client rectangle.
    static void DrawLinkIndicator(CDC& dc, const CRect& client, int rssi, int charging, int battery);

    QProgressBar* GetProgressCtrl() const { return m_progress; }
    QWidget* GetIndicator() const { return m_indicator; }

    float m_editIntegTime = 0.0f;
    int m_checkAuto = 0;
    int m_rssi = -127;
    int m_charging = 0;
    int m_battery = 0;

private:
    void DoDataExchange(CDataExchange* pDX);
    // The button is enabled as its command is.
    void FollowSetCommand();

    std::function<void(const IntegrationSetting&)> m_hViewWnd;
    const CMeterLink* m_pMeterLink = nullptr;
    QAction* m_setCommand = nullptr;
    QProgressBar* m_progress;
    QWidget* m_indicator;
};
