/*
 * Works out what follows from an instrument's type code and firmware: its spectrum size, the
 * layout and length of its test settings, and the options a new test receives. Layout and reply
 * length ask the same two model questions in the same order, so they must change together. A
 * disconnected instrument answers no to both and gets the plain layout with 19 bytes.
 */
#include "records/ConnectedInstrument.h"

#include "records/KindBodyDispatch.h"
#include "records/SpectDataInfo.h"

#include <algorithm>
#include <iterator>

ConnectedInstrument ConnectedInstrument::Identified(int typeCode, int firmwareVersion)
{
    ConnectedInstrument instrument{.connected = true, .typeCode = typeCode, .firmwareVersion = firmwareVersion};
    if (firmwareVersion != kUnknownFirmware)
        instrument.pointCount = SpectrumPointCount(firmwareVersion, typeCode);
    return instrument;
}

bool ConnectedInstrument::MultiModeModel() const
{
    static constexpr int kTypes[] = {10, 11, 23, 210, 211, 223, 310, 311};
    return connected && std::find(std::begin(kTypes), std::end(kTypes), typeCode) != std::end(kTypes);
}

TestSetting::Layout ConnectedInstrument::TestSettingLayout() const
{
    if (MultiModeModel())
        return TestSetting::Layout::MultiMode;
    return Type25Model() ? TestSetting::Layout::Type25 : TestSetting::Layout::Plain;
}

int ConnectedInstrument::TestSettingReplyLength() const
{
    if (MultiModeModel()) {
        // Type 23 gives 61 from kWideLayoutFirmware on and 41 before it, type 10 gives 49 and 41,
        // and type 11 gives 49 with either.
        if (firmwareVersion >= TestSetting::kWideLayoutFirmware)
            return (typeCode == 10 || typeCode == 110 || typeCode == 11) ? 49 : 61;
        return typeCode == 11 ? 49 : 41;
    }
    return Type25Model() ? 50 : 19;
}

void ConnectedInstrument::StampOptions(CSpectDataInfo& record) const
{
    // The instrument's byte is on only when it is 1; the test keeps 0 or 1.
    const auto on = [](int option) { return option == 1 ? 1 : 0; };
    record.TransmittanceOption = on(transmittanceOption);
    record.ReflectanceOption = on(reflectanceOption);
    record.SampleModeOption = on(sampleModeOption);
}
