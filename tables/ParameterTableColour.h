#pragma once

#include <array>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterRow.h"
#include "tables/ParameterRowGroups.h"
#include "tables/ParameterTable.h"

// Kind Colour: CIE L*a*b* with chroma and hue, sRGB, chromaticity and
// tristimulus values and the signal rows; the same rows at every firmware.
extern const ParameterTable ColourTable;

int BuildParameterTableColour(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                              int withValues, const CSpectDataInfo* record);

// L*, a*, b*, C*, H* and the sRGB components, as the colour, transmittance
// colour and absorbance kinds show them.
inline constexpr std::array<ParameterRow, 8> LabRgbRows{{
    {u"L*", u"明暗度L*", u"明暗度L*", u"%.2f", ReadField<&CSpectDataInfo::CIE_L>},
    {u"a*", u"红绿度a*", u"紅綠度a*", u"%.2f", ReadField<&CSpectDataInfo::CIE_a>},
    {u"b*", u"黄蓝度b*", u"黃藍度b*", u"%.2f", ReadField<&CSpectDataInfo::CIE_b>},
    {u"C*", u"饱和度C*", u"飽和度C*", u"%.2f", ReadField<&CSpectDataInfo::CIE_C>},
    {u"H*", u"色调角H*", u"色調角H*", u"%.2f", ReadField<&CSpectDataInfo::CIE_H>},
    {u"sRGB-R", u"sRGB-R", u"sRGB-R", u"%.0f", ReadField<&CSpectDataInfo::Red>},
    {u"sRGB-G", u"sRGB-G", u"sRGB-G", u"%.0f", ReadField<&CSpectDataInfo::Green>},
    {u"sRGB-B", u"sRGB-B", u"sRGB-B", u"%.0f", ReadField<&CSpectDataInfo::Blue>},
}};

// The chromaticity coordinates (without CCT and Duv) and the tristimulus
// values of the colour kinds, whose Simplified Chinese tristimulus labels
// drop the "1931".
inline constexpr std::array<ParameterRow, 9> ColourCoordinateRows{{
    RowGroups::ChromaticityRows[2],
    RowGroups::ChromaticityRows[3],
    RowGroups::ChromaticityRows[4],
    RowGroups::ChromaticityRows[5],
    RowGroups::ChromaticityRows[6],
    RowGroups::ChromaticityRows[7],
    {u"CIE1931 X", u"CIE X", u"CIE1931 X", u"%.3f", ReadField<&CSpectDataInfo::fX>},
    {u"CIE1931 Y", u"CIE Y", u"CIE1931 Y", u"%.3f", ReadField<&CSpectDataInfo::fY>},
    {u"CIE1931 Z", u"CIE Z", u"CIE1931 Z", u"%.3f", ReadField<&CSpectDataInfo::fZ>},
}};
