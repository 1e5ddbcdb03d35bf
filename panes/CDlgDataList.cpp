#include "CDlgDataList.h"

#include <algorithm>

#include "platform/CsvLine.h"
#include "platform/Language.h"
#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "platform/Utf16LeFile.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtText.h"
#include "platform/gui/UiThread.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

namespace {

constexpr int kColumnWidth = 80;
// The number of a row whose test is not stored yet.
constexpr COLORREF kPendingColor = RGB(200, 0, 0);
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
    m_list->SetCellSource(this);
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

void CDlgDataList::SetRecordList(const std::vector<CSpectDataInfo>* records, DocumentLock lock)
{
    m_rows.SetRecords(records, std::move(lock));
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
        // Only the columns are made anew: the rows are the document's records
        // and change with its notices alone. Column 0 stays, with the rows' boxes.
        while (m_list->GetColumnCount() > 1)
            m_list->DeleteColumn(m_list->GetColumnCount() - 1);
        BuildColumnNames();
        m_columnsKind = m_pSpectData && m_pSpectData->HasData ? TestKind::Of(*m_pSpectData) : TestKind();
        m_rows.Reset(m_rowFormats, BarcodeMode());
        const int n = int(m_columnNames.size());
        for (int c = 0; c < n; ++c) {
            const int width = c == n - 1 ? 0 : kColumnWidth;
            if (c < m_list->GetColumnCount()) {
                m_list->SetColumnHeading(c, m_columnNames[std::size_t(c)]);
                m_list->SetColumnWidth(c, width);
            } else {
                m_list->InsertColumn(c, m_columnNames[std::size_t(c)], LVCFMT_CENTER, width);
            }
        }
        for (int c = 0; c < n; ++c)
            m_list->SetHeaderCheckedState(c, c == 0 ? 1 : 0);
        for (int c = 0; c < n - 1; ++c)
            FitColumnToHeader(c);
        LoadColumnOrder();
        // The rows' cells follow the new columns.
        if (m_list->GetItemCount() > 0)
            m_list->UpdateItems(0, m_list->GetItemCount() - 1);
        m_list->SetRedraw(TRUE);
    });
}

void CDlgDataList::FitColumnToHeader(int column)
{
    const int width = m_list->GetHeaderWidth(column);
    if (width > m_list->GetColumnWidth(column))
        m_list->SetColumnWidth(column, width);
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
    // One replacement of the file for all keys, not one flush per column.
    WritePrivateProfileBatchW(ConfigPath(), [&] {
        for (std::size_t k = 0; k < order.size(); ++k)
            WritePrivateProfileStringW(kOrderSection, OrderKey(int(k) + 1), Number(order[k]), ConfigPath());
    });
}

void CDlgDataList::AppendTestRows(int count, bool pending)
{
    RunOnUiThread([this, count, pending] {
        if (count > 0)
            AppendRows(count, pending);
    });
}

void CDlgDataList::ShowRowsStored(int first, int count)
{
    RunOnUiThread([this, first, count] {
        m_rows.MarkStored(first, count);
        for (int row = first; row < first + count; ++row)
            m_list->SetItemColors(row, 0, kXListDefaultColor, kXListDefaultColor);
        m_list->UpdateItems(first, first + count - 1);
    });
}

void CDlgDataList::AppendRows(int count, bool pending)
{
    // The rows are known before the list asks for their texts.
    const int first = m_list->GetItemCount();
    for (int i = 0; i < count; ++i)
        m_rows.Append(++m_idCounter, pending);
    m_list->InsertItems(first, count);
    if (pending) {
        for (int row = first; row < first + count; ++row)
            m_list->SetItemColors(row, 0, kPendingColor, kXListDefaultColor);
        // The mark is read whole: its text, with the box and margins the header has beside its own.
        const int width = m_list->fontMetrics().horizontalAdvance(ToQString(m_rows.CellText(first + count - 1, 0))) +
                          m_list->GetHeaderWidth(0);
        if (width > m_list->GetColumnWidth(0))
            m_list->SetColumnWidth(0, width);
    }
    const int last = first + count - 1;
    // Asked before the list places the new rows, so a list at its end moves
    // straight to the new end.
    m_list->EnsureVisible(last);
    // New records are checked in the view's lists as well: no message goes to the view.
    m_list->SetCheckboxes(first, count, 0, 1);
    m_list->SelectItem(last);
}

void CDlgDataList::RemoveTestRows(const std::vector<std::pair<int, int>>& runs)
{
    RunOnUiThread([this, &runs] {
        // Runs past the end of the list are cut to it.
        std::vector<std::pair<int, int>> inside;
        for (const auto& [first, count] : runs) {
            const int row = std::clamp(first, 0, m_list->GetItemCount());
            const int rows = std::clamp(count, 0, m_list->GetItemCount() - row);
            if (rows > 0)
                inside.emplace_back(row, rows);
        }
        m_list->DeleteItemRuns(inside);
        // The last run first, so the rows of the others stay where they were.
        for (auto run = inside.rbegin(); run != inside.rend(); ++run)
            m_rows.Remove(run->first, run->second);
        // The rows left are numbered from 1 again.
        m_list->UpdateItems(0, m_list->GetItemCount() - 1);
    });
}

void CDlgDataList::ClearRows()
{
    RunOnUiThread([this] {
        m_list->DeleteAllItems();
        m_rows.Clear();
    });
}

int CDlgDataList::ExportDataListCsv(const CString& path)
{
    int result = 0;
    RunOnUiThread([this, &path, &result] {
        // Fields in logical column order, the hidden ID last.
        std::u16string text;
        const std::size_t n = m_columnNames.size();
        // A name without a column (after a retitle) gets an empty field, as the list shows nothing for it.
        const int shown = std::min(int(n), m_list->GetColumnCount());
        if (n > 0) {
            AppendCsvLine(text, m_columnNames);
            for (int r = 0; r < m_list->GetItemCount(); ++r) {
                if (m_list->GetCheckbox(r, 0) == 0)
                    continue;
                std::vector<CString> fields = m_rows.RowTexts(r, shown);
                fields.resize(n);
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
        m_rows.SetFormats(m_rowFormats);
        for (int c = 0; c < int(m_columnNames.size()); ++c) {
            m_list->SetColumnHeading(c, m_columnNames[std::size_t(c)]);
            m_list->SetColumnFormat(c, LVCFMT_CENTER);
            // Widths stay, but no header is cut; the hidden ID column stays hidden.
            if (m_list->GetColumnWidth(c) > 0)
                FitColumnToHeader(c);
        }
    });
}

CString CDlgDataList::CellText(int row, int column) const { return m_rows.CellText(row, column); }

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
