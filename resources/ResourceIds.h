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
// System Setting while the connected instrument's firmware is not known.
inline constexpr UINT IDS_FIRMWARE_UNKNOWN = 60100;
// The start-up's note on what it kept aside of the working database: the
// frame (what was found, where it was kept, what the list starts with), what
// was found by kind (and, where nothing was used, by what lay beside the
// file, or beside no file), where it was kept by what was kept beside it,
// and what the list starts with.
inline constexpr UINT IDS_WORKING_DB_KEPT_ASIDE = 60300;
inline constexpr UINT IDS_WORKING_DB_UNREADABLE = 60301;
inline constexpr UINT IDS_WORKING_DB_OTHER_TABLE = 60302;
inline constexpr UINT IDS_WORKING_DB_DAMAGED = 60303;
inline constexpr UINT IDS_WORKING_DB_LOG_NOT_OWN = 60304;
inline constexpr UINT IDS_WORKING_DB_LOG_IN_PART = 60305;
inline constexpr UINT IDS_WORKING_DB_JOURNAL_NOT_USED = 60306;
inline constexpr UINT IDS_WORKING_DB_LOG_NOT_USED = 60307;
inline constexpr UINT IDS_WORKING_DB_SIDE_FILES_NOT_USED = 60308;
inline constexpr UINT IDS_WORKING_DB_JOURNAL_WITHOUT_FILE = 60309;
inline constexpr UINT IDS_WORKING_DB_LOG_WITHOUT_FILE = 60310;
inline constexpr UINT IDS_WORKING_DB_SIDE_FILES_WITHOUT_FILE = 60311;
inline constexpr UINT IDS_WORKING_DB_KEPT_AS = 60312;
inline constexpr UINT IDS_WORKING_DB_KEPT_WITH_JOURNAL = 60313;
inline constexpr UINT IDS_WORKING_DB_KEPT_WITH_LOG = 60314;
inline constexpr UINT IDS_WORKING_DB_KEPT_WITH_SIDE_FILES = 60315;
inline constexpr UINT IDS_WORKING_DB_STARTS_EMPTY = 60316;
inline constexpr UINT IDS_WORKING_DB_OFFERED = 60317;
inline constexpr UINT IDS_WORKING_DB_READ_ONLY = 60318;
// Read but not written because the system refused writing it (its mode, its owner), not for its header.
inline constexpr UINT IDS_WORKING_DB_WRITE_REFUSED = 60319;
// Its own log beside it, damaged before any of it could be applied.
inline constexpr UINT IDS_WORKING_DB_LOG_NONE_APPLIED = 60330;
// Under the name of its journal or log, a symbolic link, a pipe or a folder, moved aside; the file itself used.
inline constexpr UINT IDS_WORKING_DB_ODD_SIDE_FILE = 60331;

// Tool dialogs: calibration, lux calibration, correction and login.
inline constexpr UINT IDD_CALIBRATION = 187;
inline constexpr UINT IDD_CORRECT = 194;
inline constexpr UINT IDD_LOGIN = 196;
inline constexpr UINT IDD_CALIBRATION_LUX = 197;
inline constexpr UINT IDC_CANCEL = 2;

inline constexpr UINT IDC_CAL_START = 1151;
inline constexpr UINT IDC_CAL_STOP = 1152;
inline constexpr UINT IDC_CAL_SAVE = 1153;
inline constexpr UINT IDC_CAL_STANDARD_BAND = 1154;
inline constexpr UINT IDC_CAL_STD_CCT = 1155;
inline constexpr UINT IDC_CAL_STD_VALUE = 1156;
inline constexpr UINT IDC_CAL_UV_BAND = 1157;
inline constexpr UINT IDC_CAL_WRITE = 1158;
inline constexpr UINT IDC_CAL_AUTO_INTEG = 1159;
inline constexpr UINT IDC_CAL_INTEG_TIME = 1160;
inline constexpr UINT IDC_CAL_WRITE_FILE = 1161;
inline constexpr UINT IDC_CAL_OPEN_FILE = 1162;
inline constexpr UINT IDC_CAL_STD_LABEL = 1184;
inline constexpr UINT IDC_CAL_CCT_LABEL = 60101;
inline constexpr UINT IDC_CAL_TIME_LABEL = 60102;
inline constexpr UINT IDC_CAL_PARAM_GROUP = 60103;
inline constexpr UINT IDC_CAL_TYPE_GROUP = 60104;

