#pragma once
// The print preview's own Print, clicked as an operator does.
#include <gtest/gtest.h>

#include <QAction>
#include <QPrintPreviewDialog>

#include "tests/support/ModalAnswers.h"

// Clicks the print preview's Print, which opens the print dialog inside the click.
inline void ClickPreviewPrint(QPrintPreviewDialog* preview)
{
    for (QAction* action : preview->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Print"))
            return action->trigger();
    ADD_FAILURE() << "the preview has no Print";
    CloseModalWindow(preview);
}
