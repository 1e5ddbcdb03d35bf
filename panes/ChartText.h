#pragma once
// Small helpers the chart routines share: formatted text at a point, and the
// height of the selected font.
#include "platform/Format.h"
#include "platform/gui/CDC.h"

template <class... A>
void TextOutF(CDC* dc, int x, int y, const CString& fmt, const A&... args)
{
    dc->TextOut(x, y, FormatText(fmt, args...));
}

inline int FontHeight(CDC* dc)
{
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    return tm.tmHeight;
}