inline constexpr UINT IDC_LUX_START = 1151;
inline constexpr UINT IDC_LUX_STOP = 1152;
inline constexpr UINT IDC_LUX_SAVE = 1153;
inline constexpr UINT IDC_LUX_AUTO_INTEG = 1159;
inline constexpr UINT IDC_LUX_INTEG_TIME = 1160;
inline constexpr UINT IDC_LUX_TEST_VALUE = 1175;
inline constexpr UINT IDC_LUX_KS = 1176;
inline constexpr UINT IDC_LUX_STD_VALUE = 1177;
inline constexpr UINT IDC_LUX_STD_LABEL = 1185;
inline constexpr UINT IDC_LUX_TEST_LABEL = 1186;
inline constexpr UINT IDC_LUX_EXIT = 2;
inline constexpr UINT IDC_LUX_KS_LABEL = 60111;
inline constexpr UINT IDC_LUX_MS_LABEL = 60112;

inline constexpr UINT IDC_COR_READ = 1170;
inline constexpr UINT IDC_COR_WRITE = 1171;
inline constexpr UINT IDC_COR_CHROMA_GROUP = 60121;
inline constexpr UINT IDC_COR_WAVE_GROUP = 60122;
inline constexpr UINT IDC_COR_CRI_GROUP = 60123;
inline constexpr UINT IDC_COR_UV_GROUP = 60124;
inline constexpr UINT IDC_COR_CCT_LABEL = 60125;
inline constexpr UINT IDC_COR_DX_LABEL = 60126;
inline constexpr UINT IDC_COR_DY_LABEL = 60127;
inline constexpr UINT IDC_COR_RANGE_LABEL = 60128;
inline constexpr UINT IDC_COR_DWL_LABEL = 60129;
inline constexpr UINT IDC_COR_DR_LABEL = 60130;

inline constexpr UINT IDC_LOGIN_PASSWORD = 1172;
inline constexpr UINT IDC_LOGIN_NEW = 1173;
inline constexpr UINT IDC_LOGIN_NEW_PASSWORD = 1174;
inline constexpr UINT IDC_LOGIN_CONFIRM_PASSWORD = 1175;
inline constexpr UINT IDC_LOGIN_INPUT_LABEL = 60141;
inline constexpr UINT IDC_LOGIN_CONFIRM_LABEL = 60142;

// Tool dialogs: system settings, product mark and bar-code test.
inline constexpr UINT IDD_SYSTEM_SET = 162;
inline constexpr UINT IDD_MARK = 165;
inline constexpr UINT IDD_BARCODE = 199;
inline constexpr UINT IDC_SYS_TEST_GROUP = 60201;
inline constexpr UINT IDC_SYS_PRINT_GROUP = 60202;
inline constexpr UINT IDC_SYS_HEADER_GROUP = 60203;
inline constexpr UINT IDC_SYS_METER_GROUP = 60204;
inline constexpr UINT IDC_SYS_INTERVAL_LABEL = 60205;
inline constexpr UINT IDC_SYS_SECOND_LABEL = 60206;
inline constexpr UINT IDC_SYS_DURATION_LABEL = 60207;
inline constexpr UINT IDC_SYS_MINUTE_LABEL = 60208;
inline constexpr UINT IDC_SYS_MAX_AUTO_LABEL = 60209;
inline constexpr UINT IDC_SYS_AVERAGE_LABEL = 60210;
inline constexpr UINT IDC_SYS_WAVE_LABEL = 60211;
inline constexpr UINT IDC_SYS_WAVE_TO_LABEL = 60212;
inline constexpr UINT IDC_SYS_SIGNAL_LABEL = 60213;
inline constexpr UINT IDC_SYS_TEST_TYPE_LABEL = 60214;
inline constexpr UINT IDC_SYS_VOLTAGE_LABEL = 60215;
inline constexpr UINT IDC_SYS_CURRENT_LABEL = 60216;
inline constexpr UINT IDC_SYS_POWER_LABEL = 60217;
inline constexpr UINT IDC_SYS_PF_LABEL = 60218;
inline constexpr UINT IDC_SYS_DISTANCE_LABEL = 60219;
inline constexpr UINT IDC_SYS_TITLE_LABEL = 60220;
inline constexpr UINT IDC_SYS_FOOTER_LABEL = 60221;
inline constexpr UINT IDC_SYS_COMPANY_LABEL = 60222;
inline constexpr UINT IDC_SYS_WEBSITE_LABEL = 60223;
inline constexpr UINT IDC_SYS_TEL_LABEL = 60224;
inline constexpr UINT IDC_SYS_FAX_LABEL = 60225;
inline constexpr UINT IDC_SYS_LOGO_LABEL = 60226;
inline constexpr UINT IDC_SYS_METER_TYPE_LABEL = 60227;
inline constexpr UINT IDC_SYS_PORT_LABEL = 60228;
inline constexpr UINT IDC_MARK_MODEL_LABEL = 60241;
inline constexpr UINT IDC_MARK_MANU_LABEL = 60242;
inline constexpr UINT IDC_MARK_TESTER_LABEL = 60243;
inline constexpr UINT IDC_MARK_TEMP_LABEL = 60244;
inline constexpr UINT IDC_MARK_HUMI_LABEL = 60245;
inline constexpr UINT IDC_MARK_REMARK_LABEL = 60246;
inline constexpr UINT IDC_MARK_VOLTAGE_LABEL = 60247;
inline constexpr UINT IDC_MARK_CURRENT_LABEL = 60248;
inline constexpr UINT IDC_MARK_POWER_LABEL = 60249;
inline constexpr UINT IDC_MARK_PF_LABEL = 60250;
inline constexpr UINT IDC_BARCODE_LABEL = 60261;

