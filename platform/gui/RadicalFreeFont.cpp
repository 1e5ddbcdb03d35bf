#include "RadicalFreeFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr char32_t kRadicalsFirst = 0x2E80;  // CJK Radicals Supplement, then Kangxi Radicals
constexpr char32_t kRadicalsLast = 0x2FDF;
// The copy maps the printable code points of the first four planes, where
// the ideographs and everything else the program draws lie.
constexpr char32_t kMappedLast = 0x3FFFF;

// The tables the copy takes over unchanged. Its character map and names are
// its own, and a signature of the face would no longer match the copy.
constexpr const char* kKeptTables[] = {
    "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS",
    "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "PCLT", "STAT", "SVG ", "VDMX", "VORG",
    "VVAR", "avar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head", "hhea", "hmtx",
    "kern", "loca", "maxp", "meta", "post", "prep", "sbix", "vhea", "vmtx",
};

void PutU16(QByteArray& out, quint32 value)
{
    char bytes[2];
    qToBigEndian(quint16(value), bytes);
    out.append(bytes, 2);
}

void PutU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

bool Printable(char32_t c) { return c >= 0x20 && (c < 0x7F || c > 0x9F) && (c < 0xD800 || c > 0xDFFF); }

bool Radical(char32_t c) { return c >= kRadicalsFirst && c <= kRadicalsLast; }

// The glyphs the face gives the code points, 0 where it has none.
QList<quint32> GlyphsOf(const QRawFont& face, const std::vector<char32_t>& points)
{
    return face.glyphIndexesForString(QString::fromUcs4(points.data(), qsizetype(points.size())));
}

bool MapsRadicals(const QRawFont& face)
{
    std::vector<char32_t> radicals;
    for (char32_t c = kRadicalsFirst; c <= kRadicalsLast; ++c)
        radicals.push_back(c);
    const QList<quint32> glyphs = GlyphsOf(face, radicals);
    return std::any_of(glyphs.begin(), glyphs.end(), [](quint32 glyph) { return glyph != 0; });
}

// Consecutive code points mapped to consecutive glyphs.
struct MapGroup {
    char32_t first;
    char32_t last;
    quint32 glyph;
};

// The face's map without the radicals; empty when the face cannot be read.
std::vector<MapGroup> RadicalFreeMap(const QRawFont& face)
{
    std::vector<MapGroup> groups;
    constexpr char32_t kChunk = 0x1000;
    for (char32_t start = 0; start <= kMappedLast; start += kChunk) {
        std::vector<char32_t> points;
        for (char32_t c = start; c < start + kChunk; ++c)
            if (Printable(c) && !Radical(c))
                points.push_back(c);
        const QList<quint32> glyphs = GlyphsOf(face, points);
        if (std::size_t(glyphs.size()) != points.size())
            return {};
        for (std::size_t i = 0; i < points.size(); ++i) {
            const char32_t c = points[i];
            const quint32 glyph = glyphs[qsizetype(i)];
            if (glyph == 0)
                continue;
            if (!groups.empty() && groups.back().last + 1 == c &&
                groups.back().glyph + (c - groups.back().first) == glyph)
                groups.back().last = c;
            else
                groups.push_back({c, c, glyph});
        }
    }
    return groups;
}

// A character map of one subtable in format 12, for Windows' Unicode and
// full Unicode encodings both: without the first, FreeType would make up a
// map of its own from the glyph names and the toolkit would take that one.
QByteArray CharacterMap(const std::vector<MapGroup>& groups)
{
    QByteArray table;
    PutU16(table, 0);  // version
    PutU16(table, 2);  // encodings
    for (const quint32 encoding : {1, 10}) {
        PutU16(table, 3);  // Windows
        PutU16(table, encoding);
        PutU32(table, 20);  // the subtable follows
    }
    PutU16(table, 12);  // format
    PutU16(table, 0);
    PutU32(table, quint32(16 + 12 * groups.size()));
    PutU32(table, 0);  // any language
    PutU32(table, quint32(groups.size()));
    for (const MapGroup& group : groups) {
        PutU32(table, group.first);
        PutU32(table, group.last);
        PutU32(table, group.glyph);
    }
    return table;
}

