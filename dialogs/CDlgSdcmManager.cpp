/*
 * Manages two parallel lists of colour standards, tolerance ellipses and chromaticity regions,
 * held by the caller's m_pSdcmInfo and m_pChromaInfo. Row i of a list control shows element i of
 * its vector, so each change is made to both at the same index and followed by a repaint of the
 * preview. Both pointers must be set before the dialog runs: filling and painting accept null, the
 * button handlers do not. While m_refilling is set, check-box notices are ignored, because the
 * code is then changing the boxes itself.
 */
#include "dialogs/CDlgSdcmManager.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>

#include "dialogs/CDlgChromaEdit.h"
#include "dialogs/CDlgSDCMEdit.h"
#include "dialogs/DrawStandardsPreview.h"
#include "dialogs/ToolDialogControls.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/QtText.h"
#include "resources/ResourceIds.h"

namespace {

struct ListColumn {
    const char16_t* heading;
    int width;
};

// Column 0 holds the running number and the check box; the refresh methods address the other
// columns by position, so their numbers must follow the order here.
constexpr ListColumn kSdcmColumns[] = {{u"编号", 45}, {u"名称", 80}, {u"r1(5)", 80}, {u"r2(6)", 80}, {u"SDCM", 80}};
constexpr ListColumn kChromaColumns[] = {{u"编号", 45}, {u"名称", 120}, {u"线段数", 80}};

constexpr const char16_t* kSdcmFilter = u"SDCM Files(*.txt)|*.txt||";
constexpr const char16_t* kChromaFilter = u"Chroma Files(*.txt)|*.txt||";

CString Number(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

int CornerCount(const ChromaRegion& region)
{
    // Points joined in sequence make one segment fewer than their number, so 5 points count as 4.
    // The shorter coordinate list decides, and an empty one gives 0 rather than -1; the conversion
    // to int comes before the subtraction, since an unsigned 0 - 1 would wrap.
    return std::max(0, int(std::min(region.m_xPoints.size(), region.m_yPoints.size())) - 1);
}

template <std::size_t N>
void InitList(CXListCtrl* list, const ListColumn (&columns)[N])
{
    list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    list->DeleteAllItems();
    // Deleting column 0 until none is left lets the list be set up again without doubling its
    // columns.
    while (list->GetColumnCount() > 0)
        list->DeleteColumn(0);
    for (std::size_t i = 0; i < N; ++i)
        list->InsertColumn(int(i), columns[i].heading, LVCFMT_CENTER, columns[i].width);
}

// The Windows filter "Name(*.txt)|*.txt||" as a Qt file-box filter.
QString QtFilter(const CString& filter)
{
    const QString text = ToQString(filter);
    // Skipping empty parts discards what the closing double bar leaves, so "SDCM
    // Files(*.txt)|*.txt||" splits in two and becomes "SDCM Files(*.txt) (*.txt)". A text with
    // fewer than two parts is passed on as it is.
    const QStringList parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[0] + QStringLiteral(" (") + parts[1] + QLatin1Char(')') : text;
}

}  // namespace

CDlgSdcmManager::CDlgSdcmManager(QWidget* parent) : CDialog(IDD_STANDARD_MANAGER, parent)
{
    // Both paths are only the starting suggestion for the file boxes; each later choice replaces
    // its path, and Open and Save share the same one.
    m_sdcmPath.Format(u"%sSDCM.std", GetProgramFolder());
    m_chromaPath.Format(u"%sChroma.std", GetProgramFolder());

    auto* layout = new QGridLayout(this);
    m_preview = new PreviewSurface(this);
    AddControl(m_preview, IDC_STD_PREVIEW);
    // The callback looks at the pointers when it paints, so the caller may set them after
    // construction; the static empty vectors stand in for a list that is not set.
    m_preview->SetPaint([this](CDC* dc, const CRect& client) {
        static const std::vector<SdcmEllipse> noEllipses;
        static const std::vector<ChromaRegion> noRegions;
        ::DrawStandardsPreview(client, dc, m_pSdcmInfo ? m_pSdcmInfo->m_ellipses : noEllipses,
                               m_pChromaInfo ? m_pChromaInfo->m_regions : noRegions, m_selSdcm, m_selChroma);
    });
    // In the middle of its column, as high as its width asks.
    layout->addWidget(m_preview, 0, 0, 2, 1, Qt::AlignVCenter);

    // One entry describes a whole panel, so a single loop builds both. The list is a pointer to
    // the member pointer, because the control is created in the loop and must be stored in the
    // dialog.
    struct Group {
        UINT groupId;
        UINT listId;
        CXListCtrl** list;
        UINT firstButton;
        void (CDlgSdcmManager::*handlers[7])();
        void (CDlgSdcmManager::*click)();
    };
    // Handlers are in the order of the button ids, which must run on without a gap from
    // firstButton: entry 2 belongs to IDC_STD_SDCM_ADD + 2 and deletes.
    const Group groups[] = {
        {IDC_STD_SDCM_GROUP,
         IDC_STD_SDCM_LIST,
         &m_sdcmList,
         IDC_STD_SDCM_ADD,
         {&CDlgSdcmManager::OnBnClickedSdcmAdd, &CDlgSdcmManager::OnBnClickedSdcmEdit,
          &CDlgSdcmManager::OnBnClickedSdcmDelete, &CDlgSdcmManager::OnBnClickedSdcmSelectAll,
          &CDlgSdcmManager::OnBnClickedSdcmInvertSelect, &CDlgSdcmManager::OnBnClickedSdcmOpen,
          &CDlgSdcmManager::OnBnClickedSdcmSave},
         &CDlgSdcmManager::OnNMClickSdcmList},
        {IDC_STD_CHROMA_GROUP,
         IDC_STD_CHROMA_LIST,
         &m_chromaList,
         IDC_STD_CHROMA_ADD,
         {&CDlgSdcmManager::OnBnClickedChromaAdd, &CDlgSdcmManager::OnBnClickedChromaEdit,
          &CDlgSdcmManager::OnBnClickedChromaDelete, &CDlgSdcmManager::OnBnClickedChromaSelectAll,
          &CDlgSdcmManager::OnBnClickedChromaInvertSelect, &CDlgSdcmManager::OnBnClickedChromaOpen,
          &CDlgSdcmManager::OnBnClickedChromaSave},
         &CDlgSdcmManager::OnNMClickChromaList},
    };
    int row = 0;
    for (const Group& g : groups) {
        auto* box = new QGroupBox(this);
        AddControl(box, g.groupId);
        auto* grid = new QGridLayout(box);
        *g.list = new CXListCtrl(box);
        AddControl(*g.list, g.listId);
        // The click handler is copied into the lambda because the table is local to the
        // constructor and is gone by the time a cell is clicked.
        QObject::connect(*g.list, &CXListCtrl::cellClicked, this, [this, click = g.click] { (this->*click)(); });
        grid->addWidget(*g.list, 0, 0, 1, 7);
        for (int b = 0; b < 7; ++b)
            grid->addWidget(AddButton(this, g.firstButton + UINT(b), [this, fn = g.handlers[b]] { (this->*fn)(); }), 1,
                            b);
        layout->addWidget(box, row++, 1);
    }
    m_sdcmNotify = std::make_unique<CheckboxNotify>([this](int r, int) { OnSdcmCheckbox(r); });
    m_chromaNotify = std::make_unique<CheckboxNotify>([this](int r, int) { OnChromaCheckbox(r); });
    m_sdcmList->SetNotify(m_sdcmNotify.get());
    m_chromaList->SetNotify(m_chromaNotify.get());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(this, IDC_OK, [this] { OnOK(); }));
    buttons->addWidget(AddButton(this, IDC_CANCEL, [this] { OnCancel(); }));
    layout->addLayout(buttons, 2, 0, 1, 2);
}

