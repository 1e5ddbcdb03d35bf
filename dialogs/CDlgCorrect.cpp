/*
 * Shows the correction block in a grid of edits and sends it back on request. The table kRuns
 * drives both the layout in the constructor and the transfer in DoDataExchange, so an edit and its
 * array element are paired by the same id arithmetic. Opening the dialog performs a first read; a
 * successful read fills m_block and unlocks Write, which takes the edits into the block and sends
 * it whole.
 */
#include "dialogs/CDlgCorrect.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "dialogs/ToolDialogControls.h"
#include "link/MeterLink.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"
#include "resources/ResourceIds.h"

namespace {

// The edits of one run of block values: ids first .. first + count - 1.
struct EditRun {
    int group;  // 0 chromaticity, 1 dominant wavelength, 2 rendering
    int column;
    UINT label;
    UINT firstId;
    int count;
    // Gives the start of the array inside the block passed in; that array must hold at least count
    // values, since the exchange runs over all of them.
    float* (*values)(CorrectData&);
};

// Six limits enclose five bands, so each limit run has 6 edits and its corrections 5. Ids run on
// from the first: the CCT limits use 1301 to 1306. A changed id or count affects layout and
// exchange alike.
constexpr EditRun kRuns[] = {
    {0, 0, IDC_COR_CCT_LABEL, 1301, 6, [](CorrectData& b) { return b.cctLimits; }},
    {0, 1, IDC_COR_DX_LABEL, 1312, 5, [](CorrectData& b) { return b.diffX; }},
    {0, 2, IDC_COR_DY_LABEL, 1322, 5, [](CorrectData& b) { return b.diffY; }},
    {1, 0, IDC_COR_RANGE_LABEL, 1332, 6, [](CorrectData& b) { return b.wavelengthLimits; }},
    {1, 1, IDC_COR_DWL_LABEL, 1343, 5, [](CorrectData& b) { return b.diffWavelength; }},
    {2, 1, IDC_COR_DR_LABEL, 1394, 15, [](CorrectData& b) { return b.diffRi; }},
};

// UVA, UVB and UVC sit at ids 1219, 1218 and 1217.
constexpr UINT kUvIds[] = {1219, 1218, 1217};

}  // namespace

CDlgCorrect::CDlgCorrect(QWidget* parent) : CDialog(IDD_CORRECT, parent)
{
    auto* layout = new QGridLayout(this);
    QGroupBox* groups[3] = {};
    const UINT groupIds[] = {IDC_COR_CHROMA_GROUP, IDC_COR_WAVE_GROUP, IDC_COR_CRI_GROUP};
    for (int g = 0; g < 3; ++g) {
        groups[g] = new QGroupBox(this);
        AddControl(groups[g], groupIds[g]);
        // Constructing the layout with the group as parent installs it there, which is what makes
        // the layout() cast below valid.
        new QGridLayout(groups[g]);
        layout->addWidget(groups[g], 0, g);
    }
    for (const EditRun& run : kRuns) {
        auto* grid = static_cast<QGridLayout*>(groups[run.group]->layout());
        grid->addWidget(AddLabel(this, run.label), 0, run.column);
        // A count of 5 marks a correction run. Limits take the odd rows 1 to 11 and corrections
        // the even rows 2 to 10, so correction 0 on row 2 lies between limit 0 on row 1 and limit
        // 1 on row 3. Rendering values simply fill rows 1 to 15.
        for (int i = 0; i < run.count; ++i) {
            // A correction edit stands between the two limits of its band.
            const int row = run.group == 2 ? i + 1 : run.count == 5 ? 2 * i + 2 : 2 * i + 1;
            grid->addWidget(AddEdit(this, run.firstId + static_cast<UINT>(i)), row, run.column);
            if (run.group == 2)
                grid->addWidget(new QLabel(QStringLiteral("R%1:").arg(i + 1), this), row, 0);
        }
    }
    auto* uv = new QGroupBox(this);
    AddControl(uv, IDC_COR_UV_GROUP);
    auto* uvGrid = new QGridLayout(uv);
    const char* uvNames[] = {"UVA:", "UVB:", "UVC:"};
    for (int i = 0; i < 3; ++i) {
        uvGrid->addWidget(new QLabel(QString::fromLatin1(uvNames[i]), this), i, 0);
        uvGrid->addWidget(AddEdit(this, kUvIds[i]), i, 1);
    }
    layout->addWidget(uv, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(this, IDC_COR_READ, [this] { OnBnClickedRead(); }));
    buttons->addWidget(AddButton(this, IDC_COR_WRITE, [this] { OnBnClickedWrite(); }));
    buttons->addWidget(AddButton(this, IDC_OK, [this] { OnOK(); }));
    layout->addLayout(buttons, 1, 0, 1, 2);
    EnableDlgItem(IDC_COR_WRITE, FALSE);
}

void CDlgCorrect::DoDataExchange(CDataExchange* pDX)
{
    for (const EditRun& run : kRuns) {
        float* values = run.values(m_block);
        for (int i = 0; i < run.count; ++i)
            DDX_Text(pDX, run.firstId + static_cast<UINT>(i), values[i]);
    }
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, kUvIds[i], m_block.diffUv[i]);
}

BOOL CDlgCorrect::OnInitDialog()
{
    CDialog::OnInitDialog();
    OnBnClickedRead();
    return TRUE;
}

// A first read that fails, or a missing link, leaves m_read false and Write off; the operator can
// press Read again.
void CDlgCorrect::OnBnClickedRead()
{
    if (m_pMeterLink == nullptr || m_pMeterLink->ReadCorrectData(m_block) != 0) {
        ToolMessage(u"Reading the correction data failed!", u"读取校正数据失败！");
        return;
    }
    m_read = true;
    UpdateData(FALSE);
    EnableDlgItem(IDC_COR_WRITE, TRUE);
}

// m_read becomes true only after a read through the link, so the pointer is not tested again here.
// An edit that fails the exchange stops the write.
void CDlgCorrect::OnBnClickedWrite()
{
    if (!m_read || !UpdateData(TRUE))
        return;
    if (m_pMeterLink->WriteCorrectData(m_block) != 0)
        AfxMessageBox(u"Write correct data failed!");
}

void CDlgCorrect::OnOK()
{
    // The result is not checked, so an invalid number does not keep the dialog from closing.
    UpdateData(TRUE);
    EndDialog(IDOK);
}
