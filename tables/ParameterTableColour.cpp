#include "tables/ParameterTableColour.h"

#include "tables/ParameterRowGroups.h"

using namespace RowGroups;

namespace {

constexpr std::array<ParameterRow, 8> LabRgbRows{{
    {u"L*", u"明暗度L*", u"明暗度L*", u"%.2f", ReadField<&S::CIE_L>},
    {u"a*", u"红绿度a*", u"紅綠度a*", u"%.2f", ReadField<&S::CIE_a>},
    {u"b*", u"黄蓝度b*", u"黃藍度b*", u"%.2f", ReadField<&S::CIE_b>},
    {u"C*", u"饱和度C*", u"飽和度C*", u"%.2f", ReadField<&S::CIE_C>},
    {u"H*", u"色调角H*", u"色調角H*", u"%.2f", ReadField<&S::CIE_H>},
    {u"sRGB-R", u"sRGB-R", u"sRGB-R", u"%.0f", ReadField<&S::Red>},
    {u"sRGB-G", u"sRGB-G", u"sRGB-G", u"%.0f", ReadField<&S::Green>},
    {u"sRGB-B", u"sRGB-B", u"sRGB-B", u"%.0f", ReadField<&S::Blue>},
}};

// The chromaticity coordinates without CCT and Duv.
constexpr std::array<ParameterRow, 6> CoordinateRows{{ChromaticityRows[2], ChromaticityRows[3], ChromaticityRows[4],
                                                      ChromaticityRows[5], ChromaticityRows[6], ChromaticityRows[7]}};

// Only the Simplified Chinese labels drop the "1931".
constexpr std::array<ParameterRow, 3> ColourTristimulusRows{{
    {u"CIE1931 X", u"CIE X", u"CIE1931 X", u"%.3f", ReadField<&S::fX>},
    {u"CIE1931 Y", u"CIE Y", u"CIE1931 Y", u"%.3f", ReadField<&S::fY>},
    {u"CIE1931 Z", u"CIE Z", u"CIE1931 Z", u"%.3f", ReadField<&S::fZ>},
}};

constexpr auto ColourRows =
    JoinRows(TestTimeRow, LabRgbRows, CoordinateRows, ColourTristimulusRows, SignalRows, TestDateRow);

}  // namespace

constinit const ParameterTable ColourTable{ColourRows};

int BuildParameterTableColour(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                              int withValues, const CSpectDataInfo* record)
{
    return ColourTable.Build(language, rowNames, rowFormats, withValues, record);
}
