#pragma once
// Small builders for the tool dialogs' controls: each control gets its id and,
// for buttons and check boxes, the handler it runs when clicked.
#include <functional>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/CString.h"
#include "platform/gui/CDialog.h"

QPushButton* AddButton(CDialog* dialog, UINT id, std::function<void()> onClick);
QCheckBox* AddCheck(CDialog* dialog, UINT id, std::function<void()> onClick = {});
QLineEdit* AddEdit(CDialog* dialog, UINT id, bool hidden = false);
QLabel* AddLabel(CDialog* dialog, UINT id);

// A tool dialog's message in the interface language.
int ToolMessage(const char16_t* english, const char16_t* chinese, UINT type = 0);
