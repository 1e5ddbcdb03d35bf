#pragma once
// The instrument on the port, as the connection found it: its type code, the
// firmware and spectrum point count of its first decoded measurement, and a
// type-25 model's three options as its test settings gave them. The record
// on screen is another matter: a decoded, opened or loaded record never
// changes this value; what depends on a record is read from the record.

#include "records/TestSetting.h"

class CSpectDataInfo;

struct ConnectedInstrument {
    // The firmware while no measurement of the instrument has decoded.
    static constexpr int kUnknownFirmware = 0;

    bool connected = false;
    int typeCode = 0;
    int firmwareVersion = kUnknownFirmware;
    int pointCount = 0;  // 671 or 901; 0 while the firmware is unknown
    // The options of a type-25 model (1 = on); 0 for other models.
    int transmittanceOption = 0;
    int reflectanceOption = 0;
    int sampleModeOption = 0;

    // An identified instrument and its first decoded measurement.
    static ConnectedInstrument Identified(int typeCode, int firmwareVersion);

    bool FirmwareKnown() const { return connected && firmwareVersion != kUnknownFirmware; }
    // Models whose test settings carry the extra mode block (type codes 10,
    // 11, 23, 210, 211, 223, 310, 311) or the three type-25 options.
    bool MultiModeModel() const;
    bool Type25Model() const { return connected && typeCode == 25; }
    TestSetting::Layout TestSettingLayout() const;
    // Bytes of the legacy test-settings reply, echo included.
    int TestSettingReplyLength() const;
    // Gives a test just taken the instrument's type-25 options, each 1 (on) or 0
    // (all 0 for other models).
    void StampOptions(CSpectDataInfo& record) const;

    bool operator==(const ConnectedInstrument&) const = default;
};
