/*
 * Gives each command a distinct number, in two separate blocks: 57600 and up holds the values MFC
 * predefines for its standard commands, 32771 and up the program's own. A new id must not repeat a
 * number from either block or fall among the recent-file entries.
 */
#pragma once
// Command ids of the menus, toolbar and accelerators.
#include "platform/WinTypes.h"

inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr UINT ID_FILE_MRU_FILE1 = 57616;  // the recent-file entries, one id each from here
// Ten entries take the ids 57616 to 57625; raising the count past 48 would run into ID_APP_ABOUT
// at 57664.
inline constexpr int kRecentFileEntries = 10;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;

inline constexpr UINT ID_OPEN_DATABASE = 32771;
inline constexpr UINT ID_SAVE_DATABASE = 32772;
inline constexpr UINT ID_SYSTEM_SETTING = 32773;
inline constexpr UINT ID_PRODUCT_MARK = 32774;
inline constexpr UINT ID_SINGLE_TEST = 32784;
inline constexpr UINT ID_CONTINUOUS_TEST = 32785;
inline constexpr UINT ID_STOP_TEST = 32786;
inline constexpr UINT ID_CALIBRATION = 32787;
inline constexpr UINT ID_EXPORT_EXCEL = 32790;
// The window ids are not one unbroken run: ID_SDCM_CHROMA_EDITER, ID_BIN_EDITER and others lie
// between this one and ID_WINDOW_ELECTRICAL, so a range test over them would also catch commands
// that are not windows.
inline constexpr UINT ID_WINDOW_PARAMETER = 32794;
inline constexpr UINT ID_WINDOW_SPECTRUM = 32795;
inline constexpr UINT ID_WINDOW_DATALIST = 32796;
inline constexpr UINT ID_WINDOW_CIE = 32797;
inline constexpr UINT ID_WINDOW_CRI = 32798;
inline constexpr UINT ID_WINDOW_SDCM = 32799;
inline constexpr UINT ID_WINDOW_CHROMA = 32800;
inline constexpr UINT ID_WINDOW_TM30 = 32801;
inline constexpr UINT ID_SDCM_CHROMA_EDITER = 32802;
inline constexpr UINT ID_WINDOW_FLICKER = 32803;
inline constexpr UINT ID_WINDOW_WAVE = 32804;
inline constexpr UINT ID_BIN_EDITER = 32805;
inline constexpr UINT ID_SAVE_SPECT_DATA = 32810;
inline constexpr UINT ID_DELETE_SELECTED = 32811;
inline constexpr UINT ID_SAVE_SPECT_DATA_5NM = 32812;
inline constexpr UINT ID_PARAMETER_CORRECT = 32813;
inline constexpr UINT ID_LUX_CALIBRATION = 32814;
inline constexpr UINT ID_DEFAULT_LAYOUT = 32815;
inline constexpr UINT ID_WINDOW_TCM = 32816;
inline constexpr UINT ID_UV_CALIBRATION = 32817;
inline constexpr UINT ID_WINDOW_ELECTRICAL = 32818;
