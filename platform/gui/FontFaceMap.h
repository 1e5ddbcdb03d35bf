#pragma once
// The program names Windows font faces; these are mapped to the faces a Debian
// system installs (DejaVu, Noto CJK), with a CJK face as fallback for Chinese text.
#include <QStringList>

QStringList MapFontFace(const QString& face);
