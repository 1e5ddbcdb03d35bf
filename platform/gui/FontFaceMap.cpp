/*
 * Turns a requested face name into an ordered list of font families, the substitute first and a
 * Chinese sans face behind it. The substitute comes from a linear search of a fixed table that
 * ignores case. A name the table does not hold passes through unchanged.
 */
#include "FontFaceMap.h"

#include <array>

namespace {

struct FaceMapping {
    const char* windowsFace;
    const char* installedFace;
};

constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kCjkSans = "Noto Sans CJK SC";
constexpr const char* kCjkSerif = "Noto Serif CJK SC";

// The escaped names are UTF-8 bytes, which the lookup decodes with fromUtf8; another encoding here
// would never match.
constexpr std::array kFaces{
    FaceMapping{"Arial", kSans},
    FaceMapping{"Tahoma", kSans},
    FaceMapping{"Verdana", kSans},
    FaceMapping{"Segoe UI", kSans},
    FaceMapping{"Calibri", kSans},
    FaceMapping{"MS Sans Serif", kSans},
    FaceMapping{"Microsoft Sans Serif", kSans},
    FaceMapping{"MS Shell Dlg", kSans},
    FaceMapping{"MS Shell Dlg 2", kSans},
    FaceMapping{"System", kSans},
    FaceMapping{"Times New Roman", "DejaVu Serif"},
    FaceMapping{"Courier New", "DejaVu Sans Mono"},
    FaceMapping{"Consolas", "DejaVu Sans Mono"},
    FaceMapping{"\xE5\xAE\x8B\xE4\xBD\x93", kCjkSerif},              // Song
    FaceMapping{"\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93", kCjkSerif},  // new Song
    FaceMapping{"SimSun", kCjkSerif},
    FaceMapping{"NSimSun", kCjkSerif},
    FaceMapping{"\xE6\xA5\xB7\xE4\xBD\x93", kCjkSerif},  // Kai
    FaceMapping{"\xE9\xBB\x91\xE4\xBD\x93", kCjkSans},   // Hei
    FaceMapping{"SimHei", kCjkSans},
    FaceMapping{"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", kCjkSans},  // YaHei
    FaceMapping{"Microsoft YaHei", kCjkSans},
};

}  // namespace

QStringList MapFontFace(const QString& face)
{
    QString installed = face.isEmpty() ? QString::fromLatin1(kSans) : face;
    for (const auto& m : kFaces) {
        if (face.compare(QString::fromUtf8(m.windowsFace), Qt::CaseInsensitive) == 0) {
            installed = QString::fromUtf8(m.installedFace);
            break;
        }
    }
    QStringList families{installed};
    // A CJK face stands alone: "SimSun" gives just Noto Serif CJK SC, while "arial" gives DejaVu
    // Sans and then Noto Sans CJK SC.
    if (installed != QLatin1String(kCjkSans) && installed != QLatin1String(kCjkSerif))
        families << QString::fromLatin1(kCjkSans);
    return families;
}
