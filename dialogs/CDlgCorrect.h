#pragma once
// The instrument's correction block: chromaticity corrections per CCT band,
// dominant-wavelength corrections per band, R1 to R15 and the three UV
// bands. Write stays off until the block was read from the instrument, so an
// unread block is never written over the instrument's corrections.
#include "platform/gui/CDialog.h"
#include "records/CorrectData.h"

class CMeterLink;

class CDlgCorrect : public CDialog {
public:
    explicit CDlgCorrect(QWidget* parent = nullptr);

    CorrectData m_block{};
    CMeterLink* m_pMeterLink = nullptr;

    void OnBnClickedRead();
    void OnBnClickedWrite();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Exit: takes the values and closes; nothing is written.
    void OnOK() override;

private:
    bool m_read = false;
};
