/*
 * Edits a region held as two parallel arrays in which index 0 is the centre and the corners follow
 * from index 1, so list row r stands for index r + 1. Both arrays must always change together. Add
 * and Edit first take the edits through UpdateData, then change the region and its bounds and
 * finally the list; Delete works from the current row alone. The flags m_centreGiven and
 * m_pointGiven record whether a pair holds a real value and so whether it is shown or left blank.
 */
#include "dialogs/CDlgChromaEdit.h"

#include <algorithm>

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

// Both edits are created through the dialog, so its data exchange reaches them by id although the
// grid places them inside the group.
QGroupBox* AddEditPair(CDialog* dialog, UINT groupId, const char* xLabel, UINT xId, const char* yLabel, UINT yId)
{
    auto* group = new QGroupBox(dialog);
    dialog->AddControl(group, groupId);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QString::fromLatin1(xLabel), group), 0, 0);
    grid->addWidget(AddEdit(dialog, xId), 0, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(yLabel), group), 1, 0);
    grid->addWidget(AddEdit(dialog, yId), 1, 1);
    return group;
}

// Rounds for the list only: 0.33333 appears as 0.3333 while the region keeps its value.
CString Coordinate(float value)
{
    CString text;
    text.Format(u"%.4f", value);
    return text;
}

}  // namespace

CDlgChromaEdit::CDlgChromaEdit(QWidget* parent) : CDialog(IDD_CHROMA_EDIT, parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(this, IDC_EDIT_NAME_LABEL), 0, 0);
    layout->addWidget(AddEdit(this, IDC_EDIT_NAME), 0, 1);
    layout->addWidget(
        AddEditPair(this, IDC_CHROMA_EDIT_CENTRE_GROUP, "xc", IDC_CHROMA_EDIT_XC, "yc", IDC_CHROMA_EDIT_YC), 1, 0, 1,
        2);
    layout->addWidget(AddEditPair(this, IDC_CHROMA_EDIT_POINT_GROUP, "x", IDC_CHROMA_EDIT_X, "y", IDC_CHROMA_EDIT_Y), 2,
                      0, 1, 2);
    auto* pointButtons = new QHBoxLayout;
    pointButtons->addWidget(AddButton(this, IDC_CHROMA_EDIT_ADD, [this] { OnBnClickedAdd(); }));
    pointButtons->addWidget(AddButton(this, IDC_CHROMA_EDIT_EDIT, [this] { OnBnClickedEdit(); }));
    pointButtons->addWidget(AddButton(this, IDC_CHROMA_EDIT_DELETE, [this] { OnBnClickedDelete(); }));
    layout->addLayout(pointButtons, 3, 0, 1, 2);
    layout->addWidget(AddLabel(this, IDC_CHROMA_EDIT_LIST_LABEL), 4, 0, 1, 2);
    m_pointList = new CXListCtrl(this);
    AddControl(m_pointList, IDC_CHROMA_EDIT_POINTS);
    QObject::connect(m_pointList, &CXListCtrl::cellClicked, this, [this] { OnNMClickPointList(); });
    layout->addWidget(m_pointList, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, IDC_OK, [this] { OnOK(); }));
    buttons->addWidget(AddButton(this, IDC_CANCEL, [this] { OnCancel(); }));
    layout->addLayout(buttons, 6, 0, 1, 2);
}

// Element 0 is accessed without a test, so the region must have a centre entry before the first
// UpdateData; OnInitDialog sees to that.
void CDlgChromaEdit::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_EDIT_NAME, m_region.m_name);
    ExchangePair(pDX, IDC_CHROMA_EDIT_X, IDC_CHROMA_EDIT_Y, m_editX, m_editY, m_pointGiven);
    ExchangePair(pDX, IDC_CHROMA_EDIT_XC, IDC_CHROMA_EDIT_YC, m_region.m_xPoints[0], m_region.m_yPoints[0],
                 m_centreGiven);
}

// Spaces count as blank. A pair with just one coordinate filled in is not empty and goes on to the
// normal exchange.
bool CDlgChromaEdit::PairEmpty(UINT xId, UINT yId) const
{
    return GetDlgItemText(xId).Trim().IsEmpty() && GetDlgItemText(yId).Trim().IsEmpty();
}

// When saving, a blank pair leaves the old values and the flag as they were. Hence the flag cannot
// tell whether the edits are blank now, and PointGiven and OnOK look at the edits themselves.
void CDlgChromaEdit::ExchangePair(CDataExchange* pDX, UINT xId, UINT yId, float& x, float& y, bool& given)
{
    if (!pDX->m_bSaveAndValidate && !given) {
        SetDlgItemText(xId, CString());
        SetDlgItemText(yId, CString());
        return;
    }
    if (pDX->m_bSaveAndValidate && PairEmpty(xId, yId))
        return;
    // Both numbers go through temporaries, so if y is rejected after x was accepted, the stored
    // pair does not end up half changed.
    float newX = x;
    float newY = y;
    DDX_Coordinate(pDX, xId, newX);
    DDX_Coordinate(pDX, yId, newY);
    if (pDX->Failed())
        return;
    x = newX;
    y = newY;
    given = true;
}

