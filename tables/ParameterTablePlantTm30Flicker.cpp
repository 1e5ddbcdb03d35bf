#include "tables/ParameterTablePlantTm30Flicker.h"

#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTableBlueLightHazard.h"
#include "tables/ParameterTablePlantTm30.h"

using namespace RowGroups;

namespace {

// Firmware 1210 to 1219 leaves the exposure pair out.
bool ExposureShown(const CSpectDataInfo& record) { return record.Ver < 1210 || record.Ver >= 1220; }

// The hazard irradiance in mW/㎡ to two decimals, unlike the hazard kinds.
constexpr std::array<ParameterRow, 2> HazardRows{{
    {u"Ebh(mW/㎡)", u"蓝光危害辐照mW/㎡", u"藍光危害輻照mW/㎡", u"%.2f", ReadField<&S::Ebh>},
    {u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.2f", ReadField<&S::Bek>, FirmwareAtLeast<1120>},
}};

// The flicker rows of this kind; two of its Traditional Chinese labels keep
// simplified characters (频, 数).
constexpr std::array<ParameterRow, 4> PlantFlickerRows{{
    {u"FlickerFrequency Hz", u"闪烁频率(Hz)", u"閃爍频率(Hz)", u"%.2f", ReadField<&S::Freq>},
    {u"FluctuateDepth(%)", u"波动深度(%)", u"波動深度(%)", u"%.1f", ReadField<&S::MD>},
    {u"BinkPercent(%)", u"闪烁百分比(%)", u"閃爍百分比(%)", u"%.1f", ReadField<&S::fPF>},
    {u"BinkExponent", u"闪烁指数", u"閃爍指数", u"%.2f", ReadField<&S::FI>},
}};

// The signal rows with the integration time to three decimals.
constexpr std::array<ParameterRow, 4> FineSignalRows{{
    {u"Integral Time(ms)", u"积分时间(ms)", u"積分時間(ms)", u"%.3f", ReadField<&S::IntegTime>},
    SignalRows[1],
    SignalRows[2],
    SignalRows[3],
}};

constexpr auto PlantTm30FlickerRows =
    JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow, Tm30Rows, RenderingRows(u"%.0f"), IrradianceRow,
             HazardRows, ExposureRows(ExposureShown), SpectralRows, TristimulusRows, TlciRow, PlantFlickerRows,
             PlantTm30Rows, FineSignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable PlantTm30FlickerTable{PlantTm30FlickerRows};

int BuildParameterTablePlantTm30Flicker(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                        int withValues, const CSpectDataInfo* record)
{
    return PlantTm30FlickerTable.Build(language, rowNames, rowFormats, withValues, record);
}
