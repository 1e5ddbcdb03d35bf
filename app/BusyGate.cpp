#include "BusyGate.h"

#include <algorithm>
#include <iterator>

#include "UserMessages.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"

namespace {

// Stop Test is not here: ending a test is always allowed, and a wait for a
// running test relies on it.
constexpr UINT kRefusedWhileBusy[] = {
    // The document: files and databases opened, tests deleted or selected,
    // the mark, the settings and the colour standards.
    ID_FILE_OPEN,
    ID_OPEN_DATABASE,
    ID_DELETE_SELECTED,
    ID_SYSTEM_SETTING,
    ID_PRODUCT_MARK,
    ID_SDCM_CHROMA_EDITER,
    WM_SELECT_RECORD,
    WM_CHECK_RECORD,
    // The instrument: tests, calibration and correction, the integration time.
    ID_SINGLE_TEST,
    ID_CONTINUOUS_TEST,
    ID_PARAMETER_CORRECT,
    ID_CALIBRATION,
    ID_UV_CALIBRATION,
    ID_LUX_CALIBRATION,
    WM_SET_INTEGRATION,
    IDC_SET_INTEGRATION,  // the dialog bar's Set, whose command sends it
    // Commands that wait for work on the document themselves: never nested.
    ID_SAVE_DATABASE,
    ID_EXPORT_EXCEL,
    ID_SAVE_SPECT_DATA,
    ID_SAVE_SPECT_DATA_5NM,
};

}  // namespace

bool BusyGate::RefusedWhileBusy(UINT id)
{
    // The recent-file entries open documents, as File Open.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + UINT(kRecentFileEntries))
        return true;
    return std::find(std::begin(kRefusedWhileBusy), std::end(kRefusedWhileBusy), id) != std::end(kRefusedWhileBusy);
}
