#pragma once
// The rules the test control's threads and commands share: the placeholder
// identity, the firmware limits, the supply check and the sampling mode.

#include "platform/CString.h"
#include "platform/MessageBox.h"
#include "platform/WinTypes.h"
#include "records/RecordGlobals.h"
#include "records/SysSettingInfo.h"

// The identification starts from these; it overwrites them.
inline constexpr char16_t kPlaceholderModel[] = u"VENK-470";
inline constexpr DWORD kPlaceholderSerial = 20170101;

// Reads at connection until a measurement decodes: its firmware selects the
// test-settings layout.
inline constexpr int kFirstReadAttempts = 3;
inline constexpr int kOldFirmwareLimit = 1210;

inline const CString kConnectFailed = u"Connect the instrument failed!";

inline bool SupplyConfigured(const CSysSettingInfo& s)
{
    return s.m_enableEle && s.m_eleAuto && s.m_eleType == CString(u"QM921");
}

// Types 4, 104 and 204 give no usable result below firmware 1210.
inline bool NeedsNewerFirmware(int type, int firmware)
{
    return firmware < kOldFirmwareLimit && (type == 4 || type == 104 || type == 204);
}

// The sampling mode that makes TestThread run its single-test branch (1) or
// its continuous branch (2). The transmittance instruments in sample mode
// and type 402 swap the two.
inline int SamplingMode(int typeCode, bool continuous)
{
    const bool swapped = typeCode == 402 || (typeCode == 25 && TheConnectedInstrument().sampleModeOption == 1);
    return (continuous != swapped) ? 2 : 1;
}

inline void FailureBox(const CString& text) { AfxMessageBox(text, MB_OK); }
