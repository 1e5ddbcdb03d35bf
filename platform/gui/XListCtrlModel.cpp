/*
 * Keeps each row as a short list of the cells that hold something of their own and answers a view
 * role by role from it. A lookup that finds no cell means the defaults: no box, palette colours,
 * text from the source. Changes to the number of rows or columns run between Qt's begin and end
 * calls, which keep views and persistent indexes in step; changes of content are only signalled.
 * Apart from FindCell, the methods taking a position index straight into the vectors, so callers
 * pass valid ones.
 */
#include "XListCtrlModel.h"

#include "QtText.h"

int XListCtrlModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int XListCtrlModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant XListCtrlModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Null is the ordinary case here, so the box and colour branches test it before they look
    // inside.
    const Cell* cell = FindCell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[std::size_t(index.column())].alignment);
    case Qt::CheckStateRole:
        // The box value -1 gives an empty QVariant, and an item without a check state is drawn
        // with no indicator at all; 0 would draw an unchecked one.
        return cell && cell->box >= 0 ? QVariant(cell->box ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::ForegroundRole:
        return cell && cell->textColor != kXListDefaultColor ? QVariant(ToQColor(cell->textColor)) : QVariant();
    case Qt::BackgroundRole:
        return cell && cell->backColor != kXListDefaultColor ? QVariant(ToQColor(cell->backColor)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant XListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QVariant();
    const Column& column = m_columns[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.heading;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    case Qt::DecorationRole:
        return column.icon.isNull() ? QVariant() : QVariant(column.icon);
    default:
        return QVariant();
    }
}

Qt::ItemFlags XListCtrlModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void XListCtrlModel::InsertColumn(int column, const QString& heading, Qt::Alignment alignment)
{
    beginInsertColumns(QModelIndex(), column, column);
    m_columns.insert(m_columns.begin() + column, Column{heading, alignment, QIcon()});
    // Cells carry their column number, so those at or right of the new column must move along:
    // inserting at 1 turns cells 0, 1, 3 into 0, 2, 4.
    for (std::vector<Cell>& row : m_rows)
        for (Cell& cell : row)
            if (cell.column >= column)
                ++cell.column;
    endInsertColumns();
}

void XListCtrlModel::RemoveColumn(int column)
{
    beginRemoveColumns(QModelIndex(), column, column);
    m_columns.erase(m_columns.begin() + column);
    for (std::vector<Cell>& row : m_rows) {
        // Erasing comes before renumbering; the other way round, the right-hand neighbour would
        // take the removed number and be erased too. Removing 1 from cells 0, 1, 2 leaves 0, 2 and
        // then 0, 1.
        std::erase_if(row, [column](const Cell& cell) { return cell.column == column; });
        for (Cell& cell : row)
            if (cell.column > column)
                --cell.column;
    }
    endRemoveColumns();
}

void XListCtrlModel::SetHeading(int column, const QString& heading)
{
    m_columns[std::size_t(column)].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void XListCtrlModel::SetAlignment(int column, Qt::Alignment alignment)
{
    m_columns[std::size_t(column)].alignment = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // Without rows there is no last cell to name, and the header signal is enough.
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column), {Qt::TextAlignmentRole});
}

void XListCtrlModel::SetHeaderIcon(int column, const QIcon& icon)
{
    m_columns[std::size_t(column)].icon = icon;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void XListCtrlModel::InsertRows(int row, int count)
{
    // Qt takes the last row inclusively, so count must be at least 1. Two rows at 5 are announced
    // as 5 to 6.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_rows.insert(m_rows.begin() + row, std::size_t(count), std::vector<Cell>());
    endInsertRows();
}

void XListCtrlModel::RemoveRows(int row, int count)
{
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
}

void XListCtrlModel::RemoveRowRuns(const std::vector<std::pair<int, int>>& runs)
{
    if (runs.size() < 2) {
        for (const auto& [row, count] : runs)
            RemoveRows(row, count);
        return;
    }
    // Runs (2, 1) and (5, 2) give from 2 and to 7: rows 3 and 4 are kept, 2 to 6 are removed, and
    // the kept two return as rows 2 and 3.
    const int from = runs.front().first;
    const int to = runs.back().first + runs.back().second;
    std::vector<std::vector<Cell>> kept;
    auto run = runs.begin();
    for (int row = from; row < to; ++row) {
        // The run cannot step past the last one, because the loop stops where that one ends.
        if (row >= run->first + run->second)
            ++run;
        // Copied, not moved: until the removal is announced, views may still read these rows.
        if (row < run->first)
            kept.push_back(m_rows[std::size_t(row)]);
    }
    beginRemoveRows(QModelIndex(), from, to - 1);
    m_rows.erase(m_rows.begin() + from, m_rows.begin() + to);
    endRemoveRows();
    // When the runs touch, nothing lies between them, and an insertion of no rows must not be
    // announced.
    if (kept.empty())
        return;
    // To a view these are new rows, so a selection they had before is gone.
    beginInsertRows(QModelIndex(), from, from + int(kept.size()) - 1);
    m_rows.insert(m_rows.begin() + from, std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    endInsertRows();
}

void XListCtrlModel::RemoveAllRows()
{
    // Not a model reset: that would also drop the header's column order and widths.
    if (m_rows.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    // The swap also gives back the row vector's memory, which clear() would keep.
    std::vector<std::vector<Cell>>().swap(m_rows);
    endRemoveRows();
}

const XListCtrlModel::Cell* XListCtrlModel::FindCell(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    // Cells stand in the order they were created, not by column, so the whole row may have to be
    // searched.
    for (const Cell& cell : m_rows[std::size_t(row)])
        if (cell.column == column)
            return &cell;
    return nullptr;
}

XListCtrlModel::Cell& XListCtrlModel::EnsureCell(int row, int column)
{
    std::vector<Cell>& cells = m_rows[std::size_t(row)];
    for (Cell& cell : cells)
        if (cell.column == column)
            return cell;
    // The reference returned holds only until the row gains or loses a cell, as either can move
    // the others in memory.
    Cell& cell = cells.emplace_back();
    cell.column = column;
    return cell;
}

void XListCtrlModel::CellChanged(int row, int column, const QList<int>& roles)
{
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, roles);
}

void XListCtrlModel::RowsChanged(int firstRow, int lastRow)
{
    // A reversed range or a table without columns signals nothing, since no valid corner index
    // could be made.
    if (firstRow <= lastRow && !m_columns.empty())
        emit dataChanged(index(firstRow, 0), index(lastRow, int(m_columns.size()) - 1), {Qt::DisplayRole});
}

QString XListCtrlModel::Text(int row, int column) const
{
    // The flag decides, not the length of the text: a cell given an empty text shows empty and
    // hides the source's.
    if (const Cell* cell = FindCell(row, column); cell && cell->hasText)
        return cell->text;
    return m_source ? ToQString(m_source->CellText(row, column)) : QString();
}
