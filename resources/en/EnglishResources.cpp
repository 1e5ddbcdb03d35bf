// The English resource library: the same ids as the program's own tables.
#include "platform/gui/ResourceTables.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "resources/shared/SharedTables.h"

namespace {

// Each row ties an id to its English text. Command rows hold two texts split by a newline: the
// longer prompt first, then the short name, so ID_FILE_OPEN gives "Open a test file" and "Open".
// The first row is the document string, where position gives each part its meaning. Its seven
// parts are split by newlines and the second is left empty, so dropping that double newline would
// shift the file filter and the extensions by one place. Its id equals IDR_MAINFRAME (128), which
// does not clash because strings and menus sit in separate tables.
constexpr ResString kStrings[] = {
    {IDS_DOCUMENT_TYPE, "KOLM630X Spectral Illuminance Analyzer V1.60\n\nVENK\nVENK Files "
                        "(*.venk;*.vnk)\n.venk;.vnk\nVENK.Document\nVENK.Document"},
    {IDS_APP_TITLE, "KOLM630X Spectral Illuminance Analyzer V1.60"},
    {IDS_IDLE_MESSAGE, "Ready"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {IDS_COMPANY, ""},
    {IDS_WEBSITE, ""},
    {IDS_TEL, ""},
    {IDS_FAX, ""},
    {ID_INDICATOR_LINK, "                                        "},
    {ID_INDICATOR_CLOCK, "0000-00-00 00:00:00"},
    {ID_FILE_OPEN, "Open a test file\nOpen"},
    {ID_FILE_SAVE_AS, "Save the current test under a new name\nSave As"},
    {ID_FILE_PRINT, "Print the test report\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Show the printed report on the screen\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_APP_ABOUT, "Display program information and version\nAbout"},
    {ID_APP_EXIT, "Quit the program\nExit"},
    {ID_OPEN_DATABASE, "Open a test-record database\nOpen Database"},
    {ID_SAVE_DATABASE, "Save the test records to a database file\nSave Database"},
    {ID_EXPORT_EXCEL, "Export the data list to a CSV file\nExport Excel File"},
    {ID_SAVE_SPECT_DATA, "Save the spectral data at 1 nm steps\nSave Spect Data"},
    {ID_SAVE_SPECT_DATA_5NM, "Save the spectral data at 5 nm steps\nSave Spect Data(5nm)"},
    {ID_DELETE_SELECTED, "Delete the checked test records\nDelete Selected"},
    {ID_SINGLE_TEST, "Run one test\nSingle Test"},
    {ID_CONTINUOUS_TEST, "Run tests at the set interval\nContinuous Test"},
    {ID_STOP_TEST, "Stop the running test\nStop Test"},
    {ID_CALIBRATION, "Calibrate the instrument against a standard lamp\nCalibration"},
    {ID_UV_CALIBRATION, "Calibrate the UV bands\nUV Calibration"},
    {ID_LUX_CALIBRATION, "Correct the photometric reading\nLux Calibration"},
    {ID_PARAMETER_CORRECT, "Edit the instrument's correction table\nParameter Correct"},
    {ID_SYSTEM_SETTING, "Edit the system settings\nSystem Setting"},
    {ID_PRODUCT_MARK, "Edit the product mark\nProduct Mark"},
    {ID_SDCM_CHROMA_EDITER, "Manage the SDCM ellipses and chromaticity regions\nSDCM/Chroma Editer"},
    {ID_BIN_EDITER, "Manage the binning parameters\nBin Editer"},
    {ID_DEFAULT_LAYOUT, "Restore the default window layout\nDefault Layout"},
};

// The menu tree is written flat, with the nesting level first. A level 0 row opens a popup, and
// the level 1 rows after it belong to that popup until the next level 0 row, so moving a row can
// move it to another popup. Popups and separators both have command id 0; the null text marks the
// separator. The part after a tab is only the shown key name. The keys themselves come from
// SharedAccelerators(), so a change to one needs the matching change to the other.
constexpr ResMenuEntry kMainMenu[] = {
    {0, 0, "&File"},
    {1, ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {1, ID_FILE_SAVE_AS, "Save &As..."},
    {1, 0, nullptr},
    {1, ID_OPEN_DATABASE, "Open Database..."},
    {1, ID_SAVE_DATABASE, "Save Database..."},
    {1, ID_EXPORT_EXCEL, "Export Excel File..."},
    {1, ID_SAVE_SPECT_DATA, "Save Spect Data..."},
    {1, ID_SAVE_SPECT_DATA_5NM, "Save Spect Data(5nm)..."},
    {1, 0, nullptr},
    {1, ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {1, ID_FILE_PRINT_PREVIEW, "Print Pre&view\tCtrl+V"},
    {1, ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {1, 0, nullptr},
    {1, ID_FILE_MRU_FILE1, "Recent File"},
    {1, 0, nullptr},
    {1, ID_APP_EXIT, "E&xit"},
    {0, 0, "&Test"},
    {1, ID_SINGLE_TEST, "Single Test"},
    {1, ID_CONTINUOUS_TEST, "Continuous Test"},
    {1, ID_STOP_TEST, "Stop Test"},
    {0, 0, "&Setting"},
    {1, ID_SYSTEM_SETTING, "System &Setting...\tCtrl+S"},
    {1, ID_PRODUCT_MARK, "Product &Mark...\tCtrl+M"},
    {1, ID_SDCM_CHROMA_EDITER, "SDCM/Chroma Editer..."},
    {1, ID_BIN_EDITER, "Bin Editer..."},
    {1, 0, nullptr},
    {1, ID_PARAMETER_CORRECT, "Parameter Correct..."},
    {1, ID_CALIBRATION, "Calibration..."},
    {1, ID_UV_CALIBRATION, "UV Calibration..."},
    {1, ID_LUX_CALIBRATION, "Lux Calibration..."},
    {0, 0, "&Window"},
    {1, ID_WINDOW_PARAMETER, "Parameter"},
    {1, ID_WINDOW_SPECTRUM, "Spectrum"},
    {1, ID_WINDOW_DATALIST, "Data List"},
    {1, ID_WINDOW_CIE, "CIE"},
    {1, ID_WINDOW_CRI, "CRI"},
    {1, ID_WINDOW_CHROMA, "Chroma"},
    {1, ID_WINDOW_TM30, "TM30"},
    {1, ID_WINDOW_SDCM, "SDCM"},
    {1, ID_WINDOW_FLICKER, "Flicker"},
    {1, ID_WINDOW_TCM, "TCM"},
    {1, ID_WINDOW_ELECTRICAL, "Electrical parameters"},
    {1, 0, nullptr},
    {1, ID_DEFAULT_LAYOUT, "Default Layout"},
    {0, 0, "&Help"},
    {1, ID_APP_ABOUT, "&About KOLM630X..."},
};

// The SDCM pane's popup: its one item opens the standards manager.
constexpr ResMenuEntry kSdcmPopup[] = {
    {0, 0, "SDCM"},
    {1, ID_SDCM_CHROMA_EDITER, "SDCM/Chroma Editer..."},
};

// Menus are found by resource id, so the order of the two rows does not matter.
constexpr ResMenu kMenus[] = {{IDR_MAINFRAME, kMainMenu}, {IDR_SDCM_POPUP, kSdcmPopup}};

// A text is keyed by dialog and control together, because control ids repeat between dialogs: 1151
// is both IDC_CAL_START and IDC_LUX_START. Control 0 stands for the dialog itself, and its text is
// the caption.
constexpr ResDialogText kDialogTexts[] = {
    {IDD_ABOUTBOX, 0, "About KOLM630X"},
    {IDD_ABOUTBOX, IDC_ABOUT_TITLE, "KOLM630X Spectral Illuminance Analyzer V1.60"},
    {IDD_ABOUTBOX, IDC_ABOUT_VERSION, "Version: 1.60.0"},
    {IDD_ABOUTBOX, IDC_OK, "OK"},
    {IDD_DLGBAR, IDC_INTEGRATION_LABEL, "Integral Time"},
    {IDD_DLGBAR, IDC_INTEGRATION_UNIT, "ms"},
    {IDD_DLGBAR, IDC_AUTO_INTEGRATION, "Auto"},
    {IDD_DLGBAR, IDC_SET_INTEGRATION, "Set"},
    {IDD_SPECTROGRAM, IDC_ROLL_REFERENCE, "Roll"},
    {IDD_SPECTROGRAM, IDC_LOCK_REFERENCE, "Lock"},
    {IDD_SDCM, IDC_SDCM_SELECT_LABEL, "Select:"},
};

}  // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by its plain name, and default
// visibility exports it even when the library is built with hidden symbols. The result belongs to
// this library: callers must not free it, and neither it nor its texts may be used after the
// library is unloaded.
extern "C" __attribute__((visibility("default"))) const ResourceTables* VENKEngResourceTables()
{
    // Built once, on the first call, and shared by later ones. The members are filled by position,
    // so this order must match the declaration of ResourceTables. Toolbars and accelerators come
    // from the shared tables; strings, menus and dialog texts are this file's own.
    static const ResourceTables tables{kStrings, kMenus, SharedToolBars(), SharedAccelerators(), kDialogTexts};
    return &tables;
}
