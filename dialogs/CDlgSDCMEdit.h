#pragma once
// Editor of one tolerance ellipse: name, centre, chart origin, metric and the
// two step radii. It edits its own copy; the caller takes it back after OK.
#include "platform/gui/CDialog.h"
#include "records/SdcmEllipse.h"

class CDlgSDCMEdit : public CDialog {
public:
    explicit CDlgSDCMEdit(QWidget* parent = nullptr);

    SdcmEllipse m_ellipse;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Takes the values; stays open on a value that is not a number or a name
    // that the standards file could not hold.
    void OnOK() override;
};
