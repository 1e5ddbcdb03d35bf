/*
 * Lays out a dialog with a parameter choice, two limits and two lists, each list with its own
 * column of five buttons. The constructor builds the controls and keeps the names to offer;
 * OnInitDialog then fills the combo box and the list columns and shows the member values.
 * DoDataExchange carries the limits and the chosen index between the members and the controls.
 */
#include "dialogs/CDlgBinEditer.h"

#include <QGridLayout>
#include <QGroupBox>

#include "dialogs/ToolDialogControls.h"
#include "platform/Language.h"
#include "platform/gui/DialogDataExchange.h"
#include "platform/gui/QtText.h"
#include "resources/ResourceIds.h"

namespace {

constexpr DWORD kListStyle = LVS_EX_GRIDLINES | LVS_EX_TRACKSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT;

// The first index is the language, 0 for Chinese and 1 for English, as OnInitDialog derives it
// from g_english; the second is the column.
constexpr const char16_t* kParamColumns[2][4] = {{u"优先级", u"名称", u"上限", u"下限"},
                                                 {u"Priority", u"Name", u"Upper", u"Lower"}};

// A list group: the list, then its buttons Add, Modify, Delete, Move Up, Move Down.
QGroupBox* AddListGroup(CDialog* dialog, UINT groupId, UINT listId, CXListCtrl** list, const UINT (&buttons)[5])
{
    // The group box is the return value, so the new list goes back through `list`. Both list
    // pointers are set this way in the constructor, before OnInitDialog uses them.
    auto* group = new QGroupBox(dialog);
    dialog->AddControl(group, groupId);
    auto* grid = new QGridLayout(group);
    *list = new CXListCtrl(group);
    dialog->AddControl(*list, listId);
    grid->addWidget(*list, 0, 0, 5, 1);
    // Button i sits in row i beside the list, which therefore spans five rows.
    for (int i = 0; i < 5; ++i)
        grid->addWidget(AddButton(dialog, buttons[i], [] {}), i, 1);
    return group;
}

}  // namespace

CDlgBinEditer::CDlgBinEditer(const std::vector<CString>& paramNames, QWidget* parent) : CDialog(IDD_BIN_EDITER, parent)
{
    // With five names given, entries 0 to 2 of the kept list are names 2 to 4 of the argument;
    // with two names or fewer it stays empty.
    if (paramNames.size() > 2)
        m_paramNameList.assign(paramNames.begin() + 2, paramNames.end());

    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(this, IDC_BIN_PARAM_LABEL), 0, 0);
    m_paramCombo = new QComboBox(this);
    AddControl(m_paramCombo, IDC_BIN_PARAM);
    layout->addWidget(m_paramCombo, 0, 1);
    layout->addWidget(AddLabel(this, IDC_BIN_UPPER_LABEL), 0, 2);
    layout->addWidget(AddEdit(this, IDC_BIN_UPPER), 0, 3);
    layout->addWidget(AddLabel(this, IDC_BIN_LOWER_LABEL), 0, 4);
    layout->addWidget(AddEdit(this, IDC_BIN_LOWER), 0, 5);
    layout->addWidget(AddListGroup(this, IDC_BIN_PARAM_GROUP, IDC_BIN_PARAM_LIST, &m_paramList,
                                   {IDC_BIN_PARAM_ADD, IDC_BIN_PARAM_MODIFY, IDC_BIN_PARAM_DELETE, IDC_BIN_PARAM_UP,
                                    IDC_BIN_PARAM_DOWN}),
                      1, 0, 1, 6);
    layout->addWidget(AddListGroup(this, IDC_BIN_CLASS_GROUP, IDC_BIN_LIST, &m_binList,
                                   {IDC_BIN_CLASS_ADD, IDC_BIN_CLASS_MODIFY, IDC_BIN_CLASS_DELETE, IDC_BIN_CLASS_UP,
                                    IDC_BIN_CLASS_DOWN}),
                      2, 0, 1, 6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(this, IDC_OK, [this] { OnOK(); }));
    buttons->addWidget(AddButton(this, IDC_CANCEL, [this] { OnCancel(); }));
    layout->addLayout(buttons, 3, 0, 1, 6);
}

void CDlgBinEditer::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_BIN_UPPER, m_upper);
    DDX_Text(pDX, IDC_BIN_LOWER, m_lower);
    // The index counts within the shortened list: 0 stands for the third name given to the
    // constructor.
    DDX_CBIndex(pDX, IDC_BIN_PARAM, m_paramIndex);
}

BOOL CDlgBinEditer::OnInitDialog()
{
    // The combo box is filled before UpdateData(FALSE) below, because the exchange selects by
    // index and the entry has to exist by then.
    for (const CString& name : m_paramNameList)
        m_paramCombo->addItem(ToQString(name));
    m_paramList->SetExtendedStyle(kListStyle);
    m_binList->SetExtendedStyle(kListStyle);
    const int language = g_english ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        m_paramList->InsertColumn(i, kParamColumns[language][i], LVCFMT_CENTER, 80);
    m_binList->InsertColumn(0, g_english ? u"Class" : u"分选等级", LVCFMT_CENTER, 80);
    UpdateData(FALSE);
    return TRUE;
}
