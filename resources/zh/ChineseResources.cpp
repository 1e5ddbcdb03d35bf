/*
 * Gathers the Chinese texts of strings, menus and dialogs in constant arrays keyed by id, and
 * joins them with the toolbar and accelerator tables that both languages share. Callers reach the
 * whole set through one pointer. Nothing is computed: ids tie a text to its command or control,
 * while the level and order of the menu rows give the menus their shape.
 */
#include "ChineseResources.h"

#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "resources/shared/SharedTables.h"

namespace {

// Line breaks split a string into fields, so their number matters. The document type has seven
// fields, the second one empty: dropping its break would shift every later field by one. A
// command's string is a full description, a break, then a short name. The program's version stands
// in the first two rows and again in two rows of kDialogTexts, so these change together.
constexpr ResString kStrings[] = {
    {IDS_DOCUMENT_TYPE,
     "KOLM630X光谱照度分析系统软件V1.60\n\nVENK\nVENK Files (*.venk;*.vnk)\n.venk;.vnk\nVENK.Document\nVENK.Document"},
    {IDS_APP_TITLE, "KOLM630X光谱照度分析系统软件V1.60"},
    {IDS_IDLE_MESSAGE, "就绪"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {IDS_COMPANY, ""},
    {IDS_WEBSITE, ""},
    {IDS_TEL, ""},
    {IDS_FAX, ""},
    {ID_INDICATOR_LINK, "                                        "},
    {ID_INDICATOR_CLOCK, "0000-00-00 00:00:00"},
    {ID_FILE_OPEN, "打开测试文件\n打开"},
    {ID_FILE_SAVE_AS, "将当前测试另存为文件\n另存为"},
    {ID_FILE_PRINT, "打印测试报告\n打印"},
    {ID_FILE_PRINT_PREVIEW, "在屏幕上显示打印报告\n打印预览"},
    {ID_FILE_PRINT_SETUP, "改变打印机及打印选项\n打印设置"},
    {ID_APP_ABOUT, "显示程序信息和版本号\n关于"},
    {ID_APP_EXIT, "退出程序\n退出"},
    {ID_OPEN_DATABASE, "打开测试记录数据库\n打开数据库"},
    {ID_SAVE_DATABASE, "将测试记录保存到数据库文件\n保存到数据库"},
    {ID_EXPORT_EXCEL, "将数据列表导出为CSV文件\n导出Excel文件"},
    {ID_SAVE_SPECT_DATA, "以1nm间隔保存光谱数据\n保存光谱数据"},
    {ID_SAVE_SPECT_DATA_5NM, "以5nm间隔保存光谱数据\n保存光谱数据(5nm)"},
    {ID_DELETE_SELECTED, "删除选中的测试记录\n删除选中"},
    {ID_SINGLE_TEST, "进行一次测试\n单次测试"},
    {ID_CONTINUOUS_TEST, "按设定的间隔连续测试\n连续测试"},
    {ID_STOP_TEST, "停止正在进行的测试\n停止测试"},
    {ID_CALIBRATION, "用标准灯定标仪器\n系统定标"},
    {ID_UV_CALIBRATION, "紫外波段定标\n紫外定标"},
    {ID_LUX_CALIBRATION, "校正光度读数\n光度定标"},
    {ID_PARAMETER_CORRECT, "修改仪器的参数校正表\n参数校正"},
    {ID_SYSTEM_SETTING, "修改系统设置\n系统设置"},
    {ID_PRODUCT_MARK, "修改产品标识\n产品标识"},
    {ID_SDCM_CHROMA_EDITER, "管理色容差椭圆和色区\n色容差管理"},
    {ID_BIN_EDITER, "管理分选参数\n分选管理"},
    {ID_DEFAULT_LAYOUT, "恢复默认的窗口布局\n默认窗口"},
};

// A row is level, command id and text. A level 0 row opens a menu, and the level 1 rows after it
// belong to it until the next level 0, so moving a row can move it to another menu. Id 0 with a
// null text is a separator. What follows \t is only a label: "Ctrl+O" works because
// kMainAccelerators binds 'O' to ID_FILE_OPEN, so a changed key needs both places edited.
constexpr ResMenuEntry kMainMenu[] = {
    {0, 0, "文件(&F)"},
    {1, ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
    {1, ID_FILE_SAVE_AS, "另存为(&A)..."},
    {1, 0, nullptr},
    {1, ID_OPEN_DATABASE, "打开数据库"},
    {1, ID_SAVE_DATABASE, "保存到数据库"},
    {1, ID_EXPORT_EXCEL, "导出Excel文件..."},
    {1, ID_SAVE_SPECT_DATA, "保存光谱数据..."},
    {1, ID_SAVE_SPECT_DATA_5NM, "保存光谱数据(5nm)..."},
    {1, 0, nullptr},
    {1, ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
    {1, ID_FILE_PRINT_PREVIEW, "打印预览(&V)\tCtrl+V"},
    {1, ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
    {1, 0, nullptr},
    {1, ID_FILE_MRU_FILE1, "最近的文件"},
    {1, 0, nullptr},
    {1, ID_APP_EXIT, "退出(&X)"},
    {0, 0, "测试(&T)"},
    {1, ID_SINGLE_TEST, "单次测试"},
    {1, ID_CONTINUOUS_TEST, "连续测试"},
    {1, ID_STOP_TEST, "停止测试"},
    {0, 0, "设置(&S)"},
    {1, ID_SYSTEM_SETTING, "系统设置(&S)...\tCtrl+S"},
    {1, ID_PRODUCT_MARK, "产品标识(&M)...\tCtrl+M"},
    {1, ID_SDCM_CHROMA_EDITER, "色容差管理..."},
    {1, ID_BIN_EDITER, "分选管理..."},
    {1, 0, nullptr},
    {1, ID_PARAMETER_CORRECT, "参数校正..."},
    {1, ID_CALIBRATION, "系统定标..."},
    {1, ID_UV_CALIBRATION, "紫外定标..."},
    {1, ID_LUX_CALIBRATION, "光度定标..."},
    {0, 0, "窗口(&W)"},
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
    {1, ID_DEFAULT_LAYOUT, "默认窗口"},
    {0, 0, "帮助(&H)"},
    {1, ID_APP_ABOUT, "关于KOLM630X(&A)..."},
};

// The SDCM pane's popup: its one item opens the standards manager.
constexpr ResMenuEntry kSdcmPopup[] = {
    {0, 0, "色容差"},
    {1, ID_SDCM_CHROMA_EDITER, "色容差管理..."},
};

constexpr ResMenu kMenus[] = {{IDR_MAINFRAME, kMainMenu}, {IDR_SDCM_POPUP, kSdcmPopup}};

// A row is dialog id, control id and text; control id 0 stands for the dialog's own title, as in
// the first row.
constexpr ResDialogText kDialogTexts[] = {
    {IDD_ABOUTBOX, 0, "关于KOLM630X"},
    {IDD_ABOUTBOX, IDC_ABOUT_TITLE, "KOLM630X光谱照度分析系统软件V1.60"},
    {IDD_ABOUTBOX, IDC_ABOUT_VERSION, "Version: 1.60.1"},
    {IDD_ABOUTBOX, IDC_OK, "确定"},
    {IDD_DLGBAR, IDC_INTEGRATION_LABEL, "积分时间"},
    {IDD_DLGBAR, IDC_INTEGRATION_UNIT, "ms"},
    {IDD_DLGBAR, IDC_AUTO_INTEGRATION, "自动"},
    {IDD_DLGBAR, IDC_SET_INTEGRATION, "设置"},
    {IDD_SPECTROGRAM, IDC_ROLL_REFERENCE, "滚动"},
    {IDD_SPECTROGRAM, IDC_LOCK_REFERENCE, "锁定"},
    {IDD_SDCM, IDC_SDCM_SELECT_LABEL, "色容差选择:"},
};

}  // namespace

const ResourceTables* ChineseResourceTables()
{
    // Built on the first call and kept until the program ends, so the pointer stays valid and the
    // caller must not delete it. The five values are matched to the members by position.
    static const ResourceTables tables{kStrings, kMenus, SharedToolBars(), SharedAccelerators(), kDialogTexts};
    return &tables;
}