BOOL CDlgSdcmManager::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitStandardLists();
    RefillStandardLists();
    return TRUE;
}

void CDlgSdcmManager::InitStandardLists()
{
    InitList(m_sdcmList, kSdcmColumns);
    InitList(m_chromaList, kChromaColumns);
}

void CDlgSdcmManager::RefillStandardLists()
{
    // Setting a check box below may raise a notice, and the flag keeps the handlers from writing a
    // half-filled list back to the records.
    m_refilling = 1;
    m_sdcmList->DeleteAllItems();
    m_chromaList->DeleteAllItems();
    if (m_pSdcmInfo)
        for (std::size_t i = 0; i < m_pSdcmInfo->m_ellipses.size(); ++i) {
            // The row must be inserted before it is refreshed, since RefreshSdcmRow ignores an
            // index beyond the rows present. Numbers shown start at 1, indices at 0.
            m_sdcmList->InsertItem(int(i), Number(int(i) + 1));
            RefreshSdcmRow(m_pSdcmInfo->m_ellipses[i], int(i));
        }
    if (m_pChromaInfo)
        for (std::size_t i = 0; i < m_pChromaInfo->m_regions.size(); ++i) {
            m_chromaList->InsertItem(int(i), Number(int(i) + 1));
            RefreshChromaRow(m_pChromaInfo->m_regions[i], int(i));
        }
    m_refilling = 0;
    DrawStandardsPreview();
}