// Colour standards manager and its two editors.
inline constexpr UINT IDD_STANDARD_MANAGER = 174;
inline constexpr UINT IDD_SDCM_EDIT = 176;
inline constexpr UINT IDD_CHROMA_EDIT = 177;
inline constexpr UINT IDC_STD_SDCM_LIST = 1003;
inline constexpr UINT IDC_STD_PREVIEW = 1068;
inline constexpr UINT IDC_STD_CHROMA_LIST = 1069;
inline constexpr UINT IDC_STD_SDCM_ADD = 1070;
inline constexpr UINT IDC_STD_SDCM_EDIT = 1071;
inline constexpr UINT IDC_STD_SDCM_DELETE = 1072;
inline constexpr UINT IDC_STD_SDCM_SELECT_ALL = 1073;
inline constexpr UINT IDC_STD_SDCM_INVERT = 1074;
inline constexpr UINT IDC_STD_SDCM_OPEN = 1075;
inline constexpr UINT IDC_STD_SDCM_SAVE = 1076;
inline constexpr UINT IDC_STD_CHROMA_ADD = 1077;
inline constexpr UINT IDC_STD_CHROMA_EDIT = 1078;
inline constexpr UINT IDC_STD_CHROMA_DELETE = 1079;
inline constexpr UINT IDC_STD_CHROMA_SELECT_ALL = 1080;
inline constexpr UINT IDC_STD_CHROMA_INVERT = 1081;
inline constexpr UINT IDC_STD_CHROMA_OPEN = 1082;
inline constexpr UINT IDC_STD_CHROMA_SAVE = 1083;
inline constexpr UINT IDC_STD_SDCM_GROUP = 60301;
inline constexpr UINT IDC_STD_CHROMA_GROUP = 60302;

inline constexpr UINT IDC_EDIT_NAME = 1071;
inline constexpr UINT IDC_SDCM_EDIT_X = 1072;
inline constexpr UINT IDC_SDCM_EDIT_Y = 1073;
inline constexpr UINT IDC_SDCM_EDIT_G11 = 1074;
inline constexpr UINT IDC_SDCM_EDIT_G12 = 1076;
inline constexpr UINT IDC_SDCM_EDIT_G22 = 1077;
inline constexpr UINT IDC_SDCM_EDIT_R1 = 1078;
inline constexpr UINT IDC_SDCM_EDIT_R2 = 1079;
inline constexpr UINT IDC_SDCM_EDIT_XS = 1080;
inline constexpr UINT IDC_SDCM_EDIT_YS = 1081;
inline constexpr UINT IDC_EDIT_NAME_LABEL = 60311;
inline constexpr UINT IDC_SDCM_EDIT_CENTRE_GROUP = 60312;
inline constexpr UINT IDC_SDCM_EDIT_FACTOR_GROUP = 60313;
inline constexpr UINT IDC_SDCM_EDIT_RADIUS_GROUP = 60314;

inline constexpr UINT IDC_CHROMA_EDIT_POINTS = 1003;
inline constexpr UINT IDC_CHROMA_EDIT_X = 1072;
inline constexpr UINT IDC_CHROMA_EDIT_Y = 1073;
inline constexpr UINT IDC_CHROMA_EDIT_XC = 1074;
inline constexpr UINT IDC_CHROMA_EDIT_YC = 1075;
inline constexpr UINT IDC_CHROMA_EDIT_ADD = 1088;
inline constexpr UINT IDC_CHROMA_EDIT_EDIT = 1089;
inline constexpr UINT IDC_CHROMA_EDIT_DELETE = 1090;
inline constexpr UINT IDC_CHROMA_EDIT_CENTRE_GROUP = 60321;
inline constexpr UINT IDC_CHROMA_EDIT_POINT_GROUP = 60322;
inline constexpr UINT IDC_CHROMA_EDIT_LIST_LABEL = 60323;

