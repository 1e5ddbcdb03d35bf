/*
 * Takes a bar code from one edit field and passes it to m_runTest each time Enter is pressed
 * there. An event filter on the edit catches the key, OnEnter copies the text into m_barCode
 * through the data exchange, and the dialog then closes or stays open depending on m_autoClose.
 */
#include "dialogs/CDlgBarCode.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include "dialogs/ToolDialogControls.h"
#include "platform/MessageBox.h"
#include "platform/gui/DialogDataExchange.h"
#include "resources/ResourceIds.h"

CDlgBarCode::CDlgBarCode(QWidget* parent) : CDialog(IDD_BARCODE, parent), m_edit(AddEdit(this, 1187))
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(this, IDC_BARCODE_LABEL), 0, 0);
    layout->addWidget(m_edit, 0, 1);
    QPushButton* stop = AddButton(this, IDC_CANCEL, [this] { OnCancel(); });
    stop->setDefault(true);
    layout->addWidget(stop, 1, 1);
    m_edit->installEventFilter(this);
}

void CDlgBarCode::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, 1187, m_barCode); }

bool CDlgBarCode::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnEnter();
            // Consumes the key: passed on, Enter could press the default button, which cancels the
            // dialog.
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CDlgBarCode::OnEnter()
{
    UpdateData(TRUE);
    // An empty field runs no test and leaves the dialog open, even with m_autoClose set.
    if (m_barCode.IsEmpty())
        return;
    if (m_runTest)
        m_runTest(m_barCode);
    // The next scan replaces this code.
    m_edit->selectAll();
    if (m_autoClose)
        EndDialog(IDOK);
}
