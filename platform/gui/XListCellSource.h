#pragma once
// Where the check-box list takes the text of a cell that holds none of its
// own: a long list over records asks its owner for the visible cells only,
// instead of keeping a copy of every text. Called on the UI thread.
#include "platform/CString.h"

class XListCellSource {
public:
    virtual ~XListCellSource() = default;
    virtual CString CellText(int row, int column) const = 0;
};
