#include "XListItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

void XListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    auto drawnByStyle = [&] { style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget); };
    // The shown text carries a line break as a line separator.
    if ((item.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) ||
        (item.state & (QStyle::State_HasFocus | QStyle::State_Editing)) || item.text.contains(QChar::LineSeparator)) {
        drawnByStyle();
        return;
    }

    // The text's place as the style gives it, aligned across the column by
    // the layout itself so that a centred text keeps its fraction of a pixel.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = item.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption(QStyle::visualAlignment(item.direction, item.displayAlignment) & Qt::AlignHorizontal_Mask);
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTextDirection(item.direction);
    QTextLayout layout(item.text, item.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(room.width());
    layout.endLayout();
    // A text too long for its column is wrapped or shortened by the style.
    if (line.isValid() && line.naturalTextWidth() > room.width()) {
        drawnByStyle();
        return;
    }
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    if (!line.isValid())
        return;

    QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QColor colour =
        item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    const QRect at = QStyle::alignedRect(item.direction, item.displayAlignment & Qt::AlignVertical_Mask,
                                         QSizeF(room.width(), line.height()).toSize(), room);
    painter->save();
    painter->setClipRect(item.rect, Qt::IntersectClip);
    painter->setPen(colour);
    layout.draw(painter, at.topLeft());
    painter->restore();
}
