#include "XListCtrl.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include "QtText.h"

namespace {

constexpr int kBoxRole = Qt::UserRole + 1;
constexpr int kModifiedRole = Qt::UserRole + 2;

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
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, size, size);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(pixmap);
}

}  // namespace

CXListCtrl::CXListCtrl(QWidget* parent) : QTableWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { ClickHeader(column); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &CXListCtrl::OnSectionMoved);
}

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
    column = std::min(column, columnCount());
    insertColumn(column);
    m_formats.insert(m_formats.begin() + column, format);
    m_headerStates.insert(m_headerStates.begin() + column, 0);
    m_checkedRows.insert(m_checkedRows.begin() + column, 0);
    auto* header = new QTableWidgetItem(ToQString(heading));
    header->setTextAlignment(AlignmentOf(format));
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, std::max(width, 0));
    setColumnHidden(column, width <= 0);
    return column;
}

BOOL CXListCtrl::DeleteColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return FALSE;
    removeColumn(column);
    m_formats.erase(m_formats.begin() + column);
    m_headerStates.erase(m_headerStates.begin() + column);
    m_checkedRows.erase(m_checkedRows.begin() + column);
    return TRUE;
}

BOOL CXListCtrl::SetColumnHeading(int column, const CString& heading)
{
    QTableWidgetItem* header = horizontalHeaderItem(column);
    if (!header)
        return FALSE;
    header->setText(ToQString(heading));
    return TRUE;
}

CString CXListCtrl::GetColumnHeading(int column) const
{
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header ? FromQString(header->text()) : CString();
}

BOOL CXListCtrl::SetColumnFormat(int column, int format)
{
    if (column < 0 || column >= columnCount())
        return FALSE;
    m_formats[std::size_t(column)] = format;
    horizontalHeaderItem(column)->setTextAlignment(AlignmentOf(format));
    for (int row = 0; row < rowCount(); ++row)
        if (QTableWidgetItem* item = Cell(row, column))
            ApplyFormat(item, column);
    return TRUE;
}

int CXListCtrl::GetColumnWidth(int column) const { return isColumnHidden(column) ? 0 : columnWidth(column); }

BOOL CXListCtrl::SetColumnOrderArray(const std::vector<int>& order)
{
    const int n = columnCount();
    if (int(order.size()) != n)
        return FALSE;
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        if (sorted[std::size_t(i)] != i)
            return FALSE;
    m_movingBack = true;
    for (int position = 0; position < n; ++position)
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(order[std::size_t(position)]), position);
    m_movingBack = false;
    return TRUE;
}

std::vector<int> CXListCtrl::GetColumnOrderArray() const
{
    std::vector<int> order;
    for (int position = 0; position < columnCount(); ++position)
        order.push_back(horizontalHeader()->logicalIndex(position));
    return order;
}

void CXListCtrl::SetHeaderCheckedState(int column, int state)
{
    if (column < 0 || column >= columnCount())
        return;
    m_headerStates[std::size_t(column)] = std::clamp(state, 0, 2);
    ShowHeaderBox(column);
}

int CXListCtrl::GetHeaderCheckedState(int column) const
{
    return column >= 0 && column < columnCount() ? m_headerStates[std::size_t(column)] : 0;
}

int CXListCtrl::InsertItem(int row, const CString& text, COLORREF textColor, COLORREF backColor)
{
    if (row < 0 || columnCount() == 0)
        return -1;
    row = std::min(row, rowCount());
    insertRow(row);
    SetItemText(row, 0, text);
    SetItemColors(row, 0, textColor, backColor);
    return row;
}

BOOL CXListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= rowCount())
        return FALSE;
    for (int column = 0; column < columnCount(); ++column)
        if (GetCheckbox(row, column) == 1)
            --m_checkedRows[std::size_t(column)];
    removeRow(row);
    return TRUE;
}

BOOL CXListCtrl::DeleteAllItems()
{
    setRowCount(0);
    std::fill(m_checkedRows.begin(), m_checkedRows.end(), 0);
    return TRUE;
}

