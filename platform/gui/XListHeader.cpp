/*
 * Reduces a row selection to one of three looks and repaints only when that look changes, leaving
 * other selection modes to the base class.
 */
#include "XListHeader.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

XListHeader::XListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // As a table view's own header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void XListHeader::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
    if (!view || view->selectionBehavior() != QAbstractItemView::SelectRows || !selectionModel() || !model()) {
        QHeaderView::selectionChanged(selected, deselected);
        return;
    }
    const int selectedRows = int(selectionModel()->selectedRows().size());
    // With three rows, none selected gives 0, one or two give 1, all three give 2; an empty list
    // gives 0.
    const int look = selectedRows == 0 ? 0 : selectedRows == model()->rowCount() ? 2 : 1;
    if (look != m_look)
        viewport()->update();
    m_look = look;
}
