/*
 * Walks the current resources' whole table of dialog texts and applies the entries of one dialog;
 * an entry whose control the window lacks is skipped.
 */
#include "DialogTexts.h"

#include "ControlIds.h"
#include "ResourceModule.h"

void ApplyDialogTexts(QWidget* window, UINT dialogId)
{
    for (const ResDialogText& t : CurrentResources().dialogTexts) {
        if (t.dialog != dialogId)
            continue;
        if (t.control == 0)
            window->setWindowTitle(QString::fromUtf8(t.text));
        else if (QWidget* control = FindControl(window, t.control))
            SetControlText(control, CString::FromUtf8(t.text));
    }
}
