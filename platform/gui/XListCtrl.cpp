/*
 * Builds a check-box list on a Qt table view. The model holds the cells, while this class keeps
 * for each column a header box state and a count of checked rows, so a header can follow its rows
 * without a scan. Setters change cells and have them redrawn; the click methods also mark cells as
 * modified and call the notifier if there is one. Inserting and deleting rows or columns leaves
 * flags that the next doItemsLayout reads, and it takes a shorter way when rows were only appended
 * at the end.
 */
#include "XListCtrl.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include "QtText.h"
#include "XListHeader.h"
#include "XListItemDelegate.h"
#include "XListScrollBar.h"

namespace {

// A format that is neither right nor center falls back to left.
Qt::Alignment AlignmentOf(int format)
{
    switch (format) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A check box as the style draws it, for header items.
QIcon BoxIcon(const QWidget* widget, bool checked)
{
    const int size = widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before the style draws a box that may
    // not cover it all.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, size, size);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(pixmap);
}

}  // namespace

CXListCtrl::CXListCtrl(QWidget* parent) : QTableView(parent), m_model(new XListCtrlModel(this))
{
    setHorizontalHeader(new XListHeader(this));
    setItemDelegate(new XListItemDelegate(this));
    setModel(m_model);
    // GrowRowRange casts the vertical bar to XListScrollBar without a check, so a bar of another
    // class must not be set here.
    setVerticalScrollBar(new XListScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new XListScrollBar(Qt::Horizontal, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { ClickHeader(column); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &CXListCtrl::OnSectionMoved);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
}

// Replaces the whole set of style bits rather than adding to it: a bit missing from the argument
// turns its feature off. The former bits are returned so that a caller can restore or extend them.
DWORD CXListCtrl::SetExtendedStyle(DWORD style)
{
    const DWORD old = m_extendedStyle;
    m_extendedStyle = style;
    setShowGrid((style & LVS_EX_GRIDLINES) != 0);
    setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
    horizontalHeader()->setSectionsMovable((style & LVS_EX_HEADERDRAGDROP) != 0);
    setMouseTracking((style & LVS_EX_TRACKSELECT) != 0);
    return old;
}

// Calls do not nest: a single TRUE resumes drawing however many FALSE calls came before it.
void CXListCtrl::SetRedraw(BOOL redraw)
{
    setUpdatesEnabled(redraw != FALSE);
    if (redraw)
        viewport()->update();
}

int CXListCtrl::InsertColumn(int column, const CString& heading, int format, int width)
{
    if (column < 0)
        return -1;
    // A position past the end appends: with 3 columns, 10 becomes 3. The position actually used is
    // returned.
    column = std::min(column, GetColumnCount());
    m_otherChange = true;
    m_model->InsertColumn(column, ToQString(heading), AlignmentOf(format));
    // Both vectors are indexed by logical column, so they must gain an entry wherever the model
    // gains a column. The new one starts with no header box and no checked rows.
    m_headerStates.insert(m_headerStates.begin() + column, 0);
    m_checkedRows.insert(m_checkedRows.begin() + column, 0);
    // The width is set only after the model has the column, because SetColumnWidth ignores a
    // column outside the current count.
    SetColumnWidth(column, width);
    return column;
}

BOOL CXListCtrl::DeleteColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_otherChange = true;
    m_model->RemoveColumn(column);
    // The entries go together with the model's column; otherwise the columns to its right would
    // read their neighbour's state and count.
    m_headerStates.erase(m_headerStates.begin() + column);
    m_checkedRows.erase(m_checkedRows.begin() + column);
    return TRUE;
}

BOOL CXListCtrl::SetColumnHeading(int column, const CString& heading)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_model->SetHeading(column, ToQString(heading));
    return TRUE;
}

CString CXListCtrl::GetColumnHeading(int column) const
{
    return column >= 0 && column < GetColumnCount() ? FromQString(m_model->Heading(column)) : CString();
}

BOOL CXListCtrl::SetColumnFormat(int column, int format)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_model->SetAlignment(column, AlignmentOf(format));
    return TRUE;
}

int CXListCtrl::GetColumnWidth(int column) const { return isColumnHidden(column) ? 0 : columnWidth(column); }

