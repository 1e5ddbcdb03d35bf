/*
 * Lays out the rows of a melanopic record as one compile-time array and wraps it in a constant
 * table that the build function delegates to. Most of the layout comes from shared groups; the
 * local arrays add the 10-degree coordinates, the hazard, melanopic and quality values, and the
 * band irradiances. The shared chromaticity group is not joined whole but taken apart by index, so
 * this layout depends on its internal order.
 */
#include "tables/ParameterTableMelanopic.h"

#include "tables/ParameterRowGroups.h"
#include "tables/SixHundredRowGroups.h"

using namespace RowGroups;

namespace {

// Kept as a separate pair so the join below can splice it in: shared rows 0 to 3, these two, then
// shared rows 4 to 7, ten rows in all. If ChromaticityRows is reordered or grows, those indices
// must follow.
constexpr std::array<ParameterRow, 2> TenDegreeRows{{
    {u"x10", u"坐标x10", u"座標x10", u"%.4f", ReadField<&S::x10>},
    {u"y10", u"坐标y10", u"座標y10", u"%.4f", ReadField<&S::y10>},
}};

// x10 and y10 stand between y and u.
constexpr auto MelanopicChromaticityRows = JoinRows(
    std::array<ParameterRow, 4>{ChromaticityRows[0], ChromaticityRows[1], ChromaticityRows[2], ChromaticityRows[3]},
    TenDegreeRows,
    std::array<ParameterRow, 4>{ChromaticityRows[4], ChromaticityRows[5], ChromaticityRows[6], ChromaticityRows[7]});

// Bek is labelled uW/lm in Chinese and mW/lm otherwise, over the same value.
// TLCI is shown at every firmware.
constexpr std::array<ParameterRow, 12> MelanopicRows{{
    {u"Be(mW/c㎡)", u"蓝光危害辐照mW/c㎡", u"蓝光危害辐照mW/c㎡", u"%.3f", ReadField<&S::Ebh>},
    {u"Bek(mW/lm)", u"Bek(uW/lm)", u"Bek(mW/lm)", u"%.3f", ReadField<&S::Bek>},
    {u"Ebi(mW/c㎡)", u"胆红素总辐照度(mW/c㎡)", u"胆红素总辐照度(mW/c㎡)", u"%.3f", ReadField<&S::Ebi>},
    {u"Eml(lx)", u"视黑素照度(lx)", u"视黑素照度(lx)", u"%.1f", ReadField<&S::EML>},
    {u"Eeml(lx)", u"生理等效照度(lx)", u"生理等效照度(lx)", u"%.1f", ReadField<&S::Eeml>},
    {u"Eml ratio", u"视黑素比", u"视黑素比", u"%.3f", ReadField<&S::EmlRatio>},
    {u"EDI(lx)", u"视黑素EDI(lx)", u"视黑素EDI(lx)", u"%.1f", ReadField<&S::EdiLx>},
    {u"CQS", u"CQS", u"CQS", u"%.2f", ReadField<&S::CQS>},
    {u"Rf", u"逼真度Rf", u"逼真度Rf", u"%.2f", ReadField<&S::Rf>},
    {u"Rg", u"色域指数Rg", u"色域指数Rg", u"%.2f", ReadField<&S::Rg>},
    {u"TLCI", u"TLCI", u"TLCI", u"%.0f", ReadField<&S::fTlci>},
    {u"SSI", u"SSI", u"SSI", u"%.2f", ReadField<&S::SSI>},
}};

constexpr std::array<ParameterRow, 5> BandIrradianceRows{{
    {u"Eb(mW/cm²)", u"Eb(mW/cm²)", u"Eb(mW/cm²)", u"%.3f", ReadField<&S::Eb>},
    {u"Eg(mW/cm²)", u"Eg(mW/cm²)", u"Eg(mW/cm²)", u"%.3f", ReadField<&S::Eg>},
    {u"Er(mW/cm²)", u"Er(mW/cm²)", u"Er(mW/cm²)", u"%.3f", ReadField<&S::Er>},
    {u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"Efr(mW/cm²)", u"%.3f", ReadField<&S::Efr>},
    {u"Eir(mW/cm²)", u"Eir(mW/cm²)", u"Eir(mW/cm²)", u"%.3f", ReadField<&S::Eir>},
}};

// The two DliPlantRows arguments are label texts, hyphenated here, while the plant DLI table
// passes "EchA" and "EchB". RenderingRows gets one decimal, so its values print like 95.3 instead
// of 95.
constexpr auto MelanopicTableRows =
    JoinRows(TestTimeRow, IlluminanceRows, MelanopicChromaticityRows, SdcmOneDecimalRow, RenderingRows(u"%.1f"),
             PlainIrradianceRow, SpectralRows, MelanopicRows, ShortFlickerRows,
             DliPlantRows(u"Ech-A(mW/cm²)", u"Ech-B(mW/cm²)"), BandIrradianceRows, FineSignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable MelanopicTable{MelanopicTableRows};

int BuildParameterTableMelanopic(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                                 int withValues, const CSpectDataInfo* record)
{
    return MelanopicTable.Build(language, rowNames, rowFormats, withValues, record);
}
