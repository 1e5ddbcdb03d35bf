/*
 * Finds a window's control for a transfer and, when validation fails, moves the focus to the one
 * last prepared.
 */
#include "CDataExchange.h"

#include <QLineEdit>

#include "ControlIds.h"

QWidget* CDataExchange::PrepareCtrl(UINT id)
{
    m_lastControl = FindControl(m_pDlgWnd, id);
    return m_lastControl;
}

void CDataExchange::Fail()
{
    m_failed = true;
    if (!m_lastControl)
        return;
    m_lastControl->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(m_lastControl))
        edit->selectAll();
}