// A width of zero or less hides the column, and a positive width shows it again. GetColumnWidth
// reports a hidden column as 0 to match.
void CXListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    setColumnWidth(column, std::max(width, 0));
    setColumnHidden(column, width <= 0);
}

int CXListCtrl::GetHeaderWidth(int column) const { return horizontalHeader()->sectionSizeHint(column); }

// Entry i of the order names the logical column to show at place i, the same form
// GetColumnOrderArray returns. The order is checked in full before a section moves, so a refused
// one leaves the header as it was.
BOOL CXListCtrl::SetColumnOrderArray(const std::vector<int>& order)
{
    const int n = GetColumnCount();
    if (int(order.size()) != n)
        return FALSE;
    std::vector<int> sorted = order;
    // The sorted copy must read 0, 1, 2 and so on, which rules out duplicates and bad indexes. {2,
    // 0, 1} passes; {0, 0, 2} fails at index 1.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        if (sorted[std::size_t(i)] != i)
            return FALSE;
    // Each moveSection signals OnSectionMoved; the flag keeps these moves from being put to the
    // notifier as if the user had dragged a header.
    m_movingBack = true;
    // Places are filled from the left, so a later move never disturbs a settled one. For {2, 0, 1}
    // the first step turns 0, 1, 2 into 2, 0, 1, and the other two steps find their columns in
    // place.
    for (int position = 0; position < n; ++position)
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(order[std::size_t(position)]), position);
    m_movingBack = false;
    return TRUE;
}

std::vector<int> CXListCtrl::GetColumnOrderArray() const
{
    std::vector<int> order;
    for (int position = 0; position < GetColumnCount(); ++position)
        order.push_back(horizontalHeader()->logicalIndex(position));
    return order;
}

// State 0 means no box, 1 an empty box and 2 a checked one; other values are clamped. The boxes in
// the rows are left alone, unlike in ClickHeader.
void CXListCtrl::SetHeaderCheckedState(int column, int state)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_headerStates[std::size_t(column)] = std::clamp(state, 0, 2);
    ShowHeaderBox(column);
}

int CXListCtrl::GetHeaderCheckedState(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_headerStates[std::size_t(column)] : 0;
}

int CXListCtrl::InsertItem(int row, const CString& text, COLORREF textColor, COLORREF backColor)
{
    row = InsertItems(row, 1);
    if (row < 0)
        return -1;
    SetItemText(row, 0, text);
    SetItemColors(row, 0, textColor, backColor);
    return row;
}

int CXListCtrl::InsertItems(int row, int count)
{
    if (row < 0 || count < 1 || GetColumnCount() == 0)
        return -1;
    // The row is compared with the count before the insertion, which tells an append from an
    // insertion in the middle. m_appendedFrom keeps the first row appended since the last layout:
    // adding 5 rows and then 3 to a list of 100 leaves it at 100, so one layout covers all 8.
    row = std::min(row, GetItemCount());
    if (row == GetItemCount() && m_appendedFrom < 0)
        m_appendedFrom = row;
    else if (row < GetItemCount())
        m_otherChange = true;
    m_model->InsertRows(row, count);
    return row;
}

BOOL CXListCtrl::DeleteItem(int row) { return DeleteItems(row, 1); }

BOOL CXListCtrl::DeleteItems(int row, int count) { return DeleteItemRuns({{row, count}}); }

// Runs are pairs of first row and count, numbered as before the deletion. They must be ascending
// and must not overlap, though they may touch: {2, 3} followed by {5, 1} is accepted, followed by
// {4, 1} it is refused.
BOOL CXListCtrl::DeleteItemRuns(const std::vector<std::pair<int, int>>& runs)
{
    // The runs are all checked before the first change, so a refusal deletes nothing.
    int end = 0;
    for (const auto& [row, count] : runs) {
        if (row < end || count < 1 || row + count > GetItemCount())
            return FALSE;
        end = row + count;
    }
    // Checked boxes are taken off the counts while the rows still exist, since afterwards the same
    // numbers would name other cells or none.
    for (const auto& [row, count] : runs)
        for (int r = row; r < row + count; ++r)
            for (int column = 0; column < GetColumnCount(); ++column)
                if (GetCheckbox(r, column) == 1)
                    --m_checkedRows[std::size_t(column)];
    m_otherChange = true;
    m_model->RemoveRowRuns(runs);
    return TRUE;
}

