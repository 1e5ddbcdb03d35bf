#pragma once
// Ids of the resources (menus, toolbars, bitmaps, dialogs, strings) and of the
// controls the code addresses, the same in the Chinese and the English set.
#include "platform/WinTypes.h"

// Menu, toolbar, accelerators and document string of the main frame; toolbar bitmap.
inline constexpr UINT IDR_MAINFRAME = 128;
// Tab images of the result panes (16 x 16), a second tab list (16 x 16), tab-strip buttons (14 x 14).
inline constexpr UINT IDB_PANE_TABS = 132;
inline constexpr UINT IDB_PANE_TABS2 = 133;
inline constexpr UINT IDB_TAB_STRIP = 134;
// The program's logo (about box, printed report), 64 x 64.
inline constexpr UINT IDB_LOGO = 180;
// Backgrounds of the CIE 1931 (664 x 736), CIE 1960 (834 x 510) and CIE 1976 (834 x 726) diagrams.
inline constexpr UINT IDB_CIE1931 = 159;
inline constexpr UINT IDB_CIE1960 = 172;
inline constexpr UINT IDB_CIE1976 = 160;
// Background of the TM-30 colour-vector graphic: a 300 x 300 hue wheel.
inline constexpr UINT IDB_TM30_WHEEL = 170;

// Popup menu of the SDCM pane.
inline constexpr UINT IDR_SDCM_POPUP = 175;

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDD_SDCM = 167;
inline constexpr UINT IDD_DLGBAR = 103;

// About box controls.
inline constexpr UINT IDC_ABOUT_LOGO = 1135;
inline constexpr UINT IDC_ABOUT_WEB = 1139;
inline constexpr UINT IDC_ABOUT_MAIL = 1140;
inline constexpr UINT IDC_ABOUT_TITLE = 60003;
inline constexpr UINT IDC_ABOUT_VERSION = 60004;
inline constexpr UINT IDC_OK = 1;

// Spectrum pane: the reference follows each test (Roll) or stays (Lock).
inline constexpr UINT IDD_SPECTROGRAM = 155;
inline constexpr UINT IDC_ROLL_REFERENCE = 1193;
inline constexpr UINT IDC_LOCK_REFERENCE = 1194;

// Dialog bar controls.
inline constexpr UINT IDC_TEST_PROGRESS = 1066;
inline constexpr UINT IDC_SET_INTEGRATION = 1166;
inline constexpr UINT IDC_AUTO_INTEGRATION = 1167;
inline constexpr UINT IDC_INTEGRATION_TIME = 1168;
inline constexpr UINT IDC_LINK_INDICATOR = 1181;
inline constexpr UINT IDC_INTEGRATION_LABEL = 60001;
inline constexpr UINT IDC_INTEGRATION_UNIT = 60002;

// SDCM pane: the label of the standard combo.
inline constexpr UINT IDC_SDCM_SELECT_LABEL = 60010;

// Strings.
inline constexpr UINT IDS_DOCUMENT_TYPE = 128;
inline constexpr UINT IDS_APP_TITLE = 57344;
inline constexpr UINT IDS_IDLE_MESSAGE = 57345;
inline constexpr UINT ID_INDICATOR_CAPS = 59137;
inline constexpr UINT ID_INDICATOR_NUM = 59138;
inline constexpr UINT ID_INDICATOR_SCRL = 59139;
inline constexpr UINT IDS_COMPANY = 59142;
inline constexpr UINT IDS_WEBSITE = 59143;
inline constexpr UINT IDS_TEL = 59144;
inline constexpr UINT IDS_FAX = 59145;
inline constexpr UINT ID_INDICATOR_LINK = 59146;
inline constexpr UINT ID_INDICATOR_CLOCK = 59147;
