#pragma once
// The about box: title, version, logo and two links (web site and e-mail) whose
// targets are settings of the installation.
#include "platform/gui/CDialog.h"

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};