BOOL CXListCtrl::DeleteAllItems()
{
    m_otherChange = true;
    m_model->RemoveAllRows();
    std::fill(m_checkedRows.begin(), m_checkedRows.end(), 0);
    return TRUE;
}

BOOL CXListCtrl::SetItemText(int row, int column, const CString& text)
{
    if (!IsCell(row, column))
        return FALSE;
    XListCtrlModel::Cell& cell = m_model->EnsureCell(row, column);
    cell.text = ToQString(text);
    // Set for an empty text too, which keeps a cell that was given an empty text apart from one
    // that was never given a text.
    cell.hasText = true;
    m_model->CellChanged(row, column);
    return TRUE;
}

CString CXListCtrl::GetItemText(int row, int column) const
{
    return IsCell(row, column) ? FromQString(m_model->Text(row, column)) : CString();
}

BOOL CXListCtrl::SetItemColors(int row, int column, COLORREF textColor, COLORREF backColor)
{
    if (!IsCell(row, column))
        return FALSE;
    // Default colors on a cell with nothing stored change nothing, so no cell is created just to
    // hold them.
    const XListCtrlModel::Cell* old = m_model->FindCell(row, column);
    if (!old && textColor == kXListDefaultColor && backColor == kXListDefaultColor)
        return TRUE;
    XListCtrlModel::Cell& cell = m_model->EnsureCell(row, column);
    cell.textColor = textColor;
    cell.backColor = backColor;
    m_model->CellChanged(row, column);
    return TRUE;
}

COLORREF CXListCtrl::GetItemTextColor(int row, int column) const
{
    const XListCtrlModel::Cell* cell = m_model->FindCell(row, column);
    return cell ? cell->textColor : kXListDefaultColor;
}

COLORREF CXListCtrl::GetItemBackColor(int row, int column) const
{
    const XListCtrlModel::Cell* cell = m_model->FindCell(row, column);
    return cell ? cell->backColor : kXListDefaultColor;
}

void CXListCtrl::SelectItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    // The row becomes current without scrolling to it: EnsureVisible does that when asked.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    // Whole rows are selected in one step, the old row dropped as the new one is taken.
    if (selectionBehavior() == SelectRows)
        selectionModel()->select(m_model->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        clearSelection();
    // setCurrentCell passes NoUpdate and leaves the selection alone. With full-row selection the
    // row taken above therefore stays selected; otherwise the cell becomes current with nothing
    // selected.
    setCurrentCell(row, 0);
    setAutoScroll(autoScroll);
}

// Defers the scrolling to the event loop and merges requests: calls for rows 10, 20 and 30 in one
// go start one timer, which scrolls once, to row 30. A value of -1 in m_rowToShow means that
// nothing is pending.
void CXListCtrl::EnsureVisible(int row)
{
    const bool queued = m_rowToShow >= 0;
    m_rowToShow = row;
    if (queued)
        return;
    QTimer::singleShot(0, this, [this] {
        // The rows added since the last layout are placed first, so the scroll range covers them.
        executeDelayedItemsLayout();
        // The row may have been deleted since the request, so it is checked again here.
        if (IsCell(m_rowToShow, 0))
            scrollTo(m_model->index(m_rowToShow, 0));
        // Cleared last, because the layout forced above can reach GrowRowRange, which reads it.
        m_rowToShow = -1;
    });
}

void CXListCtrl::UpdateSubItem(int row, int column)
{
    if (IsCell(row, column))
        update(m_model->index(row, column));
}

void CXListCtrl::UpdateItems(int firstRow, int lastRow)
{
    m_model->RowsChanged(std::max(firstRow, 0), std::min(lastRow, GetItemCount() - 1));
}

int CXListCtrl::currentRow() const { return currentIndex().row(); }

void CXListCtrl::setCurrentCell(int row, int column)
{
    selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
}

// State -1 means no box, 0 an empty box and 1 a checked one. The cell is not marked as modified
// and the notifier is not called; that belongs to ClickCheckbox.
BOOL CXListCtrl::SetCheckbox(int row, int column, int state)
{
    if (!IsCell(row, column))
        return FALSE;
    WriteBox(m_model->EnsureCell(row, column), std::clamp(state, -1, 1));
    m_model->BoxChanged(row, column);
    SyncHeaderBox(column);
    return TRUE;
}