// The copy's names: family, style, full name and PostScript name, in
// Windows' US English records.
QByteArray Names(const QString& family, const QString& style)
{
    QString postScript;
    for (const QChar c : family + u'-' + style)
        if (c.unicode() > 0x20 && c.unicode() < 0x7F && !QStringLiteral("[](){}<>/%").contains(c))
            postScript += c;
    const std::pair<int, QString> names[] = {{1, family}, {2, style}, {4, family + u' ' + style}, {6, postScript}};
    QByteArray table;
    QByteArray strings;
    PutU16(table, 0);  // format
    PutU16(table, quint32(std::size(names)));
    PutU16(table, quint32(6 + 12 * std::size(names)));
    for (const auto& [id, text] : names) {
        const qsizetype at = strings.size();
        for (const QChar c : text)
            PutU16(strings, c.unicode());
        PutU16(table, 3);      // Windows
        PutU16(table, 1);      // Unicode BMP
        PutU16(table, 0x409);  // US English
        PutU16(table, quint32(id));
        PutU16(table, quint32(strings.size() - at));
        PutU16(table, quint32(at));
    }
    return table + strings;
}

quint32 CheckSum(const QByteArray& data, qsizetype from, qsizetype length)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < length; i += 4) {
        quint32 word = 0;
        for (qsizetype k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? quint8(data[from + i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// An OpenType file of the tables, sorted by tag, with the sums the format asks for.
QByteArray FontFile(std::map<QByteArray, QByteArray> tables)
{
    const bool outlinesInCff = tables.count("CFF ") == 1 || tables.count("CFF2") == 1;
    const auto count = quint32(tables.size());
    quint32 power = 1;
    quint32 log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    if (outlinesInCff)
        font.append("OTTO", 4);
    else
        PutU32(font, 0x00010000);
    PutU16(font, count);
    PutU16(font, power * 16);
    PutU16(font, log);
    PutU16(font, count * 16 - power * 16);
    const qsizetype recordsAt = font.size();
    font.append(QByteArray(qsizetype(16 * count), '\0'));
    qsizetype record = recordsAt;
    qsizetype headAt = -1;
    for (auto& [tag, data] : tables) {
        if (tag == "head" && data.size() >= 12) {
            qToBigEndian(quint32(0), data.data() + 8);  // summed as zero, set below
            headAt = font.size();
        }
        const auto offset = quint32(font.size());
        font.append(data);
        font.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
        qToBigEndian(quint32(quint8(tag[0]) << 24 | quint8(tag[1]) << 16 | quint8(tag[2]) << 8 | quint8(tag[3])),
                     font.data() + record);
        qToBigEndian(CheckSum(font, offset, data.size()), font.data() + record + 4);
        qToBigEndian(offset, font.data() + record + 8);
        qToBigEndian(quint32(data.size()), font.data() + record + 12);
        record += 16;
    }
    if (headAt >= 0)
        qToBigEndian(quint32(0xB1B0AFBA - CheckSum(font, 0, font.size())), font.data() + headAt + 8);
    return font;
}

// The face as a font of its own under the family name, its map without the
// radicals; empty when it cannot be made.
QByteArray RadicalFreeCopy(const QRawFont& face, const QString& family)
{
    const std::vector<MapGroup> map = RadicalFreeMap(face);
    if (map.empty())
        return {};
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : kKeptTables)
        if (QByteArray data = face.fontTable(tag); !data.isEmpty())
            tables.emplace(QByteArray(tag, 4), std::move(data));
    if (tables.count("head") == 0 || tables.count("maxp") == 0)
        return {};
    tables.emplace("cmap", CharacterMap(map));
    tables.emplace("name", Names(family, face.styleName()));
    return FontFile(std::move(tables));
}

}  // namespace

QString RadicalFreeFamily(const QString& family)
{
    static std::mutex mutex;
    static std::map<QString, QString> chosen;  // family -> family to draw with
    const std::lock_guard lock(mutex);
    if (const auto found = chosen.find(family); found != chosen.end())
        return found->second;
    QString drawn = family;
    const QRawFont regular = QRawFont::fromFont(QFont(family));
    if (regular.isValid() && regular.familyName() == family && MapsRadicals(regular)) {
        // Every style of the family is copied, so that a weight picks the
        // same face in the copy as in the family.
        const QString copy = family + QStringLiteral(" Print");
        std::set<QString> copied;
        for (const QString& style : QFontDatabase::styles(family)) {
            const QRawFont face = QRawFont::fromFont(QFontDatabase::font(family, style, 12));
            if (!face.isValid() || face.familyName() != family || !copied.insert(face.styleName()).second)
                continue;
            const QByteArray data = RadicalFreeCopy(face, copy);
            if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0)
                copied.erase(face.styleName());
        }
        if (!copied.empty())
            drawn = copy;
    }
    chosen.emplace(family, drawn);
    return drawn;
}
