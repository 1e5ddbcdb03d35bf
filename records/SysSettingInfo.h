#pragma once
// The program's persistent options, kept in section SETTING of "kolm.cfg":
// continuous-test timing, report texts and options, chart options, the
// external meter and power supply, the instrument's port and the bar-code mode.

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CArchive;

class CSysSettingInfo {
public:
    // Continuous test: interval between two appended records, and duration.
    // Each part lies in 0..kMaxTimingPart (a value read outside takes its
    // default), so the interval and the duration in seconds fit an int.
    static constexpr int kMaxTimingPart = 99999;
    int m_addMinute = 0;
    int m_addSecond = 3;
    int m_testHour = 1;
    int m_testMinute = 0;
    int m_printHeadFoot = 0;   // the report has its header and footer
    int m_multiPagePrint = 0;  // one report page per ticked record
    int m_printColor = 0;      // spectrum pane: contrast spectrogram
    int m_multiSpect = 0;      // spectrum pane: several spectrograms
    // Kept and written back; nothing else uses them.
    int m_shorUmol = 0;
    int m_printTm30 = 0;
    int m_outputPic = 0;
    int m_showPlm = 0;
    int m_showRValue = 0;  // spectrum pane: relative values
    int m_showPpfRqe = 0;  // spectrum pane and CSV export: photon-flux rows
    CString m_footer;
    CString m_title;
    CString m_company;
    CString m_website;
    CString m_tel;
    CString m_fax;
    CString m_logoFile;
    // Power-supply set points; stored as whole hundredths. The hundredths last
    // read are kept, so a set point a float cannot hold exactly is written back
    // as it was read while it is unchanged.
    float m_vfSet = 0.0f;
    float m_ifSet = 0.0f;
    // What the file held, not a setting of its own: equal settings may come
    // from different files.
    struct StoredHundredths {
        int value = 0;
        bool operator==(const StoredHundredths&) const { return true; }
    };
    StoredHundredths m_vfSetRead;
    StoredHundredths m_ifSetRead;
    int m_lockRef = 0;    // 1: keep the reference record while it holds data
    int m_enableEle = 0;  // use the external electrical meter
    int m_eleAuto = 0;    // read the meter with each test
    CString m_eleType = u"QM205";
    CString m_eleComPort = u"COM1";
    CString m_comPort = u"COM1";
    BYTE m_commId = 140;  // address in the legacy addressed protocol
    int m_isWifi = 0;
    int m_isBarcode = 0;
    // The instrument's spectrum-and-flicker mode as the settings dialog last saw it; not stored.
    int m_flickerWithSpectrum = 0;

    bool operator==(const CSysSettingInfo&) const = default;

    void Serialize(CArchive& ar);
    // Reads every key of section SETTING (missing keys take their defaults)
    // and sets g_barcodeMode to the ISBARCODE value read.
    void LoadSettingsProfile(const CString& path);
    // Writes every stored key in the section's key order.
    void SaveSettingsProfile(const CString& path) const;
};