BOOL CXListCtrl::SetCheckboxes(int firstRow, int count, int column, int state)
{
    // The rows are contiguous, so testing the first and the last covers those between.
    if (count < 1 || !IsCell(firstRow, column) || !IsCell(firstRow + count - 1, column))
        return FALSE;
    for (int row = firstRow; row < firstRow + count; ++row)
        WriteBox(m_model->EnsureCell(row, column), std::clamp(state, -1, 1));
    // One cell is drawn alone; a block of rows with the whole list.
    if (count == 1)
        m_model->BoxChanged(firstRow, column);
    else
        m_model->RowsChanged(firstRow, firstRow + count - 1);
    // The header is compared once, after the last row, so it does not flicker through states while
    // the block is being written.
    SyncHeaderBox(column);
    return TRUE;
}

// A cell with nothing stored counts as having no box and gives -1.
int CXListCtrl::GetCheckbox(int row, int column) const
{
    const XListCtrlModel::Cell* cell = m_model->FindCell(row, column);
    return cell ? cell->box : -1;
}

BOOL CXListCtrl::GetModified(int row, int column) const
{
    const XListCtrlModel::Cell* cell = m_model->FindCell(row, column);
    return cell && cell->modified ? TRUE : FALSE;
}

void CXListCtrl::SetModified(int row, int column, BOOL modified)
{
    if (IsCell(row, column))
        m_model->EnsureCell(row, column).modified = modified != FALSE;
}

BOOL CXListCtrl::SetComboBox(int row, int column, const std::vector<CString>& choices, int dropDownLines,
                             int initialIndex, BOOL sort)
{
    if (!IsCell(row, column))
        return FALSE;
    auto* combo = new QComboBox;
    QStringList texts;
    for (const CString& choice : choices)
        texts.append(ToQString(choice));
    // Sorting comes before the initial index is applied, so that index refers to the sorted list:
    // with b, a and index 0, sorting selects a.
    if (sort)
        texts.sort();
    combo->addItems(texts);
    combo->setMaxVisibleItems(std::max(dropDownLines, 1));
    // An index out of range selects nothing, and the cell then keeps the text it had.
    combo->setCurrentIndex(initialIndex >= 0 && initialIndex < combo->count() ? initialIndex : -1);
    if (combo->currentIndex() >= 0)
        SetItemText(row, column, FromQString(combo->currentText()));
    // The view takes ownership of the combo box and places it over the cell.
    setIndexWidget(m_model->index(row, column), combo);
    // The cell is found from where the combo box stands when the user chooses, not from the row
    // and column given here, because rows inserted or deleted in the meantime may have shifted it.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QModelIndex at = indexAt(combo->pos());
        if (at.isValid())
            ChooseComboItem(at.row(), at.column(), index);
    });
    return TRUE;
}

int CXListCtrl::GetComboSelection(int row, int column) const
{
    const auto* combo =
        IsCell(row, column) ? qobject_cast<QComboBox*>(indexWidget(m_model->index(row, column))) : nullptr;
    return combo ? combo->currentIndex() : -1;
}

// Does what a user's click on a box does; a cell without a box is left alone.
void CXListCtrl::ClickCheckbox(int row, int column)
{
    const int state = GetCheckbox(row, column);
    if (state < 0)
        return;
    XListCtrlModel::Cell& cell = m_model->EnsureCell(row, column);
    WriteBox(cell, state ? 0 : 1);
    cell.modified = true;
    m_model->CellChanged(row, column);
    m_listModified = TRUE;
    // The handler runs when the cell already has its new state but before the header has followed,
    // so it can still read the old header state.
    if (m_notify)
        m_notify->OnCheckboxClicked(row, column);
    SyncHeaderBox(column);
}