// Only asks Qt for a repaint; the drawing happens later in the paint callback, and several
// requests in a row may merge into one.
void CDlgSdcmManager::DrawStandardsPreview() { m_preview->update(); }

// Appends the row for an element already at the end of the vector: with 3 rows and 4 ellipses it
// inserts index 3, numbered 4. When the rows already cover the vector it does nothing.
void CDlgSdcmManager::AddSdcmRow()
{
    const int index = m_sdcmList->GetItemCount();
    if (index >= int(m_pSdcmInfo->m_ellipses.size()))
        return;
    m_sdcmList->InsertItem(index, Number(index + 1));
    RefreshSdcmRow(m_pSdcmInfo->m_ellipses[std::size_t(index)], index);
}

void CDlgSdcmManager::RefreshSdcmRow(const SdcmEllipse& ellipse, int index)
{
    if (index >= m_sdcmList->GetItemCount())
        return;
    m_sdcmList->SetItemText(index, 1, ellipse.m_name);
    m_sdcmList->SetItemText(index, 2, Number(ellipse.m_r1));
    m_sdcmList->SetItemText(index, 3, Number(ellipse.m_r2));
    m_sdcmList->SetCheckbox(index, 0, ellipse.m_checked ? 1 : 0);
}

// The index is checked against both the rows and the vector, so that either both lose an entry or
// neither does. The caller repaints.
void CDlgSdcmManager::DeleteSdcm(int index)
{
    if (index < 0 || index >= m_sdcmList->GetItemCount() || index >= int(m_pSdcmInfo->m_ellipses.size()))
        return;
    m_pSdcmInfo->m_ellipses.erase(m_pSdcmInfo->m_ellipses.begin() + index);
    m_sdcmList->DeleteItem(index);
}

void CDlgSdcmManager::AddChromaRow()
{
    const int index = m_chromaList->GetItemCount();
    if (index >= int(m_pChromaInfo->m_regions.size()))
        return;
    m_chromaList->InsertItem(index, Number(index + 1));
    RefreshChromaRow(m_pChromaInfo->m_regions[std::size_t(index)], index);
}

void CDlgSdcmManager::RefreshChromaRow(const ChromaRegion& region, int index)
{
    if (index >= m_chromaList->GetItemCount())
        return;
    m_chromaList->SetItemText(index, 1, region.m_name);
    m_chromaList->SetItemText(index, 2, Number(CornerCount(region)));
    m_chromaList->SetCheckbox(index, 0, region.m_checked ? 1 : 0);
}

// Unlike DeleteSdcm this one repaints by itself, so its button handler need not.
void CDlgSdcmManager::DeleteChroma(int index)
{
    if (index < 0 || index >= m_chromaList->GetItemCount() || index >= int(m_pChromaInfo->m_regions.size()))
        return;
    m_pChromaInfo->m_regions.erase(m_pChromaInfo->m_regions.begin() + index);
    m_chromaList->DeleteItem(index);
    DrawStandardsPreview();
}

bool CDlgSdcmManager::RunSdcmEditor(SdcmEllipse& ellipse)
{
    CDlgSDCMEdit editor(this);
    editor.m_ellipse = ellipse;
    // Anything but OK leaves the caller's ellipse untouched, as the editor worked on its own copy.
    if (editor.DoModal() != IDOK)
        return false;
    ellipse = editor.m_ellipse;
    return true;
}

bool CDlgSdcmManager::RunChromaEditor(ChromaRegion& region)
{
    CDlgChromaEdit editor(this);
    editor.m_region = region;
    if (editor.DoModal() != IDOK)
        return false;
    region = editor.m_region;
    return true;
}

