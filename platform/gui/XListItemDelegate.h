#pragma once
// Draws the list's plain text cells with one text layout each: the style's
// own item drawing lays every text out twice and measures the cell's parts,
// which is most of the cost of drawing a new row. Cells with a box or an
// image, the focused cell and a text of several lines or too long for its
// column are drawn by the style as before.
#include <QStyledItemDelegate>

class XListItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
