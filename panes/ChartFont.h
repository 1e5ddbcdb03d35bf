#pragma once
// The fixed-height font of printed charts and legends: "Verdana", normal weight,
// ANSI character set, modern family.
#include "platform/gui/CFont.h"
#include "platform/gui/GdiConstants.h"

inline void CreateVerdanaFont(CFont& font, int height)
{
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_MODERN, u"Verdana");
}
