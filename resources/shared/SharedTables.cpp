/*
 * Holds the toolbar and accelerator tables as constant arrays with static storage and hands them
 * out as spans, which therefore stay valid for the whole run.
 */
#include "SharedTables.h"

#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"

namespace {

// The strip's images follow the button order, so a moved or added command needs its image in the
// same place.
constexpr UINT kMainToolBar[] = {
    ID_FILE_OPEN,
    ID_FILE_SAVE_AS,
    ID_OPEN_DATABASE,
    ID_SAVE_DATABASE,
    ID_EXPORT_EXCEL,
    ID_DELETE_SELECTED,
    0,
    ID_SINGLE_TEST,
    ID_CONTINUOUS_TEST,
    ID_STOP_TEST,
    0,
    ID_CALIBRATION,
    ID_LUX_CALIBRATION,
    0,
    ID_SYSTEM_SETTING,
    ID_PRODUCT_MARK,
    0,
    ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW,
    0,
    ID_APP_ABOUT,
};

// With FVIRTKEY a letter key is given by its capital. The Ctrl keys are repeated as text in the
// menu labels.
constexpr ResAccel kMainAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},          {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'V', ID_FILE_PRINT_PREVIEW}, {FVIRTKEY | FCONTROL, 'M', ID_PRODUCT_MARK},
    {FVIRTKEY | FCONTROL, 'S', ID_SYSTEM_SETTING},     {FVIRTKEY, VK_SPACE, ID_SINGLE_TEST},
};

constexpr ResToolBar kToolBars[] = {{IDR_MAINFRAME, kMainToolBar}};
constexpr ResAccelTable kAccelerators[] = {{IDR_MAINFRAME, kMainAccelerators}};

}  // namespace

std::span<const ResToolBar> SharedToolBars() { return kToolBars; }

std::span<const ResAccelTable> SharedAccelerators() { return kAccelerators; }
