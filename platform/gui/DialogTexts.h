#pragma once
// Puts the caption (control 0) and the control texts of a dialog resource from the
// current resource tables onto a window whose controls carry their ids.
#include <QWidget>

#include "platform/WinTypes.h"

void ApplyDialogTexts(QWidget* window, UINT dialogId);
