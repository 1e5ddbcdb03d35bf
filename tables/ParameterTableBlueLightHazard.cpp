#include "tables/ParameterTableBlueLightHazard.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

bool FirmwareBelow1210(const CSpectDataInfo& record) { return record.Ver < 1210; }

constexpr std::array<ParameterRow, 2> HazardRows{{
    {u"Ebh(mW/cm²)", u"蓝光危害辐照mW/cm²", u"藍光危害輻照mW/cm²", u"%.4f", ReadField<&S::Ebh>},
    {u"Bek(uW/lm)", u"Bek(uW/lm)", u"Bek(uW/lm)", u"%.4f", ReadField<&S::Bek>, FirmwareAtLeast<1120>},
}};

constexpr std::array<ParameterRow, 2> BilirubinRows{{
    {u"Ebi(mW/cm²)", u"胆红素总辐照度(mW/cm²)", u"膽紅素縂輻照度(mW/cm²)", u"%.2f", ReadField<&S::Ebi>,
     FirmwareAtLeast<1203>},
    {u"Aop(uW/cm²/nm)", u"平均光功率(uW/cm²/nm)", u"平均光功率(uW/cm²/nm)", u"%.4f", ReadField<&S::Aop>,
     FirmwareAtLeast<1203>},
}};

// The signal rows with the integration time labelled in us; the value is the
// same unconverted IntegTime that other kinds label in ms.
constexpr std::array<ParameterRow, 4> HazardSignalRows{{
    {u"Integrat.Time(us)", u"积分时间(us)", u"積分時間(us)", u"%.0f", ReadField<&S::IntegTime>},
    SignalRows[1],
    SignalRows[2],
    SignalRows[3],
}};

// Firmware before 1210 shows the exposure pair right after the hazard
// irradiance, 1220 on after Aop, and 1210 to 1219 not at all.
constexpr auto BlueLightHazardRows =
    JoinRows(TestTimeRow, IlluminanceRows, ChromaticityRows, SdcmRow, RenderingRows(u"%.0f"), IrradianceRow, HazardRows,
             ExposureRows(FirmwareBelow1210), BilirubinRows, ExposureRows(FirmwareAtLeast<1220>), SpectralRows,
             TristimulusRows, TlciRow, HazardSignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable BlueLightHazardTable{BlueLightHazardRows};

int BuildParameterTableBlueLightHazard(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                       int withValues, const CSpectDataInfo* record)
{
    return BlueLightHazardTable.Build(language, rowNames, rowFormats, withValues, record);
}