// Bin editor.
inline constexpr UINT IDD_BIN_EDITER = 182;
inline constexpr UINT IDC_BIN_LIST = 1120;
inline constexpr UINT IDC_BIN_PARAM_LIST = 1121;
inline constexpr UINT IDC_BIN_PARAM = 1122;
inline constexpr UINT IDC_BIN_UPPER = 1123;
inline constexpr UINT IDC_BIN_LOWER = 1124;
inline constexpr UINT IDC_BIN_PARAM_ADD = 1125;
inline constexpr UINT IDC_BIN_PARAM_DELETE = 1126;
inline constexpr UINT IDC_BIN_PARAM_MODIFY = 1127;
inline constexpr UINT IDC_BIN_CLASS_ADD = 1128;
inline constexpr UINT IDC_BIN_CLASS_MODIFY = 1129;
inline constexpr UINT IDC_BIN_CLASS_DELETE = 1130;
inline constexpr UINT IDC_BIN_CLASS_UP = 1131;
inline constexpr UINT IDC_BIN_CLASS_DOWN = 1132;
inline constexpr UINT IDC_BIN_PARAM_UP = 1133;
inline constexpr UINT IDC_BIN_PARAM_DOWN = 1134;
inline constexpr UINT IDC_BIN_PARAM_LABEL = 60331;
inline constexpr UINT IDC_BIN_UPPER_LABEL = 60332;
inline constexpr UINT IDC_BIN_LOWER_LABEL = 60333;
inline constexpr UINT IDC_BIN_PARAM_GROUP = 60334;
inline constexpr UINT IDC_BIN_CLASS_GROUP = 60335;

// The three panes the view keeps without showing: trend, colour difference,
// electrical parameters.
inline constexpr UINT IDD_WAVE = 178;
inline constexpr UINT IDC_WAVE_CHART = 1096;
inline constexpr UINT IDC_WAVE_LIST = 1116;

inline constexpr UINT IDD_TCM = 200;
inline constexpr UINT IDC_TCM_GEOMETRY = 1201;
inline constexpr UINT IDC_TCM_OBSERVER = 1202;
inline constexpr UINT IDC_TCM_ILLUMINANT = 1203;
inline constexpr UINT IDC_TCM_DE = 1204;
inline constexpr UINT IDC_TCM_STD_L = 1205;
inline constexpr UINT IDC_TCM_SAMPLE_L = 1208;
inline constexpr UINT IDC_TCM_DL = 1211;
inline constexpr UINT IDC_TCM_STD_SWATCH = 1214;
inline constexpr UINT IDC_TCM_SAMPLE_SWATCH = 1215;
inline constexpr UINT IDC_TCM_JUDGE_DL = 1216;
inline constexpr UINT IDC_TCM_JUDGE_DE = 1219;
inline constexpr UINT IDC_TCM_CONDITION_GROUP = 60341;
inline constexpr UINT IDC_TCM_ANGLE_LABEL = 60342;
inline constexpr UINT IDC_TCM_OBSERVER_LABEL = 60343;
inline constexpr UINT IDC_TCM_LIGHT_LABEL = 60344;
inline constexpr UINT IDC_TCM_RESULT_GROUP = 60345;
inline constexpr UINT IDC_TCM_STD_GROUP = 60346;
inline constexpr UINT IDC_TCM_SAMPLE_GROUP = 60347;
inline constexpr UINT IDC_TCM_DIFF_GROUP = 60348;
inline constexpr UINT IDC_TCM_JUDGE_GROUP = 60349;
inline constexpr UINT IDC_TCM_DE_LABEL = 60350;
inline constexpr UINT IDC_TCM_STD_SWATCH_LABEL = 60351;
inline constexpr UINT IDC_TCM_SAMPLE_SWATCH_LABEL = 60352;

inline constexpr UINT IDD_ELECTRICAL = 201;
inline constexpr UINT IDC_ELEC_OK = 1221;
inline constexpr UINT IDC_ELEC_CANCEL = 1223;
inline constexpr UINT IDC_ELEC_VOLTAGE = 1224;
inline constexpr UINT IDC_ELEC_CURRENT = 1225;
inline constexpr UINT IDC_ELEC_PF = 1226;
inline constexpr UINT IDC_ELEC_POWER = 1227;
inline constexpr UINT IDC_ELEC_GROUP = 60361;
inline constexpr UINT IDC_ELEC_VOLTAGE_LABEL = 60362;
inline constexpr UINT IDC_ELEC_CURRENT_LABEL = 60363;
inline constexpr UINT IDC_ELEC_POWER_LABEL = 60364;
inline constexpr UINT IDC_ELEC_PF_LABEL = 60365;