CString CDlgSdcmManager::ChooseFile(bool save, const CString& initial, const CString& filter)
{
    const QString qtFilter = QtFilter(filter);
    const QString path = save ? ChooseSaveFileName(this, qtFilter, FileDialogKind::ColourStandards, ToQString(initial),
                                                   QStringLiteral("txt"))
                              : ChooseOpenFileName(this, qtFilter, FileDialogKind::ColourStandards, ToQString(initial));
    return FromQString(path);
}

void CDlgSdcmManager::OnBnClickedSdcmAdd()
{
    auto& ellipses = m_pSdcmInfo->m_ellipses;
    // The first standard supplies the starting values of a new one; an empty list starts from a
    // default-constructed ellipse. It is a copy, so cancelling leaves the list alone.
    SdcmEllipse copy = ellipses.empty() ? SdcmEllipse() : ellipses.front();
    if (!RunSdcmEditor(copy))
        return;
    copy.m_checked = 1;
    // AddSdcmRow reads the new element from the vector, so push_back comes first.
    ellipses.push_back(copy);
    AddSdcmRow();
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnBnClickedSdcmEdit()
{
    auto& ellipses = m_pSdcmInfo->m_ellipses;
    // With no current row (-1) the first standard is edited; in an empty list, index 0 is then
    // caught by the size check.
    const int index = std::max(0, m_sdcmList->currentRow());
    if (index >= int(ellipses.size()))
        return;
    // The copy carries m_checked, which the editor does not touch, so the tick survives editing.
    SdcmEllipse copy = ellipses[std::size_t(index)];
    if (!RunSdcmEditor(copy))
        return;
    ellipses[std::size_t(index)] = copy;
    RefreshSdcmRow(copy, index);
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnBnClickedSdcmDelete()
{
    // No current row means nothing is deleted, whereas Edit would fall back to row 0.
    const int index = m_sdcmList->currentRow();
    if (index < 0)
        return;
    DeleteSdcm(index);
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnBnClickedSdcmSelectAll()
{
    // The flag silences the notices of the boxes set here; the loop writes the records itself and
    // one repaint follows for the whole list.
    m_refilling = 1;
    auto& ellipses = m_pSdcmInfo->m_ellipses;
    for (std::size_t i = 0; i < ellipses.size(); ++i) {
        m_sdcmList->SetCheckbox(int(i), 0, 1);
        ellipses[i].m_checked = 1;
    }
    DrawStandardsPreview();
    m_refilling = 0;
}

void CDlgSdcmManager::OnBnClickedSdcmInvertSelect()
{
    m_refilling = 1;
    auto& ellipses = m_pSdcmInfo->m_ellipses;
    for (std::size_t i = 0; i < ellipses.size(); ++i) {
        // The new state comes from the record and is then copied to the box, so the two agree
        // afterwards even if they differed.
        ellipses[i].m_checked = ellipses[i].m_checked ? 0 : 1;
        m_sdcmList->SetCheckbox(int(i), 0, ellipses[i].m_checked);
    }
    DrawStandardsPreview();
    m_refilling = 0;
}

void CDlgSdcmManager::OnBnClickedSdcmOpen()
{
    const CString path = ChooseFile(false, m_sdcmPath, kSdcmFilter);
    if (path.IsEmpty())
        return;
    // Remembered before the file is read, so a failed import still leaves the next box starting at
    // this file.
    m_sdcmPath = path;
    ImportSdcmFile(path);
}

void CDlgSdcmManager::OnBnClickedSdcmSave()
{
    const CString path = ChooseFile(true, m_sdcmPath, kSdcmFilter);
    if (path.IsEmpty())
        return;
    m_sdcmPath = path;
    ExportSdcmFile(path);
}

void CDlgSdcmManager::OnBnClickedChromaAdd()
{
    auto& regions = m_pChromaInfo->m_regions;
    // As with ellipses, the first region is the template and only an accepted copy is stored,
    // ticked.
    ChromaRegion copy = regions.empty() ? ChromaRegion() : regions.front();
    if (!RunChromaEditor(copy))
        return;
    copy.m_checked = 1;
    regions.push_back(copy);
    AddChromaRow();
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnBnClickedChromaEdit()
{
    auto& regions = m_pChromaInfo->m_regions;
    const int index = std::max(0, m_chromaList->currentRow());
    if (index >= int(regions.size()))
        return;
    ChromaRegion copy = regions[std::size_t(index)];
    if (!RunChromaEditor(copy))
        return;
    regions[std::size_t(index)] = copy;
    RefreshChromaRow(copy, index);
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnBnClickedChromaDelete()
{
    const int index = m_chromaList->currentRow();
    if (index < 0)
        return;
    DeleteChroma(index);
}

void CDlgSdcmManager::OnBnClickedChromaSelectAll()
{
    m_refilling = 1;
    auto& regions = m_pChromaInfo->m_regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        m_chromaList->SetCheckbox(int(i), 0, 1);
        regions[i].m_checked = 1;
    }
    DrawStandardsPreview();
    m_refilling = 0;
}

void CDlgSdcmManager::OnBnClickedChromaInvertSelect()
{
    m_refilling = 1;
    auto& regions = m_pChromaInfo->m_regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        regions[i].m_checked = regions[i].m_checked ? 0 : 1;
        m_chromaList->SetCheckbox(int(i), 0, regions[i].m_checked);
    }
    DrawStandardsPreview();
    m_refilling = 0;
}

void CDlgSdcmManager::OnBnClickedChromaOpen()
{
    const CString path = ChooseFile(false, m_chromaPath, kChromaFilter);
    if (path.IsEmpty())
        return;
    m_chromaPath = path;
    ImportChromaFile(path);
}

void CDlgSdcmManager::OnBnClickedChromaSave()
{
    const CString path = ChooseFile(true, m_chromaPath, kChromaFilter);
    if (path.IsEmpty())
        return;
    m_chromaPath = path;
    ExportChromaFile(path);
}

void CDlgSdcmManager::OnNMClickSdcmList()
{
    // The row becomes the selection handed to the preview; it is kept as an index, so it names a
    // position and not a particular standard.
    m_selSdcm = m_sdcmList->currentRow();
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnNMClickChromaList()
{
    m_selChroma = m_chromaList->currentRow();
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnSdcmCheckbox(int row)
{
    auto& ellipses = m_pSdcmInfo->m_ellipses;
    if (m_refilling || row < 0 || row >= int(ellipses.size()))
        return;
    // Only a state of exactly 1 counts as ticked; any other result is stored as 0.
    ellipses[std::size_t(row)].m_checked = m_sdcmList->GetCheckbox(row, 0) == 1 ? 1 : 0;
    DrawStandardsPreview();
}

void CDlgSdcmManager::OnChromaCheckbox(int row)
{
    auto& regions = m_pChromaInfo->m_regions;
    if (m_refilling || row < 0 || row >= int(regions.size()))
        return;
    regions[std::size_t(row)].m_checked = m_chromaList->GetCheckbox(row, 0) == 1 ? 1 : 0;
    DrawStandardsPreview();
}

void CDlgSdcmManager::ImportSdcmFile(const CString& path)
{
    if (!m_pSdcmInfo->LoadSdcmText(path))
        ToolMessage(u"The SDCM file could not be read; the list is unchanged.", u"无法读取色容差文件，列表未改变。");
    // Refilling is needed after a successful load, which changes the vector behind the rows; after
    // a failure it rebuilds the same rows.
    RefillStandardLists();
}

void CDlgSdcmManager::ImportChromaFile(const CString& path)
{
    if (!m_pChromaInfo->LoadChromaText(path))
        ToolMessage(u"The chroma file could not be read; the list is unchanged.",
                    u"无法读取色品区域文件，列表未改变。");
    RefillStandardLists();
}

void CDlgSdcmManager::ExportSdcmFile(const CString& path)
{
    if (!SaveSdcmText(path, m_pSdcmInfo->m_ellipses))
        ToolMessage(u"The SDCM file could not be saved: the file cannot be written, or a standard holds a name or "
                    u"number the file cannot keep.",
                    u"无法保存色容差文件：文件无法写入，或某个标准的名称或数值无法保存。");
}

void CDlgSdcmManager::ExportChromaFile(const CString& path)
{
    // The whole list is passed on, unticked regions included.
    if (!SaveChromaText(m_pChromaInfo->m_regions, path))
        ToolMessage(u"The chroma file could not be saved: the file cannot be written, or a region holds a name or "
                    u"number the file cannot keep.",
                    u"无法保存色品区域文件：文件无法写入，或某个区域的名称或数值无法保存。");
}
