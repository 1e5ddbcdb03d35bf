/*
 * Holds a list of named regions, point 0 being the centre and the rest corners. It starts with a
 * built-in set, which a text file or an archive replaces as a whole. Both readers build a new list
 * first and assign it only when complete, so a failed read leaves the current one. Text regions
 * and built-in ones go through MakeChromaRegion, while archived ones get their box and centre flag
 * here.
 */
#include "records/ChromaInfo.h"

#include <algorithm>

#include "platform/Format.h"
#include "records/StandardListFile.h"

namespace {

// Bounds of what a file may declare; real lists are far smaller.
constexpr int kMaxRegions = 100000;
constexpr int kMaxPoints = 100000;
constexpr int kMaxName = 259;

struct BuiltInRegion {
    const char16_t* name;
    float points[5][2];  // centre, then the four corners
};

// The corners run round the outline, so neighbours can share an edge: corners 1 and 4 of
// ANSI_3000K are corners 2 and 3 of ANSI_2700K.
constexpr BuiltInRegion kBuiltIn[] = {
    {u"ANSI_2700K",
     {{0.4578f, 0.4101f}, {0.4813f, 0.4319f}, {0.4562f, 0.4260f}, {0.4373f, 0.3893f}, {0.4593f, 0.3944f}}},
    {u"ANSI_3000K",
     {{0.4338f, 0.4030f}, {0.4562f, 0.4260f}, {0.4299f, 0.4165f}, {0.4147f, 0.3814f}, {0.4373f, 0.3893f}}},
    {u"ANSI_3500K",
     {{0.4073f, 0.3917f}, {0.4299f, 0.4165f}, {0.3996f, 0.4015f}, {0.3889f, 0.3690f}, {0.4147f, 0.3814f}}},
    {u"ANSI_4000K",
     {{0.3818f, 0.3797f}, {0.4006f, 0.4044f}, {0.3736f, 0.3874f}, {0.3670f, 0.3578f}, {0.3898f, 0.3716f}}},
    {u"ANSI_4500K",
     {{0.3611f, 0.3658f}, {0.3736f, 0.3874f}, {0.3548f, 0.3736f}, {0.3512f, 0.3465f}, {0.3670f, 0.3578f}}},
    {u"ANSI_5000K",
     {{0.3447f, 0.3553f}, {0.3551f, 0.3760f}, {0.3376f, 0.3616f}, {0.3366f, 0.3369f}, {0.3515f, 0.3487f}}},
    {u"ANSI_5700K",
     {{0.3287f, 0.3417f}, {0.3376f, 0.3616f}, {0.3207f, 0.3462f}, {0.3222f, 0.3243f}, {0.3366f, 0.3369f}}},
    {u"ANSI_6500K",
     {{0.3123f, 0.3282f}, {0.3205f, 0.3481f}, {0.3028f, 0.3304f}, {0.3068f, 0.3113f}, {0.3221f, 0.3261f}}},
};

// Expects a name, a count and then numbered pairs without gaps: a count of 2 needs x0=, y0=, x1=,
// y1= in that order. The region is written only at the end, so a mismatch leaves it as it was.
bool ReadRegion(TextScanner& in, ChromaRegion& region)
{
    CString name;
    int count = 0;
    // A count of 0 is accepted and gives a region without points.
    if (!in.ReadToken(name, kMaxName) || !in.ReadInt(count) || count < 0 || count > kMaxPoints)
        return false;
    std::vector<float> xs;
    std::vector<float> ys;
    for (int i = 0; i < count; ++i) {
        const std::string index = std::to_string(i);
        float x = 0;
        float y = 0;
        in.SkipSpace();
        if (!in.Expect("x" + index + "=") || !in.ReadFloat(x))
            return false;
        in.SkipSpace();
        if (!in.Expect("y" + index + "=") || !in.ReadFloat(y))
            return false;
        xs.push_back(x);
        ys.push_back(y);
    }
    region = MakeChromaRegion(name, std::move(xs), std::move(ys));
    return true;
}

// Appends to the region and widens the box it already has, so it must be handed a freshly made
// one.
void ReadArchivedRegion(CArchive& ar, ChromaRegion& region)
{
    int points = 0;
    ar >> region.m_name >> points;
    // Checked before the loop, so a damaged count cannot make the vectors grow without bound.
    if (points < 0 || points > kMaxPoints || region.m_name.GetLength() > kMaxName)
        throw CArchiveException(CArchiveException::badSchema);
    for (int p = 0; p < points; ++p) {
        float x = 0;
        float y = 0;
        ar >> x >> y;
        region.m_xPoints.push_back(x);
        region.m_yPoints.push_back(y);
        // The archive reader widens the initial box (0, 0, 1, 1) with each corner.
        if (p > 0) {
            // Corners between 0 and 1 leave the initial box as it is; one at x 1.2 moves m_xMax to
            // 1.2.
            region.m_xMax = std::max(region.m_xMax, x);
            region.m_yMax = std::max(region.m_yMax, y);
            region.m_xMin = std::min(region.m_xMin, x);
            region.m_yMin = std::min(region.m_yMin, y);
        }
    }
    // The count is tested first because point 0 may not exist. A centre with either coordinate at
    // zero or below counts as none.
    region.m_hasCentre = points > 0 && region.m_xPoints[0] > 0 && region.m_yPoints[0] > 0 ? 1 : 0;
}

}  // namespace

