#pragma once
// Fonts for text written into a PDF or sent to a printer. The toolkit's PDF
// writer records, for every glyph drawn, the lowest code point the font's
// character map gives that glyph. The CJK faces give the radical signs
// (U+2E80 to U+2FDF) the glyphs of the ideographs they look like: 色 and the
// radical ⾊ share one glyph, and so do 心, 长, 日, 黑 and many more. A PDF
// drawn with such a face reads ⾊ where 色 was drawn, and a search for the
// word finds nothing. A copy of the face whose map leaves the radicals out
// looks the same and records the ideographs themselves.
#include <QString>

// The family to draw `family` with where the text is kept as text: the
// family itself when it maps no radical to a glyph, else the family of
// copies of its faces without the radicals, made and registered with the
// toolkit the first time it is asked for. The toolkit's application object
// must exist.
QString RadicalFreeFamily(const QString& family);