BOOL CXListCtrl::SetItemText(int row, int column, const CString& text)
{
    QTableWidgetItem* item = EnsureCell(row, column);
    if (!item)
        return FALSE;
    item->setText(ToQString(text));
    return TRUE;
}

CString CXListCtrl::GetItemText(int row, int column) const
{
    const QTableWidgetItem* item = Cell(row, column);
    return item ? FromQString(item->text()) : CString();
}

BOOL CXListCtrl::SetItemColors(int row, int column, COLORREF textColor, COLORREF backColor)
{
    QTableWidgetItem* item = EnsureCell(row, column);
    if (!item)
        return FALSE;
    item->setData(Qt::ForegroundRole, textColor == kXListDefaultColor ? QVariant() : QVariant(ToQColor(textColor)));
    item->setData(Qt::BackgroundRole, backColor == kXListDefaultColor ? QVariant() : QVariant(ToQColor(backColor)));
    return TRUE;
}

COLORREF CXListCtrl::GetItemTextColor(int row, int column) const
{
    const QTableWidgetItem* item = Cell(row, column);
    const QVariant color = item ? item->data(Qt::ForegroundRole) : QVariant();
    return color.isValid() ? FromQColor(color.value<QBrush>().color()) : kXListDefaultColor;
}

COLORREF CXListCtrl::GetItemBackColor(int row, int column) const
{
    const QTableWidgetItem* item = Cell(row, column);
    const QVariant color = item ? item->data(Qt::BackgroundRole) : QVariant();
    return color.isValid() ? FromQColor(color.value<QBrush>().color()) : kXListDefaultColor;
}

void CXListCtrl::SelectItem(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The row becomes current without scrolling to it: EnsureVisible does that when asked.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    clearSelection();
    selectRow(row);
    setCurrentCell(row, 0);
    setAutoScroll(autoScroll);
}

void CXListCtrl::EnsureVisible(int row)
{
    const bool queued = m_rowToShow >= 0;
    m_rowToShow = row;
    if (queued)
        return;
    QTimer::singleShot(0, this, [this] {
        if (QTableWidgetItem* item = Cell(m_rowToShow, 0))
            scrollToItem(item);
        m_rowToShow = -1;
    });
}

void CXListCtrl::UpdateSubItem(int row, int column)
{
    if (QTableWidgetItem* item = Cell(row, column))
        viewport()->update(visualItemRect(item));
}

BOOL CXListCtrl::SetCheckbox(int row, int column, int state)
{
    QTableWidgetItem* item = EnsureCell(row, column);
    if (!item)
        return FALSE;
    WriteBox(item, column, std::clamp(state, -1, 1));
    SyncHeaderBox(column);
    return TRUE;
}

int CXListCtrl::GetCheckbox(int row, int column) const
{
    const QTableWidgetItem* item = Cell(row, column);
    const QVariant state = item ? item->data(kBoxRole) : QVariant();
    return state.isValid() ? state.toInt() : -1;
}

BOOL CXListCtrl::GetModified(int row, int column) const
{
    const QTableWidgetItem* item = Cell(row, column);
    return item && item->data(kModifiedRole).toBool() ? TRUE : FALSE;
}

void CXListCtrl::SetModified(int row, int column, BOOL modified)
{
    if (QTableWidgetItem* item = EnsureCell(row, column))
        item->setData(kModifiedRole, modified != FALSE);
}

BOOL CXListCtrl::SetComboBox(int row, int column, const std::vector<CString>& choices, int dropDownLines,
                             int initialIndex, BOOL sort)
{
    if (!EnsureCell(row, column))
        return FALSE;
    auto* combo = new QComboBox;
    QStringList texts;
    for (const CString& choice : choices)
        texts.append(ToQString(choice));
    if (sort)
        texts.sort();
    combo->addItems(texts);
    combo->setMaxVisibleItems(std::max(dropDownLines, 1));
    combo->setCurrentIndex(initialIndex >= 0 && initialIndex < combo->count() ? initialIndex : -1);
    if (combo->currentIndex() >= 0)
        SetItemText(row, column, FromQString(combo->currentText()));
    setCellWidget(row, column, combo);
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QModelIndex at = indexAt(combo->pos());
        if (at.isValid())
            ChooseComboItem(at.row(), at.column(), index);
    });
    return TRUE;
}

