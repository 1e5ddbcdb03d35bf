#pragma once
// The program's private messages between the result panes, the tool dialogs, the
// worker threads, the dialog bar, the frame and the view. Their numbers stay as
// named constants; each hand-over carries values, never pointers into the
// sender's stack, so that posting from a worker is safe.
#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_SELECT_RECORD = WM_USER + 10000;     // data list -> view: 1-based row (0: no row)
inline constexpr UINT WM_CHECK_RECORD = WM_USER + 10001;      // data list -> view: 0-based row, check 1/0
inline constexpr UINT WM_SET_INTEGRATION = WM_USER + 10002;   // dialog bar -> view: IntegrationSetting
inline constexpr UINT WM_SHOW_INTEGRATION = WM_USER + 10003;  // threads -> dialog bar: IntegrationSetting
inline constexpr UINT WM_LINK_STATUS = WM_USER + 10004;       // link-status timer -> dialog bar: LinkStatus
inline constexpr UINT WM_BARCODE_TEST = WM_USER + 10005;      // bar-code dialog -> view: the code
inline constexpr UINT WM_STATUS_TEXT = WM_USER + 10006;       // threads -> frame: status-bar text

// Automatic integration flag and integration time in ms.
struct IntegrationSetting {
    int autoInteg = 0;
    float integTime = 0.0f;
};

// Wireless signal strength and the instrument's battery block {first value, charging flag, percent}.
struct LinkStatus {
    // The signal strength travels as a byte: -90 dBm arrives as 166.
    std::uint8_t signalByte = 0;
    int block[3] = {0, 0, 0};

    static std::uint8_t EncodeSignal(int dbm) { return std::uint8_t(dbm); }
    int SignalDbm() const { return int(std::int8_t(signalByte)); }
};
