#pragma once
// Hands the check-box clicks of one list to a function, so that a dialog with
// several check-box lists can tell them apart.
#include <functional>
#include <utility>

#include "platform/gui/XListCtrl.h"

class CheckboxNotify : public XListCtrlNotify {
public:
    explicit CheckboxNotify(std::function<void(int row, int column)> onClick) : m_onClick(std::move(onClick)) {}
    void OnCheckboxClicked(int row, int column) override { m_onClick(row, column); }

private:
    std::function<void(int, int)> m_onClick;
};
