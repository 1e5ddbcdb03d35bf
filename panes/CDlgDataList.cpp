#include "CDlgDataList.h"

#include <algorithm>

#include "platform/CsvLine.h"
#include "platform/Language.h"
#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "platform/Utf16LeFile.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/UiThread.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

namespace {

constexpr int kColumnWidth = 80;
// Double buffering, full-row select, header drag-and-drop, hover select, grid lines.
constexpr DWORD kListStyle =
    LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_TRACKSELECT | LVS_EX_GRIDLINES;
const CString kOrderSection = u"DATANAME";

CString ConfigPath()
{
    CString path;
    path.Format(u"%skolm.cfg", GetProgramFolder());
    return path;
}

CString OrderKey(int k)
{
    CString key;
    key.Format(u"Index%d", k);
    return key;
}

CString Number(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

}  // namespace

CDlgDataList::CDlgDataList(QWidget* parent) : CScrollDialog(IDD_DATA_LIST, parent)
{
    resize(DialogUnitsToPixels(380, 239));
    m_list = new CXListCtrl(this);
    SetControlId(m_list, IDC_DATA_LIST);
    const QSize origin = DialogUnitsToPixels(7, 7);
    const QSize size = DialogUnitsToPixels(366, 225);
    m_list->setGeometry(origin.width(), origin.height(), size.width(), size.height());
    m_list->SetNotify(this);
}

CDlgDataList::~CDlgDataList()
{
    if (m_initialised)
        SaveColumnOrder();
}

BOOL CDlgDataList::OnInitDialog()
{
    CScrollDialog::OnInitDialog();
    m_initialised = true;
    InitList();
    return TRUE;
}

void CDlgDataList::OnSize(UINT type, int cx, int cy)
{
    CScrollDialog::OnSize(type, cx, cy);
    if (m_list)
        m_list->setGeometry(ClientRect().adjusted(5, 5, -5, -5));
}

bool CDlgDataList::BarcodeMode() const { return m_pSysSetting && m_pSysSetting->m_isBarcode != 0; }

void CDlgDataList::BuildColumnNames()
{
    if (m_pSpectData)
        BuildColumnNamesFor(*m_pSpectData);
}

void CDlgDataList::BuildColumnNamesFor(const CSpectDataInfo& record)
{
    BuildParameterTable(m_rowFormats, m_columnNames, record.TypeCode, g_english ? 1 : 0, m_sectionTitles, m_statusRows,
                        m_markRows, m_electricalRows, 0, &record);
    if (BarcodeMode())
        m_columnNames.insert(m_columnNames.begin(), CString(u"Barcode"));
    m_columnNames.insert(m_columnNames.begin(), CString(u"No"));
    m_columnNames.push_back(CString(u"ID"));
}

void CDlgDataList::InitList()
{
    RunOnUiThread([this] {
        m_list->SetExtendedStyle(kListStyle);
        m_list->SetRedraw(FALSE);
        m_list->DeleteAllItems();
        while (m_list->GetColumnCount() > 0)
            m_list->DeleteColumn(0);
        BuildColumnNames();
        const int n = int(m_columnNames.size());
        for (int c = 0; c < n; ++c)
            m_list->InsertColumn(c, m_columnNames[std::size_t(c)], LVCFMT_CENTER, c == n - 1 ? 0 : kColumnWidth);
        for (int c = 0; c < n; ++c)
            m_list->SetHeaderCheckedState(c, c == 0 ? 1 : 0);
        LoadColumnOrder();
        m_list->SetRedraw(TRUE);
    });
}

void CDlgDataList::LoadColumnOrder()
{
    const int n = m_list->GetColumnCount();
    std::vector<int> order;
    for (int k = 1; k <= n; ++k)
        order.push_back(GetPrivateProfileIntW(kOrderSection, OrderKey(k), k - 1, ConfigPath()));
    // An order stored for another column set falls back to the natural one.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool usable = n == 0 || order[0] == 0;
    for (int i = 0; i < n && usable; ++i)
        usable = sorted[std::size_t(i)] == i;
    if (!usable)
        for (int i = 0; i < n; ++i)
            order[std::size_t(i)] = i;
    m_list->SetColumnOrderArray(order);
}

void CDlgDataList::SaveColumnOrder()
{
    const std::vector<int> order = m_list->GetColumnOrderArray();
    for (std::size_t k = 0; k < order.size(); ++k)
        WritePrivateProfileStringW(kOrderSection, OrderKey(int(k) + 1), Number(order[k]), ConfigPath());
}

void CDlgDataList::AppendTestRow()
{
    RunOnUiThread([this] {
        if (!m_pSpectData || !m_pSpectData->HasData)
            return;
        FormatRecordCells(m_cells, m_pSpectData->TypeCode, *m_pSpectData, m_rowFormats);
        m_list->SetRedraw(FALSE);
        const int r = m_list->InsertItem(m_list->GetItemCount(), Number(m_list->GetItemCount() + 1));
        if (r < 0) {
            m_list->SetRedraw(TRUE);
            return;
        }
        int c = 1;
        if (BarcodeMode() && !m_cells.empty()) {
            m_list->SetItemText(r, 1, m_cells[0]);
            c = 2;
        }
        for (std::size_t i = 1; i < m_cells.size(); ++i)
            m_list->SetItemText(r, c++, m_cells[i]);
        ++m_idCounter;
        m_list->SetItemText(r, c, Number(m_idCounter));
        m_list->SelectItem(r);
        m_list->SetCheckbox(r, 0, 1);
        m_list->SetRedraw(TRUE);
        m_list->EnsureVisible(r);
    });
}

void CDlgDataList::DeleteCheckedRows()
{
    RunOnUiThread([this] {
        for (int r = m_list->GetItemCount() - 1; r >= 0; --r)
            if (m_list->GetCheckbox(r, 0) == 1)
                m_list->DeleteItem(r);
        for (int j = 0; j < m_list->GetItemCount(); ++j) {
            m_list->SetItemText(j, 0, Number(j + 1));
            m_list->UpdateSubItem(j, 0);
        }
    });
}

int CDlgDataList::ExportDataListCsv(const CString& path)
{
    int result = 0;
    RunOnUiThread([this, &path, &result] {
        // Fields in logical column order, the hidden ID last.
        std::u16string text;
        const std::size_t n = m_columnNames.size();
        if (n > 0) {
            AppendCsvLine(text, m_columnNames);
            for (int r = 0; r < m_list->GetItemCount(); ++r) {
                if (m_list->GetCheckbox(r, 0) == 0)
                    continue;
                std::vector<CString> fields;
                for (std::size_t c = 0; c < n; ++c)
                    fields.push_back(m_list->GetItemText(r, int(c)));
                AppendCsvLine(text, fields);
            }
        }
        result = WriteUtf16LeFile(path, text) ? 1 : 0;
    });
    return result;
}

void CDlgDataList::RetitleColumns(CSpectDataInfo record)
{
    RunOnUiThread([this, &record] {
        BuildColumnNamesFor(record);
        for (int c = 0; c < int(m_columnNames.size()); ++c) {
            m_list->SetColumnHeading(c, m_columnNames[std::size_t(c)]);
            m_list->SetColumnFormat(c, LVCFMT_CENTER);
        }
    });
}

void CDlgDataList::OnCheckboxClicked(int row, int column)
{
    if (column != 0 || !m_list->GetModified(row, 0) || !m_listener)
        return;
    m_listener->OnCheckRecord(row, m_list->GetCheckbox(row, 0) == 1 ? 1 : 0);
}

void CDlgDataList::OnColumnClick(int column)
{
    if (column != 0 || !m_listener)
        return;
    const int checked = m_list->GetHeaderCheckedState(0) == 2 ? 1 : 0;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_listener->OnCheckRecord(row, checked);
}

void CDlgDataList::OnItemDoubleClick(int row, int /*column*/)
{
    if (m_listener)
        m_listener->OnSelectRecord(row + 1);
}

bool CDlgDataList::OnHeaderEndDrag(int column, int newPosition) { return column != 0 && newPosition != 0; }
