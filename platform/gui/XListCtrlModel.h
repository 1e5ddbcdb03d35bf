#pragma once
// The rows and columns behind the check-box list. A column keeps its heading,
// alignment and header image; a row keeps only the cells that hold something of
// their own (a text, colours, a box, a modified flag), so a row whose texts
// come from the cell source costs a few bytes.
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QIcon>

#include "ColorRef.h"
#include "XListCellSource.h"

// Text or background colour that follows the list's palette.
inline constexpr COLORREF kXListDefaultColor = 0xFFFFFFFF;

class XListCtrlModel : public QAbstractTableModel {
public:
    struct Cell {
        int column = 0;
        bool hasText = false;
        bool modified = false;
        signed char box = -1;  // -1 no box, 0 unchecked, 1 checked
        COLORREF textColor = kXListDefaultColor;
        COLORREF backColor = kXListDefaultColor;
        QString text;
    };

    explicit XListCtrlModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetCellSource(const XListCellSource* source) { m_source = source; }

    void InsertColumn(int column, const QString& heading, Qt::Alignment alignment);
    void RemoveColumn(int column);
    void SetHeading(int column, const QString& heading);
    QString Heading(int column) const { return m_columns[std::size_t(column)].heading; }
    // The alignment of the header and of every cell of the column.
    void SetAlignment(int column, Qt::Alignment alignment);
    void SetHeaderIcon(int column, const QIcon& icon);

    void InsertRows(int row, int count);
    void RemoveRows(int row, int count);
    // Removes the runs of rows (first row, count; ascending, not overlapping)
    // in two changes whatever their number: the rows from the first run to
    // the end of the last go, and those kept among them come back. A change
    // per run would cost the views a pass each.
    void RemoveRowRuns(const std::vector<std::pair<int, int>>& runs);
    void RemoveAllRows();

    const Cell* FindCell(int row, int column) const;
    // The cell's own data, created empty when it has none yet; after a change
    // the caller reports it with CellChanged, naming the roles that changed
    // when it knows them (none: any may have).
    Cell& EnsureCell(int row, int column);
    void CellChanged(int row, int column, const QList<int>& roles = {});
    // A cell's check box changed: the header keeps its size (any other
    // change makes the list measure its header again).
    void BoxChanged(int row, int column) { CellChanged(row, column, {Qt::CheckStateRole}); }
    // Rows whose texts from the source changed.
    void RowsChanged(int firstRow, int lastRow);
    QString Text(int row, int column) const;

private:
    struct Column {
        QString heading;
        Qt::Alignment alignment;
        QIcon icon;
    };

    std::vector<Column> m_columns;
    std::vector<std::vector<Cell>> m_rows;
    const XListCellSource* m_source = nullptr;
};
