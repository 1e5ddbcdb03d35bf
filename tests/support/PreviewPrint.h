#pragma once
// The print preview's own Print, clicked as an operator does.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPrintDialog>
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

// The answer that prints to the file `pdf` through the print dialog: the
// Print command's, or the one the print preview's own Print opens inside its
// click (the preview closes once it has printed).
inline ModalAnswers::Answer PrintToFile(const QString& pdf)
{
    return [pdf](QWidget* modal, int answeredBefore) {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
            if (answeredBefore > 0) {
                ADD_FAILURE() << "the preview is still open after its Print";
                return CloseModalWindow(preview);
            }
            return ClickPreviewPrint(preview);
        }
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        auto* file = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
        if (file == nullptr)
            return UnexpectedModalWindow(modal);
        file->setText(pdf);
        dialog->accept();
    };
}
