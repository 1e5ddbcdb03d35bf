/*
 * Starts the list with the built-in standards and lets a text file or an archive replace it as a
 * whole. Each reader hands a per-ellipse function to a shared list reader, which builds a separate
 * vector; m_ellipses is assigned only after that succeeds, so a failed read keeps the old list.
 * Text and archive carry the same eight values in the same order, so a reader and its writer must
 * change together.
 */
#include "records/SDCMInfo.h"

#include "platform/Format.h"
#include "records/StandardListFile.h"

namespace {

// The text reader, the text writer and the archive reader share this limit, so SaveSdcmText writes
// no list that LoadSdcmText would refuse for its count.
constexpr int kMaxEllipses = 100000;
constexpr int kMaxName = 259;

struct BuiltInEllipse {
    const char16_t* name;
    float x, y, g11, g12, g22, xs, ys;
};

// Rows fill the struct by position: target x and y, the three metric terms, then the window
// corner. Reordering the members would silently shift the numbers. Names differ even where the
// numbers repeat: F6500 and 6500K/Daylight are the same ellipse.
constexpr BuiltInEllipse kBuiltIn[] = {
    {u"F6500", 0.313f, 0.337f, 86, -40, 45, 0.3f, 0.32f},
    {u"F5000", 0.346f, 0.359f, 56, -25, 28, 0.33f, 0.34f},
    {u"F4000", 0.38f, 0.38f, 39.5f, -21.5f, 26, 0.365f, 0.36f},
    {u"F3500", 0.409f, 0.394f, 38, -20, 25, 0.395f, 0.375f},
    {u"F3000", 0.44f, 0.403f, 39, -19.5f, 27.5f, 0.425f, 0.38f},
    {u"F2700", 0.463f, 0.42f, 44, -18.6f, 27, 0.45f, 0.4f},
    {u"2700K(Note1)", 0.459f, 0.412f, 40, -19.5f, 28, 0.446f, 0.39f},
    {u"3000K/Warm_white", 0.44f, 0.403f, 39, -19.5f, 27.5f, 0.425f, 0.38f},
    {u"3500K/White", 0.411f, 0.393f, 38, -20, 25, 0.395f, 0.375f},
    {u"4000K/Cool_white", 0.38f, 0.38f, 39.5f, -21.5f, 26, 0.365f, 0.36f},
    {u"5000K", 0.346f, 0.359f, 56, -25, 28, 0.33f, 0.34f},
    {u"6500K/Daylight", 0.313f, 0.337f, 86, -40, 45, 0.3f, 0.32f},
    {u"8000K/EDF", 0.296f, 0.302f, 110, -60, 60, 0.283f, 0.282f},
    {u"5300K/ENM", 0.337f, 0.345f, 75, -35, 35, 0.323f, 0.327f},
    {u"2700K/ELR", 0.455f, 0.405f, 40, -24, 30, 0.44f, 0.388f},
    {u"7200K/national", 0.3039f, 0.314f, 109.6f, -53.5f, 54.8f, 0.289f, 0.295f},
    {u"5000K/NEC", 0.344f, 0.352f, 60, -30, 30, 0.33f, 0.332f},
    {u"3000K/NEC", 0.437f, 0.405f, 40, -19, 26, 0.424f, 0.385f},
    {u"6100K/YANKON", 0.319f, 0.347f, 86, -40, 45, 0.305f, 0.33f},
    {u"2800K/YANKON", 0.463f, 0.43f, 44, -18.6f, 27, 0.45f, 0.41f},
    {u"ED(6700K)/NEC", 0.308f, 0.316f, 110, -60, 55, 0.295f, 0.3f},
    {u"EL(2800K)/NEC", 0.454f, 0.412f, 41, -20, 30, 0.44f, 0.395f},
    {u"ANSI/2700K", 0.459f, 0.412f, 40, -19.5f, 28, 0.445f, 0.395f},
    {u"ANSI/3000K", 0.44f, 0.403f, 39, -19.5f, 27.5f, 0.425f, 0.387f},
    {u"ANSI/3500K", 0.411f, 0.393f, 38, -20, 25, 0.395f, 0.375f},
    {u"ANSI/4100K", 0.38f, 0.38f, 39.5f, -21.5f, 26, 0.365f, 0.363f},
    {u"ANSI/5000K", 0.346f, 0.359f, 56, -25, 28, 0.33f, 0.342f},
    {u"ANSI/6000K", 0.313f, 0.337f, 86, -40, 45, 0.298f, 0.317f},
    {u"ANSI-C78-377/2700K", 0.4578f, 0.4101f, 40, -19.5f, 28, 0.4428f, 0.3901f},
    {u"ANSI-C78-377/3000K", 0.4338f, 0.403f, 39, -19.5f, 27.5f, 0.4188f, 0.383f},
    {u"ANSI-C78-377/4000K", 0.3818f, 0.3797f, 39.5f, -21.5f, 26, 0.3668f, 0.3597f},
    {u"ANSI-C78-377/5000K", 0.3447f, 0.3553f, 56, -25, 28, 0.3297f, 0.3353f},
    {u"ANSI-C78-377/5700K", 0.3287f, 0.3417f, 86, -40, 45, 0.3137f, 0.3217f},
    {u"ANSI-C78-377/6500K", 0.3123f, 0.3282f, 86, -40, 45, 0.2973f, 0.3082f},
};

// One "label=%f" field of a line, the labels matched exactly.
bool Field(TextScanner& in, const char* label, float& value)
{
    // Skipping space first lets a field follow a blank or a line end alike, so "x=" may start a
    // line and "y=" continue it.
    in.SkipSpace();
    return in.Expect(label) && in.ReadFloat(value);
}

bool ReadEllipse(TextScanner& in, SdcmEllipse& e)
{
    // The && chain reads strictly left to right and stops at the first label or number that does
    // not match, so the calls must stay in file order.
    return in.ReadToken(e.m_name, kMaxName) && Field(in, "x=", e.m_x) && Field(in, "y=", e.m_y) &&
           Field(in, "g11=", e.m_g11) && Field(in, "g12=", e.m_g12) && Field(in, "g22=", e.m_g22) &&
           Field(in, "xs=", e.m_xs) && Field(in, "ys=", e.m_ys);
}

void ReadArchivedEllipse(CArchive& ar, SdcmEllipse& e)
{
    ar >> e.m_name >> e.m_x >> e.m_y >> e.m_g11 >> e.m_g12 >> e.m_g22 >> e.m_xs >> e.m_ys;
    // The name has already been read here; throwing still protects the list, because the caller
    // has not yet assigned the result.
    if (e.m_name.GetLength() > kMaxName)
        throw CArchiveException(CArchiveException::badSchema);
}

}  // namespace

