#pragma once
// A list's column header. With whole rows selected it shows whether rows are
// selected, each column's section alike, so it is drawn again only when a
// selection starts, ends or takes in every row, not each time the selection
// moves from one row to another. With single cells it follows the selection
// as every header does.
#include <QHeaderView>

class XListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit XListHeader(QWidget* parent = nullptr);

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // As last drawn: no row, some rows or every row selected.
    int m_look = 0;
};
