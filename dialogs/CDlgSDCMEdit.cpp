/*
 * Edits one ellipse through a name field and three groups of numbers. A table assigns each number
 * to a group, and the constructor builds the groups from it; DoDataExchange then ties the same
 * control ids to the members of m_ellipse. The caller fills m_ellipse before DoModal and reads it
 * back only after IDOK, since a refused OK may already have changed it when the dialog is
 * cancelled.
 */
#include "dialogs/CDlgSDCMEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "dialogs/StandardNameRule.h"
#include "dialogs/StandardValueExchange.h"
#include "dialogs/ToolDialogControls.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"
#include "resources/ResourceIds.h"

namespace {

struct EditField {
    UINT group;
    const char* label;
    UINT id;
};

// The order here is the order of the lines within a group, and each id needs a matching exchange
// in DoDataExchange.
constexpr EditField kFields[] = {
    {IDC_SDCM_EDIT_CENTRE_GROUP, "x", IDC_SDCM_EDIT_X},     {IDC_SDCM_EDIT_CENTRE_GROUP, "y", IDC_SDCM_EDIT_Y},
    {IDC_SDCM_EDIT_CENTRE_GROUP, "xs", IDC_SDCM_EDIT_XS},   {IDC_SDCM_EDIT_CENTRE_GROUP, "ys", IDC_SDCM_EDIT_YS},
    {IDC_SDCM_EDIT_FACTOR_GROUP, "g11", IDC_SDCM_EDIT_G11}, {IDC_SDCM_EDIT_FACTOR_GROUP, "g12", IDC_SDCM_EDIT_G12},
    {IDC_SDCM_EDIT_FACTOR_GROUP, "g22", IDC_SDCM_EDIT_G22}, {IDC_SDCM_EDIT_RADIUS_GROUP, "r1", IDC_SDCM_EDIT_R1},
    {IDC_SDCM_EDIT_RADIUS_GROUP, "r2", IDC_SDCM_EDIT_R2},
};

constexpr UINT kGroups[] = {IDC_SDCM_EDIT_CENTRE_GROUP, IDC_SDCM_EDIT_FACTOR_GROUP, IDC_SDCM_EDIT_RADIUS_GROUP};

}  // namespace

CDlgSDCMEdit::CDlgSDCMEdit(QWidget* parent) : CDialog(IDD_SDCM_EDIT, parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(this, IDC_EDIT_NAME_LABEL), 0, 0);
    layout->addWidget(AddEdit(this, IDC_EDIT_NAME), 0, 1);
    int row = 1;
    for (UINT groupId : kGroups) {
        auto* group = new QGroupBox(this);
        AddControl(group, groupId);
        auto* grid = new QGridLayout(group);
        int line = 0;
        for (const EditField& field : kFields) {
            if (field.group != groupId)
                continue;
            grid->addWidget(new QLabel(QString::fromLatin1(field.label), group), line, 0);
            grid->addWidget(AddEdit(this, field.id), line++, 1);
        }
        layout->addWidget(group, row++, 0, 1, 2);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, IDC_OK, [this] { OnOK(); }));
    buttons->addWidget(AddButton(this, IDC_CANCEL, [this] { OnCancel(); }));
    layout->addLayout(buttons, row, 0, 1, 2);
}

void CDlgSDCMEdit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_EDIT_NAME, m_ellipse.m_name);
    DDX_StandardValue(pDX, IDC_SDCM_EDIT_X, m_ellipse.m_x);
    DDX_StandardValue(pDX, IDC_SDCM_EDIT_Y, m_ellipse.m_y);
    DDX_StandardValue(pDX, IDC_SDCM_EDIT_XS, m_ellipse.m_xs);
    DDX_StandardValue(pDX, IDC_SDCM_EDIT_YS, m_ellipse.m_ys);
    DDX_StandardValue(pDX, IDC_SDCM_EDIT_G11, m_ellipse.m_g11);
    DDX_StandardValue(pDX, IDC_SDCM_EDIT_G12, m_ellipse.m_g12);
    DDX_StandardValue(pDX, IDC_SDCM_EDIT_G22, m_ellipse.m_g22);
    DDX_Text(pDX, IDC_SDCM_EDIT_R1, m_ellipse.m_r1);
    DDX_Text(pDX, IDC_SDCM_EDIT_R2, m_ellipse.m_r2);
}

void CDlgSDCMEdit::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The name is checked after the exchange, when m_name holds the typed text; an empty result
    // means it is acceptable, and any other text is shown and keeps the dialog open.
    const CString problem = StandardNameProblem(m_ellipse.m_name);
    if (!problem.IsEmpty()) {
        AfxMessageBox(problem);
        return;
    }
    EndDialog(IDOK);
}