CSDCMInfo::CSDCMInfo()
{
    // The table has no radii or tick, so each entry keeps the class defaults 5, 6 and 1.
    for (const BuiltInEllipse& b : kBuiltIn) {
        SdcmEllipse e;
        e.m_name = b.name;
        e.m_x = b.x;
        e.m_y = b.y;
        e.m_g11 = b.g11;
        e.m_g12 = b.g12;
        e.m_g22 = b.g22;
        e.m_xs = b.xs;
        e.m_ys = b.ys;
        m_ellipses.push_back(e);
    }
}

int CSDCMInfo::LoadSdcmText(const CString& path)
{
    auto ellipses = ReadListText<SdcmEllipse>(path, kMaxEllipses, ReadEllipse);
    if (!ellipses)
        return 0;
    m_ellipses = std::move(*ellipses);
    return 1;
}

int SaveSdcmText(const CString& path, const std::vector<SdcmEllipse>& ellipses)
{
    if (int(ellipses.size()) > kMaxEllipses)
        return 0;
    // The whole list is checked before any text is built, so one bad name or non-finite number
    // refuses the save before WriteListText is called.
    for (const SdcmEllipse& e : ellipses)
        if (!IsListToken(e.m_name, kMaxName) || !AllFinite({e.m_x, e.m_y, e.m_g11, e.m_g12, e.m_g22, e.m_xs, e.m_ys}))
            return 0;
    CString text = FormatText(u"%d\r\n", int(ellipses.size()));
    for (const SdcmEllipse& e : ellipses) {
        // %f writes six decimals: 0.3039 becomes 0.303900, and digits beyond the sixth are lost,
        // unlike in the archive, which takes the floats themselves.
        text.AppendFormat(u"%s\r\nx=%f y=%f\r\ng11=%f g12=%f g22=%f\r\nxs=%f ys=%f\r\n", e.m_name, e.m_x, e.m_y,
                          e.m_g11, e.m_g12, e.m_g22, e.m_xs, e.m_ys);
    }
    return WriteListText(path, text);
}

void CSDCMInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << int(m_ellipses.size());
        // This order must match ReadArchivedEllipse, since the archive holds no labels to detect a
        // swap.
        for (const SdcmEllipse& e : m_ellipses)
            ar << e.m_name << e.m_x << e.m_y << e.m_g11 << e.m_g12 << e.m_g22 << e.m_xs << e.m_ys;
        return;
    }
    m_ellipses = ReadListArchive<SdcmEllipse>(ar, kMaxEllipses, ReadArchivedEllipse);
}