int CXListCtrl::GetComboSelection(int row, int column) const
{
    const auto* combo = qobject_cast<QComboBox*>(cellWidget(row, column));
    return combo ? combo->currentIndex() : -1;
}

void CXListCtrl::ClickCheckbox(int row, int column)
{
    const int state = GetCheckbox(row, column);
    if (state < 0)
        return;
    QTableWidgetItem* item = Cell(row, column);
    WriteBox(item, column, state ? 0 : 1);
    item->setData(kModifiedRole, true);
    m_listModified = TRUE;
    if (m_notify)
        m_notify->OnCheckboxClicked(row, column);
    SyncHeaderBox(column);
}

void CXListCtrl::ClickHeader(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    if (const int header = m_headerStates[std::size_t(column)]; header != 0) {
        const int checked = header == 2 ? 0 : 1;
        m_headerStates[std::size_t(column)] = checked ? 2 : 1;
        ShowHeaderBox(column);
        for (int row = 0; row < rowCount(); ++row) {
            QTableWidgetItem* item = Cell(row, column);
            if (!item || GetCheckbox(row, column) < 0)
                continue;
            WriteBox(item, column, checked);
            item->setData(kModifiedRole, true);
            m_listModified = TRUE;
        }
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
    if (column < 0 || column >= columnCount() || newPosition < 0 || newPosition >= columnCount())
        return false;
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(column), newPosition);
    return horizontalHeader()->visualIndex(column) == newPosition;
}

void CXListCtrl::ChooseComboItem(int row, int column, int index)
{
    auto* combo = qobject_cast<QComboBox*>(cellWidget(row, column));
    if (!combo || index < 0 || index >= combo->count())
        return;
    combo->setCurrentIndex(index);
    const CString text = FromQString(combo->itemText(index));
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
        if (event->position().x() < boxEnd) {
            ClickCheckbox(index.row(), index.column());
            SelectItem(index.row());
            return;
        }
    }
    QTableWidget::mousePressEvent(event);
}

void CXListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    DoubleClick(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
}

QTableWidgetItem* CXListCtrl::Cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return item(row, column);
}

QTableWidgetItem* CXListCtrl::EnsureCell(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ApplyFormat(cell, column);
        setItem(row, column, cell);
    }
    return cell;
}

void CXListCtrl::ApplyFormat(QTableWidgetItem* item, int column) const
{
    item->setTextAlignment(AlignmentOf(m_formats[std::size_t(column)]));
}

void CXListCtrl::WriteBox(QTableWidgetItem* item, int column, int state)
{
    const QVariant old = item->data(kBoxRole);
    if (old.isValid() && old.toInt() == 1)
        --m_checkedRows[std::size_t(column)];
    if (state == 1)
        ++m_checkedRows[std::size_t(column)];
    item->setData(kBoxRole, state);
    item->setData(Qt::CheckStateRole, state < 0 ? QVariant() : QVariant(state ? Qt::Checked : Qt::Unchecked));
}

void CXListCtrl::SyncHeaderBox(int column)
{
    if (column < 0 || column >= columnCount() || m_headerStates[std::size_t(column)] == 0)
        return;
    const int state = m_checkedRows[std::size_t(column)] == rowCount() ? 2 : 1;
    if (state == m_headerStates[std::size_t(column)])
        return;
    m_headerStates[std::size_t(column)] = state;
    ShowHeaderBox(column);
}

void CXListCtrl::ShowHeaderBox(int column)
{
    QTableWidgetItem* header = horizontalHeaderItem(column);
    if (!header)
        return;
    const int state = m_headerStates[std::size_t(column)];
    header->setIcon(state == 0 ? QIcon() : BoxIcon(this, state == 2));
}

void CXListCtrl::OnSectionMoved(int column, int oldPosition, int newPosition)
{
    if (m_movingBack || !m_notify || m_notify->OnHeaderEndDrag(column, newPosition))
        return;
    m_movingBack = true;
    horizontalHeader()->moveSection(newPosition, oldPosition);
    m_movingBack = false;
}