CChromaInfo::CChromaInfo()
{
    for (const BuiltInRegion& r : kBuiltIn) {
        std::vector<float> xs;
        std::vector<float> ys;
        for (const auto& p : r.points) {
            xs.push_back(p[0]);
            ys.push_back(p[1]);
        }
        m_regions.push_back(MakeChromaRegion(r.name, std::move(xs), std::move(ys)));
    }
}

int CChromaInfo::LoadChromaText(const CString& path)
{
    auto regions = ReadListText<ChromaRegion>(path, kMaxRegions, ReadRegion);
    if (!regions)
        return 0;
    m_regions = std::move(*regions);
    return 1;
}

// Checks every region before any text is built, so a refused list returns 0 without touching the
// file.
int SaveChromaText(const std::vector<ChromaRegion>& regions, const CString& path)
{
    if (int(regions.size()) > kMaxRegions)
        return 0;
    for (const ChromaRegion& r : regions) {
        // The shorter vector sets the count, so a coordinate without its partner is left out: five
        // xs and four ys make four points.
        const std::size_t n = std::min(r.m_xPoints.size(), r.m_yPoints.size());
        // ReadRegion takes the name back as one token of at most this length, so any other name
        // could not be read again.
        if (!IsListToken(r.m_name, kMaxName) || n > std::size_t(kMaxPoints))
            return 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!AllFinite({r.m_xPoints[i], r.m_yPoints[i]}))
                return 0;
    }
    CString text = FormatText(u"%d\r\n", int(regions.size()));
    for (const ChromaRegion& r : regions) {
        const std::size_t n = std::min(r.m_xPoints.size(), r.m_yPoints.size());
        text.AppendFormat(u"%s\r\n%d\r\n", r.m_name, int(n));
        // %f keeps six decimals, so 0.4578 is written as x0=0.457800 and finer differences are
        // lost on the way through text.
        for (std::size_t i = 0; i < n; ++i)
            text.AppendFormat(u"x%d=%f\r\ny%d=%f\r\n", int(i), r.m_xPoints[i], int(i), r.m_yPoints[i]);
    }
    return WriteListText(path, text);
}

void CChromaInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order here, list count, then name, point count and pairs, is the one the reading
        // side relies on; change both together.
        ar << int(m_regions.size());
        for (const ChromaRegion& r : m_regions) {
            const std::size_t n = std::min(r.m_xPoints.size(), r.m_yPoints.size());
            ar << r.m_name << int(n);
            for (std::size_t i = 0; i < n; ++i)
                ar << r.m_xPoints[i] << r.m_yPoints[i];
        }
        return;
    }
    m_regions = ReadListArchive<ChromaRegion>(ar, kMaxRegions, ReadArchivedRegion);
}
