#pragma once
// State of one data transfer between members and the controls of a window. After
// a failed validation the remaining transfers of the pass are skipped.
#include <QWidget>

#include "platform/WinTypes.h"

class CDataExchange {
public:
    CDataExchange(QWidget* window, BOOL saveAndValidate) : m_pDlgWnd(window), m_bSaveAndValidate(saveAndValidate) {}

    // The control of the id, remembered as the one a failure refers to.
    QWidget* PrepareCtrl(UINT id);
    // Marks the pass failed and gives the last prepared control the focus.
    void Fail();
    bool Failed() const { return m_failed; }

    QWidget* m_pDlgWnd;
    BOOL m_bSaveAndValidate;

private:
    QWidget* m_lastControl = nullptr;
    bool m_failed = false;
};
