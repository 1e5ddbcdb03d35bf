#pragma once
// Report-style list with check boxes in cells and in column headers, per-cell
// modified flags, texts and colours, combo-box cells and a movable column order.
// Box rules: a click on a cell box toggles it, marks the cell modified, tells
// the owner, then sets the column's header box to checked when every row is
// checked, else unchecked. A click on a header box toggles it and sets every box
// of the column to the new state (cells marked modified) before the owner hears
// of the click. Setting a box from code tells nobody but updates the header box.
// The list is a view over its model: a cell without a text of its own shows the
// text of the cell source, so rows can be added by the thousand without a copy
// of their texts, and only the rows that change are drawn again.
#include <vector>

#include <QTableView>

#include "ColorRef.h"
#include "XListCellSource.h"
#include "XListCtrlModel.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

// Column formats.
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

// Extended styles.
inline constexpr DWORD LVS_EX_GRIDLINES = 0x1;
inline constexpr DWORD LVS_EX_TRACKSELECT = 0x8;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x10;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
inline constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x10000;

// What the list reports to its owner; all on the UI thread.
class XListCtrlNotify {
public:
    virtual ~XListCtrlNotify() = default;
    // A cell box was clicked (after the toggle, before the header box follows).
    virtual void OnCheckboxClicked(int /*row*/, int /*column*/) {}
    // A combo cell's choice was made (after the cell text was written).
    virtual void OnComboSelection(int /*row*/, int /*column*/) {}
    // A header was clicked (after its box, if any, was handled).
    virtual void OnColumnClick(int /*column*/) {}
    // A double click; row -1 when it hit no row.
    virtual void OnItemDoubleClick(int /*row*/, int /*column*/) {}
    // A header was dropped at a new display position; false puts it back.
    virtual bool OnHeaderEndDrag(int /*column*/, int /*newPosition*/) { return true; }
};

class CXListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CXListCtrl(QWidget* parent = nullptr);

    void SetNotify(XListCtrlNotify* notify) { m_notify = notify; }
    // Texts of the cells that were given none; null for none.
    void SetCellSource(const XListCellSource* source) { m_model->SetCellSource(source); }

    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const { return m_extendedStyle; }
    // Off: no repainting until switched on again.
    void SetRedraw(BOOL redraw);

    // Columns. InsertColumn returns the new column's index, or -1.
    int InsertColumn(int column, const CString& heading, int format = LVCFMT_LEFT, int width = 80);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const { return m_model->columnCount(); }
    BOOL SetColumnHeading(int column, const CString& heading);
    CString GetColumnHeading(int column) const;
    BOOL SetColumnFormat(int column, int format);
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    // The width the header needs to show its text and box whole.
    int GetHeaderWidth(int column) const;
    // Logical column shown at each display position.
    BOOL SetColumnOrderArray(const std::vector<int>& order);
    std::vector<int> GetColumnOrderArray() const;

    // Header boxes: 0 no box, 1 unchecked, 2 checked.
    void SetHeaderCheckedState(int column, int state);
    int GetHeaderCheckedState(int column) const;

    // Rows. InsertItem returns the new row's index, or -1.
    int InsertItem(int row, const CString& text, COLORREF textColor = kXListDefaultColor,
                   COLORREF backColor = kXListDefaultColor);
    // Inserts `count` rows without texts of their own in one step; the index of the first, or -1.
    int InsertItems(int row, int count);
    int GetItemCount() const { return m_model->rowCount(); }
    BOOL DeleteItem(int row);
    // Deletes `count` rows from `row` on in one step.
    BOOL DeleteItems(int row, int count);
    // Deletes the runs of rows (first row, count; ascending, not overlapping,
    // inside the list) at once; the rows kept between them keep their cells.
    BOOL DeleteItemRuns(const std::vector<std::pair<int, int>>& runs);
    BOOL DeleteAllItems();
    BOOL SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    BOOL SetItemColors(int row, int column, COLORREF textColor, COLORREF backColor);
    COLORREF GetItemTextColor(int row, int column) const;
    COLORREF GetItemBackColor(int row, int column) const;
    // Selects and focuses one row (any other selection is dropped).
    void SelectItem(int row);
    // Scrolls the row into view once the events are next processed; requests
    // made before then scroll once, to the last row asked for (placing a row
    // lays out every row, which must not happen for each of many new rows).
    // A list at its end asked for its new last row before the new rows are
    // placed goes straight to the new end when they are.
    void EnsureVisible(int row);
    void UpdateSubItem(int row, int column);
    // Draws the rows again whose texts from the cell source changed.
    void UpdateItems(int firstRow, int lastRow);
    // The row of the current cell, -1 when none; and making a cell current.
    int currentRow() const;
    void setCurrentCell(int row, int column);

    // Cell boxes: -1 no box, 0 unchecked, 1 checked.
    BOOL SetCheckbox(int row, int column, int state);
    // The same box state for `count` rows from `firstRow` on, in one step.
    BOOL SetCheckboxes(int firstRow, int count, int column, int state);
    int GetCheckbox(int row, int column) const;
    BOOL GetModified(int row, int column) const;
    void SetModified(int row, int column, BOOL modified);
    // Set by any change of a box or a combo cell.
    BOOL GetListModified() const { return m_listModified; }
    void SetListModified(BOOL modified) { m_listModified = modified; }

    // Combo cells: the choices, drop-down height in lines, initial choice, sorted or not.
    BOOL SetComboBox(int row, int column, const std::vector<CString>& choices, int dropDownLines, int initialIndex,
                     BOOL sort);
    // The chosen index of a combo cell, -1 when none or no combo.
    int GetComboSelection(int row, int column) const;

    // The operator's actions; the mouse handlers come here, and tests may too.
    void ClickCheckbox(int row, int column);
    void ClickHeader(int column);
    void DoubleClick(int row, int column);
    // Drags a header to a display position; false when the owner refused.
    bool DragHeader(int column, int newPosition);
    void ChooseComboItem(int row, int column, int index);

signals:
    // A cell was clicked (after a box in it was handled).
    void cellClicked(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // After rows were only appended, draws the new rows rather than the whole list.
    void doItemsLayout() override;

private:
    // The vertical range after rows were appended to a list that scrolls already.
    void GrowRowRange();
    bool IsCell(int row, int column) const;
    // Sets a cell's box and keeps its column's count of checked boxes.
    void WriteBox(XListCtrlModel::Cell& cell, int state);
    void SyncHeaderBox(int column);
    void ShowHeaderBox(int column);
    void OnSectionMoved(int column, int oldPosition, int newPosition);

    XListCtrlModel* m_model;
    XListCtrlNotify* m_notify = nullptr;
    DWORD m_extendedStyle = 0;
    std::vector<int> m_headerStates;
    // Checked cell boxes per column, so the header box follows a change without a scan.
    std::vector<int> m_checkedRows;
    BOOL m_listModified = FALSE;
    bool m_movingBack = false;
    int m_rowToShow = -1;
    // The first row appended since the last layout, while rows were only
    // appended; -1 when none, or when the list changed otherwise as well.
    int m_appendedFrom = -1;
    bool m_otherChange = false;
};