BOOL CDlgChromaEdit::OnInitDialog()
{
    // The flags must be set before the placeholder centre is added, or that (0, 0) would count as
    // given. An empty region thus ends with one point and both flags false.
    m_centreGiven = !m_region.m_xPoints.empty();
    m_pointGiven = m_region.m_xPoints.size() > 1;
    if (m_region.m_xPoints.empty()) {
        m_region.m_xPoints.push_back(0.0f);
        m_region.m_yPoints.push_back(0.0f);
    }
    // The first corner goes into the edits, which matches the initial m_selRow of 0: Edit works on
    // it without a click in the list.
    if (m_pointGiven) {
        m_editX = m_region.m_xPoints[1];
        m_editY = m_region.m_yPoints[1];
    }
    m_pointList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    m_pointList->InsertColumn(0, u"No.", LVCFMT_CENTER, 45);
    m_pointList->InsertColumn(1, u"x", LVCFMT_CENTER, 80);
    m_pointList->InsertColumn(2, u"y", LVCFMT_CENTER, 80);
    FillPointList();
    UpdateData(FALSE);
    return TRUE;
}

// Rebuilds the list from index 1, so a region of a centre and four corners gives rows 0 to 3,
// numbered 1 to 4.
void CDlgChromaEdit::FillPointList()
{
    m_pointList->DeleteAllItems();
    for (int i = 1; i < int(m_region.m_xPoints.size()); ++i) {
        CString number;
        number.Format(u"%d", i);
        m_pointList->InsertItem(i - 1, number);
        SetPointRow(i - 1);
    }
}

void CDlgChromaEdit::SetPointRow(int row)
{
    m_pointList->SetItemText(row, 1, Coordinate(m_region.m_xPoints[std::size_t(row) + 1]));
    m_pointList->SetItemText(row, 2, Coordinate(m_region.m_yPoints[std::size_t(row) + 1]));
}

// Remembers the row for a later Edit. m_pointGiven must be true before UpdateData(FALSE),
// otherwise ExchangePair would blank the edits instead of showing the corner.
void CDlgChromaEdit::OnNMClickPointList()
{
    m_selRow = m_pointList->currentRow();
    if (m_selRow < 0 || m_selRow + 1 >= int(m_region.m_xPoints.size()))
        return;
    m_editX = m_region.m_xPoints[std::size_t(m_selRow) + 1];
    m_editY = m_region.m_yPoints[std::size_t(m_selRow) + 1];
    m_pointGiven = true;
    UpdateData(FALSE);
}

void CDlgChromaEdit::OnBnClickedAdd()
{
    if (!UpdateData(TRUE) || !PointGiven())
        return;
    m_region.m_xPoints.push_back(m_editX);
    m_region.m_yPoints.push_back(m_editY);
    ComputeCornerBounds(m_region);
    // The new corner is the last element, and the centre takes no row: with three corners present
    // the arrays grow from 4 to 5 entries, giving row 3 with number 4.
    const int row = int(m_region.m_xPoints.size()) - 2;
    CString number;
    number.Format(u"%d", row + 1);
    m_pointList->InsertItem(row, number);
    SetPointRow(row);
}

void CDlgChromaEdit::OnBnClickedEdit()
{
    if (!UpdateData(TRUE) || !PointGiven())
        return;
    // Rejects the -1 left by a deletion as well as a row past the last corner.
    if (m_selRow < 0 || m_selRow + 1 >= int(m_region.m_xPoints.size()))
        return;
    m_region.m_xPoints[std::size_t(m_selRow) + 1] = m_editX;
    m_region.m_yPoints[std::size_t(m_selRow) + 1] = m_editY;
    // A corner moved from x 0.40 to 0.35 leaves an m_xMax of 0.40 in place until Add or Delete
    // recomputes the bounds.
    m_region.m_xMin = std::min(m_region.m_xMin, m_editX);
    m_region.m_xMax = std::max(m_region.m_xMax, m_editX);
    m_region.m_yMin = std::min(m_region.m_yMin, m_editY);
    m_region.m_yMax = std::max(m_region.m_yMax, m_editY);
    SetPointRow(m_selRow);
}

// Reads the current row afresh instead of relying on the last click. The offset of 1 keeps the
// centre out of reach, and the list is refilled because the later corners move up and need new
// numbers.
void CDlgChromaEdit::OnBnClickedDelete()
{
    m_selRow = m_pointList->currentRow();
    if (m_selRow < 0 || m_selRow + 1 >= int(m_region.m_xPoints.size()))
        return;
    m_region.m_xPoints.erase(m_region.m_xPoints.begin() + m_selRow + 1);
    m_region.m_yPoints.erase(m_region.m_yPoints.begin() + m_selRow + 1);
    ComputeCornerBounds(m_region);
    // No corner is selected now, so Edit does nothing until a row is clicked.
    m_selRow = -1;
    FillPointList();
}

bool CDlgChromaEdit::PointGiven()
{
    if (!PairEmpty(IDC_CHROMA_EDIT_X, IDC_CHROMA_EDIT_Y))
        return true;
    ToolMessage(u"Please enter the x and y of the corner.", u"请输入角点的x和y坐标。");
    return false;
}

// Each failed check leaves the dialog open. Values still in the corner edits reach only m_editX
// and m_editY; without Add or Edit they do not become part of the region.
void CDlgChromaEdit::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (PairEmpty(IDC_CHROMA_EDIT_XC, IDC_CHROMA_EDIT_YC)) {
        ToolMessage(u"Please enter the x and y of the centre.", u"请输入中心的x和y坐标。");
        return;
    }
    const CString problem = StandardNameProblem(m_region.m_name);
    if (!problem.IsEmpty()) {
        AfxMessageBox(problem);
        return;
    }
    EndDialog(IDOK);
}
