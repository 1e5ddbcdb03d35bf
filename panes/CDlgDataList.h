#pragma once
// The data-list pane: one row per test the document holds, with its number, in
// bar-code mode the bar code, the kind's values and a hidden running ID. The
// box in column 0 marks the tests the rest of the program works on; the
// operator may reorder every column but the first, and the order is kept in
// section DATANAME of "kolm.cfg". The public operations may be called from any
// thread; they run on the UI thread.
//
// Row i shows record i of the document's test list. The rows follow the
// document's changes as the view hands them on (records appended, removed,
// all gone), in order: the list formats the cells it draws from the records,
// so it holds no copy of their texts.
#include <utility>
#include <vector>

#include "CScrollDialog.h"
#include "DataListListener.h"
#include "DataListRows.h"
#include "DocumentLock.h"
#include "platform/gui/XListCtrl.h"
#include "records/SpectDataInfo.h"
#include "records/SysSettingInfo.h"
#include "records/TestKind.h"

inline constexpr UINT IDD_DATA_LIST = 157;
inline constexpr UINT IDC_DATA_LIST = 1003;

class CDlgDataList : public CScrollDialog, private XListCtrlNotify, private XListCellSource {
    Q_OBJECT
public:
    explicit CDlgDataList(QWidget* parent = nullptr);
    ~CDlgDataList() override;

    void SetListener(DataListListener* listener) { m_listener = listener; }
    // The document's test list, which the rows show, and its lock.
    void SetRecordList(const std::vector<CSpectDataInfo>* records, DocumentLock lock);

    // Rebuilds the columns for the current record and applies the stored
    // column order; the rows and their boxes stay (they follow the document).
    void InitList();
    // Whether the columns were built for a measurement of this kind
    // (instrument type and type-25 options).
    bool ColumnsFitKind(const TestKind& kind) const { return m_columnsKind == kind; }
    // Appends `count` rows at once for the records after the last row; rows
    // of `pending` tests (not stored yet) are marked so until ShowRowsStored.
    void AppendTestRows(int count, bool pending = false);
    // The tests of `count` rows from `first` on are stored now: their mark goes.
    void ShowRowsStored(int first, int count);
    // Removes the rows of the runs (first row, count; ascending, rows as they
    // were before) and renumbers the rest; IDs stay.
    void RemoveTestRows(const std::vector<std::pair<int, int>>& runs);
    // Every row goes; the columns stay.
    void ClearRows();
    // Writes the checked rows as CSV (UTF-16LE with byte-order mark, CR LF); 1 when written, else 0.
    int ExportDataListCsv(const CString& path);
    // Renames the columns for the record's measurement mode; rows stay.
    void RetitleColumns(CSpectDataInfo record);

    CXListCtrl* m_list = nullptr;
    CSpectDataInfo* m_pSpectData = nullptr;
    CSysSettingInfo* m_pSysSetting = nullptr;
    std::vector<CString> m_columnNames;
    std::vector<CString> m_rowFormats;
    std::vector<CString> m_sectionTitles;
    std::vector<CString> m_statusRows;
    std::vector<CString> m_markRows;
    std::vector<CString> m_electricalRows;
    // Rows appended since construction or since the view last reset it.
    int m_idCounter = 0;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void BuildColumnNames();
    // The column headers of a record: "No", ("Barcode",) the kind's labels, "ID".
    void BuildColumnNamesFor(const CSpectDataInfo& record);
    void LoadColumnOrder();
    void SaveColumnOrder();
    bool BarcodeMode() const;
    void AppendRows(int count, bool pending);
    // Widens the column when its header text would be cut.
    void FitColumnToHeader(int column);

    CString CellText(int row, int column) const override;

    void OnCheckboxClicked(int row, int column) override;
    void OnColumnClick(int column) override;
    void OnItemDoubleClick(int row, int column) override;
    bool OnHeaderEndDrag(int column, int newPosition) override;

    DataListListener* m_listener = nullptr;
    DataListRows m_rows;
    bool m_initialised = false;
    TestKind m_columnsKind;  // the kind the columns were built for; type -1 none
};