// A header with a box toggles it and gives its new state to the rows; the notifier hears of the
// click with or without a box.
void CXListCtrl::ClickHeader(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    if (const int header = m_headerStates[std::size_t(column)]; header != 0) {
        // Header state 2 clears the rows and becomes 1, while state 1 checks them and becomes 2.
        // Rows without a box are skipped below and do not gain one.
        const int checked = header == 2 ? 0 : 1;
        m_headerStates[std::size_t(column)] = checked ? 2 : 1;
        ShowHeaderBox(column);
        for (int row = 0; row < GetItemCount(); ++row) {
            if (GetCheckbox(row, column) < 0)
                continue;
            XListCtrlModel::Cell& cell = m_model->EnsureCell(row, column);
            WriteBox(cell, checked);
            cell.modified = true;
            m_listModified = TRUE;
        }
        m_model->RowsChanged(0, GetItemCount() - 1);
    }
    if (m_notify)
        m_notify->OnColumnClick(column);
}

void CXListCtrl::DoubleClick(int row, int column)
{
    if (m_notify)
        m_notify->OnItemDoubleClick(row, column);
}

bool CXListCtrl::DragHeader(int column, int newPosition)
{
    if (column < 0 || column >= GetColumnCount() || newPosition < 0 || newPosition >= GetColumnCount())
        return false;
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(column), newPosition);
    // The notifier may refuse the move, and OnSectionMoved then puts the column back before
    // moveSection returns, so the final place tells whether it was accepted.
    return horizontalHeader()->visualIndex(column) == newPosition;
}

void CXListCtrl::ChooseComboItem(int row, int column, int index)
{
    auto* combo = IsCell(row, column) ? qobject_cast<QComboBox*>(indexWidget(m_model->index(row, column))) : nullptr;
    if (!combo || index < 0 || index >= combo->count())
        return;
    // Setting the index in code does not emit activated, so this cannot call itself again through
    // the connection made in SetComboBox.
    combo->setCurrentIndex(index);
    const CString text = FromQString(combo->itemText(index));
    // Choosing the text the cell already shows does not mark it as modified, but the notifier is
    // still told.
    if (text != GetItemText(row, column)) {
        SetItemText(row, column, text);
        SetModified(row, column, TRUE);
        m_listModified = TRUE;
    }
    if (m_notify)
        m_notify->OnComboSelection(row, column);
}

void CXListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && GetCheckbox(index.row(), index.column()) >= 0) {
        // The box sits at the left of the cell, where the item view draws it.
        const QRect cell = visualRect(index);
        const int boxEnd = cell.left() + style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 8;
        // With an indicator 16 wide in a cell starting at 100, boxEnd is 124: a press at 123
        // toggles the box, one at 124 goes to the table view. A press on the box skips the base
        // class, so the row is selected here.
        if (event->position().x() < boxEnd) {
            ClickCheckbox(index.row(), index.column());
            SelectItem(index.row());
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

// A double click outside the cells is reported as row -1 and column -1.
void CXListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    DoubleClick(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
}

void CXListCtrl::doItemsLayout()
{
    // The flags are copied and reset before the layout runs, so a change made during it counts for
    // the next one.
    const int appendedFrom = m_appendedFrom;
    const bool appendedOnly = appendedFrom >= 0 && !m_otherChange && verticalHeader()->updatesEnabled();
    m_appendedFrom = -1;
    m_otherChange = false;
    if (!appendedOnly) {
        QTableView::doItemsLayout();
        return;
    }
    // Rows added to a list that already scrolled change only the vertical
    // range; laying the whole view out again would also lay out the scroll
    // area, which raises the scroll bars and so draws them and all behind
    // them. A list that starts to scroll is laid out.
    const QScrollBar* bar = verticalScrollBar();
    if (bar->minimum() < bar->maximum() && verticalHeader()->length() > maximumViewportSize().height())
        GrowRowRange();
    else
        updateGeometries();
    // Only the strip from the first new row downwards is repainted. In a viewport 300 high, a
    // first new row at 240 repaints the lowest 60; at 320 it repaints nothing, and one above the
    // top edge is clamped to 0.
    const int top = std::max(rowViewportPosition(appendedFrom), 0);
    if (top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

// Relies on the list already scrolling, which doItemsLayout checks before the call.
void CXListCtrl::GrowRowRange()
{
    // The range as QTableView::updateGeometries sets it, which would also set
    // the viewport margins and so lay out the scroll area.
    QHeaderView* rows = verticalHeader();
    auto* bar = static_cast<XListScrollBar*>(verticalScrollBar());
    // Read before the range changes, since a bar at its old end is no longer at the end of a
    // longer range.
    const bool atEnd = bar->value() == bar->maximum();
    const int viewportHeight = viewport()->height();
    const bool perItem = verticalScrollMode() == ScrollPerItem;
    // Scrolling by pixel needs only the lengths: 50 rows of 20 in a viewport of 105 give a maximum
    // of 895.
    int maximum = rows->length() - viewportHeight;
    int pageStep = viewportHeight;
    // Scrolling by row counts how many whole rows fit, going up from the last one. With rows of 20
    // and a viewport of 105, five rows take 100 and a sixth would take 120, so 5 fit; 50 visible
    // rows then give a maximum of 45.
    if (perItem) {
        int fit = 0;
        for (int height = 0, position = rows->count() - 1; position >= 0; --position) {
            const int logical = rows->logicalIndex(position);
            if (rows->isSectionHidden(logical))
                continue;
            height += rows->sectionSize(logical);
            if (height > viewportHeight)
                break;
            ++fit;
        }
        // A last row taller than the viewport fits zero times, yet the bar must still move by at
        // least one row.
        pageStep = std::max(fit, 1);
        maximum = rows->count() - rows->hiddenSectionCount() - pageStep;
    }
    {
        const XListScrollBar::Hold hold(*bar);
        {
            // The bar was needed and still is, so the scroll area has nothing
            // to lay out: it does not hear of the new range. The range only
            // grows, so the value stays where it was.
            const QSignalBlocker quiet(bar);
            // Only the range is set silently. The blocker ends before setValue below, whose signal
            // has to reach the view for it to scroll.
            bar->setRange(0, maximum);
        }
        // When the new last row is to be shown, the bar goes straight to its end.
        if (atEnd && m_rowToShow == GetItemCount() - 1)
            bar->setValue(maximum);
        bar->setPageStep(pageStep);
    }
    // The header's offset decides where rows are drawn and is brought in line with the bar here.
    // At the end of a row-wise range the last row is aligned with the bottom edge instead, so it
    // is not cut off when the rows do not fill the height evenly.
    if (!perItem)
        rows->setOffset(bar->value());
    else if (bar->maximum() > 0 && bar->value() == bar->maximum())
        rows->setOffsetToLastSection();
    else
        rows->setOffsetToSectionPosition(bar->value());
}

bool CXListCtrl::IsCell(int row, int column) const
{
    return row >= 0 && row < GetItemCount() && column >= 0 && column < GetColumnCount();
}

// Keeps m_checkedRows in step with the box by taking off the old state and adding the new one, so
// writing 1 over 1 changes nothing. Callers clamp the state to -1 to 1 first, and they redraw the
// cell and sync the header themselves, which lets a block of rows do both once.
void CXListCtrl::WriteBox(XListCtrlModel::Cell& cell, int state)
{
    if (cell.box == 1)
        --m_checkedRows[std::size_t(cell.column)];
    if (state == 1)
        ++m_checkedRows[std::size_t(cell.column)];
    cell.box = static_cast<signed char>(state);
}

// Moves an existing header box to match its rows; a header in state 0 never gains one here.
void CXListCtrl::SyncHeaderBox(int column)
{
    if (column < 0 || column >= GetColumnCount() || m_headerStates[std::size_t(column)] == 0)
        return;
    // Rows without a box count as not checked: of 3 rows with 2 checked and one without a box, 2
    // is not 3 and the header shows an empty box.
    const int state = m_checkedRows[std::size_t(column)] == GetItemCount() ? 2 : 1;
    if (state == m_headerStates[std::size_t(column)])
        return;
    m_headerStates[std::size_t(column)] = state;
    ShowHeaderBox(column);
}

void CXListCtrl::ShowHeaderBox(int column)
{
    const int state = m_headerStates[std::size_t(column)];
    m_model->SetHeaderIcon(column, state == 0 ? QIcon() : BoxIcon(this, state == 2));
}

// Asks the notifier whether a moved header may stay; without a notifier it stays.
void CXListCtrl::OnSectionMoved(int column, int oldPosition, int newPosition)
{
    if (m_movingBack || !m_notify || m_notify->OnHeaderEndDrag(column, newPosition))
        return;
    // The move back signals this method again, and the flag stops that second call from asking the
    // notifier once more.
    m_movingBack = true;
    horizontalHeader()->moveSection(newPosition, oldPosition);
    m_movingBack = false;
}
