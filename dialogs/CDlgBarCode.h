#pragma once
// Bar-code testing: every bar code typed or scanned (ended by Enter) runs one
// single test through the view; for a single test the dialog closes after
// the first code, for a continuous test it stays until Stop Test.
#include <functional>

#include "platform/gui/CDialog.h"

class QLineEdit;

class CDlgBarCode : public CDialog {
public:
    explicit CDlgBarCode(QWidget* parent = nullptr);

    int m_autoClose = 1;
    CString m_barCode;
    // Runs one single test for the code; the view provides it and has
    // stored the test when it returns.
    std::function<void(const CString& barCode)> m_runTest;

    // What Enter in the bar-code edit does.
    void OnEnter();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
};
