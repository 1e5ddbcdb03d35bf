/*
 * Checks the two stored forms of the chroma regions, a text file and a binary archive, and the
 * bounding box computed from each region's corners. The text tests write a scratch file with Put,
 * load it into a CChromaInfo and read back with Bytes what SaveChromaText wrote. Loading is all or
 * nothing: a refused text file returns 0, a damaged archive throws CArchiveException, and both
 * leave the list as it was. A new CChromaInfo already holds eight built-in regions, so a count of
 * 8 after a refusal is the sign that nothing was touched.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "records/ChromaInfo.h"
#include "tests/platform/ScratchFileTest.h"

namespace {

// The built-in regions as the chroma text file holds them.
const std::string kBuiltInChromaText = "8\r\n"
                                       "ANSI_2700K\r\n"
                                       "5\r\n"
                                       "x0=0.457800\r\n"
                                       "y0=0.410100\r\n"
                                       "x1=0.481300\r\n"
                                       "y1=0.431900\r\n"
                                       "x2=0.456200\r\n"
                                       "y2=0.426000\r\n"
                                       "x3=0.437300\r\n"
                                       "y3=0.389300\r\n"
                                       "x4=0.459300\r\n"
                                       "y4=0.394400\r\n"
                                       "ANSI_3000K\r\n"
                                       "5\r\n"
                                       "x0=0.433800\r\n"
                                       "y0=0.403000\r\n"
                                       "x1=0.456200\r\n"
                                       "y1=0.426000\r\n"
                                       "x2=0.429900\r\n"
                                       "y2=0.416500\r\n"
                                       "x3=0.414700\r\n"
                                       "y3=0.381400\r\n"
                                       "x4=0.437300\r\n"
                                       "y4=0.389300\r\n"
                                       "ANSI_3500K\r\n"
                                       "5\r\n"
                                       "x0=0.407300\r\n"
                                       "y0=0.391700\r\n"
                                       "x1=0.429900\r\n"
                                       "y1=0.416500\r\n"
                                       "x2=0.399600\r\n"
                                       "y2=0.401500\r\n"
                                       "x3=0.388900\r\n"
                                       "y3=0.369000\r\n"
                                       "x4=0.414700\r\n"
                                       "y4=0.381400\r\n"
                                       "ANSI_4000K\r\n"
                                       "5\r\n"
                                       "x0=0.381800\r\n"
                                       "y0=0.379700\r\n"
                                       "x1=0.400600\r\n"
                                       "y1=0.404400\r\n"
                                       "x2=0.373600\r\n"
                                       "y2=0.387400\r\n"
                                       "x3=0.367000\r\n"
                                       "y3=0.357800\r\n"
                                       "x4=0.389800\r\n"
                                       "y4=0.371600\r\n"
                                       "ANSI_4500K\r\n"
                                       "5\r\n"
                                       "x0=0.361100\r\n"
                                       "y0=0.365800\r\n"
                                       "x1=0.373600\r\n"
                                       "y1=0.387400\r\n"
                                       "x2=0.354800\r\n"
                                       "y2=0.373600\r\n"
                                       "x3=0.351200\r\n"
                                       "y3=0.346500\r\n"
                                       "x4=0.367000\r\n"
                                       "y4=0.357800\r\n"
                                       "ANSI_5000K\r\n"
                                       "5\r\n"
                                       "x0=0.344700\r\n"
                                       "y0=0.355300\r\n"
                                       "x1=0.355100\r\n"
                                       "y1=0.376000\r\n"
                                       "x2=0.337600\r\n"
                                       "y2=0.361600\r\n"
                                       "x3=0.336600\r\n"
                                       "y3=0.336900\r\n"
                                       "x4=0.351500\r\n"
                                       "y4=0.348700\r\n"
                                       "ANSI_5700K\r\n"
                                       "5\r\n"
                                       "x0=0.328700\r\n"
                                       "y0=0.341700\r\n"
                                       "x1=0.337600\r\n"
                                       "y1=0.361600\r\n"
                                       "x2=0.320700\r\n"
                                       "y2=0.346200\r\n"
                                       "x3=0.322200\r\n"
                                       "y3=0.324300\r\n"
                                       "x4=0.336600\r\n"
                                       "y4=0.336900\r\n"
                                       "ANSI_6500K\r\n"
                                       "5\r\n"
                                       "x0=0.312300\r\n"
                                       "y0=0.328200\r\n"
                                       "x1=0.320500\r\n"
                                       "y1=0.348100\r\n"
                                       "x2=0.302800\r\n"
                                       "y2=0.330400\r\n"
                                       "x3=0.306800\r\n"
                                       "y3=0.311300\r\n"
                                       "x4=0.322100\r\n"
                                       "y4=0.326100\r\n";

// GoogleTest builds a new fixture object for each test, so no test relies on a file left by
// another. Tests that need no file use plain TEST instead.
class ChromaInfoTest : public ScratchFileTest {
protected:
    ChromaInfoTest() : ScratchFileTest("chroma.txt") {}
};

// The comparison allows a few units in the last place, so a box computed from coordinates that
// went through decimal text still matches.
void ExpectBox(const ChromaRegion& r, float xMin, float xMax, float yMin, float yMax)
{
    EXPECT_FLOAT_EQ(r.m_xMin, xMin);
    EXPECT_FLOAT_EQ(r.m_xMax, xMax);
    EXPECT_FLOAT_EQ(r.m_yMin, yMin);
    EXPECT_FLOAT_EQ(r.m_yMax, yMax);
}

}  // namespace

TEST_F(ChromaInfoTest, BuiltInRegionsAndTheirFile)
{
    // The default constructor fills the list, so no file has to exist for the built-in regions.
    const CChromaInfo info;
    ASSERT_EQ(info.m_regions.size(), 8u);
    EXPECT_EQ(info.m_regions[0].m_name, CString(u"ANSI_2700K"));
    EXPECT_EQ(info.m_regions[7].m_name, CString(u"ANSI_6500K"));
    // Each built-in region is a quadrilateral: point 0 is the centre and points 1 to 4 are the
    // corners.
    for (const ChromaRegion& r : info.m_regions) {
        EXPECT_EQ(r.m_xPoints.size(), 5u);
        EXPECT_EQ(r.m_hasCentre, 1);
    }
    // The corners of ANSI_2700K have x values 0.4813, 0.4562, 0.4373 and 0.4593, hence 0.4373 to
    // 0.4813. Likewise y runs from 0.3893 to 0.4319.
    ExpectBox(info.m_regions[0], 0.4373f, 0.4813f, 0.3893f, 0.4319f);

    ASSERT_EQ(SaveChromaText(info.m_regions, m_path), 1);
    // Compared byte for byte, so the line ends, the labels and the six decimals are all part of
    // the format.
    EXPECT_EQ(Bytes(), kBuiltInChromaText);

    CChromaInfo back;
    // Without the clear, the constructor's own eight regions would satisfy the checks below even
    // if the load did nothing.
    back.m_regions.clear();
    ASSERT_EQ(back.LoadChromaText(m_path), 1);
    ASSERT_EQ(back.m_regions.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const ChromaRegion& a = info.m_regions[i];
        const ChromaRegion& b = back.m_regions[i];
        EXPECT_EQ(a.m_name, b.m_name);
        for (std::size_t p = 0; p < 5; ++p) {
            // Six decimals round a coordinate by at most half of 0.000001, which is the 5e-7
            // allowed here.
            EXPECT_NEAR(a.m_xPoints[p], b.m_xPoints[p], 5e-7);
            EXPECT_NEAR(a.m_yPoints[p], b.m_yPoints[p], 5e-7);
        }
        // The file holds neither the box nor the centre flag; the loader works both out from the
        // points.
        ExpectBox(b, a.m_xMin, a.m_xMax, a.m_yMin, a.m_yMax);
        EXPECT_EQ(b.m_hasCentre, 1);
    }
}

TEST(ChromaRegionTest, CornerBoundsIgnoreTheCentre)
{
    // The centre (0.9, 0.05) lies far outside the corners. If it were counted, the box would reach
    // to x 0.9 and down to y 0.05.
    ChromaRegion r =
        MakeChromaRegion(u"r", {0.9f, 0.4813f, 0.4562f, 0.4373f, 0.4593f}, {0.05f, 0.4319f, 0.4260f, 0.3893f, 0.3944f});
    ExpectBox(r, 0.4373f, 0.4813f, 0.3893f, 0.4319f);
    EXPECT_EQ(r.m_hasCentre, 1);
    // The chroma editor adds a corner and recomputes.
    r.m_xPoints.push_back(0.5f);
    r.m_yPoints.push_back(0.3f);
    // The box is not updated when the point lists change. Whoever edits them must extend x and y
    // together and then call this. The new corner (0.5, 0.3) raises the x maximum from 0.4813 to
    // 0.5 and lowers the y minimum from 0.3893 to 0.3.
    ComputeCornerBounds(r);
    ExpectBox(r, 0.4373f, 0.5f, 0.3f, 0.4319f);

    // The initial box is inverted, minimum 1 and maximum 0, so the first corner within 0..1
    // replaces both limits. Left as it is, no point can lie inside it.
    ChromaRegion centreOnly = MakeChromaRegion(u"c", {0.3f}, {0.3f});
    ExpectBox(centreOnly, 1.0f, 0.0f, 1.0f, 0.0f);  // no corner: the initial box stays
    // A first point of (0, 0) means that the region has no centre. It still occupies index 0, so
    // the corners start at index 1 either way.
    EXPECT_EQ(MakeChromaRegion(u"z", {0.0f, 0.2f}, {0.0f, 0.3f}).m_hasCentre, 0);
    EXPECT_EQ(MakeChromaRegion(u"e", {}, {}).m_hasCentre, 0);
}

TEST_F(ChromaInfoTest, WellFormedFilesLoadAsWritten)
{
    CChromaInfo info;
    // A count of 0 is a valid file and replaces the eight built-in regions with an empty list.
    // That differs from a refused file, which returns 0 and keeps them.
    Put("0\r\n");
    EXPECT_EQ(info.LoadChromaText(m_path), 1);
    EXPECT_TRUE(info.m_regions.empty());

    // Blank lines and indentation between items, a region without a centre,
    // a triangle, a GBK name, an explicit sign and an exponent.
    Put("2\r\n\r\n  \xB2\xE2\xCA\xD4\r\n4\r\nx0=0\r\ny0=0\r\n\r\nx1=0.3\r\n  y1=+0.31\r\nx2=0.32\r\ny2=3.3e-1\r\n"
        "x3=0.34\r\ny3=0.29\r\n"
        "Hexagon\n7\nx0=0.3\ny0=0.3\nx1=0.1\ny1=0.1\nx2=0.2\ny2=0.2\nx3=0.3\ny3=0.3\nx4=0.4\ny4=0.4\nx5=0.5\ny5=0.5\n"
        "x6=0.6\ny6=0.6\n");
    // The first region has no centre and the corners (0.3, 0.31), (0.32, 0.33) and (0.34, 0.29),
    // which give the box checked below. The second uses bare line feeds, and its 7 points are a
    // centre and six corners.
    ASSERT_EQ(info.LoadChromaText(m_path), 1);
    ASSERT_EQ(info.m_regions.size(), 2u);
    const ChromaRegion& t = info.m_regions[0];
    EXPECT_EQ(t.m_name, CString(u"测试"));
    EXPECT_EQ(t.m_hasCentre, 0);
    ExpectBox(t, 0.3f, 0.34f, 0.29f, 0.33f);
    EXPECT_EQ(info.m_regions[1].m_xPoints.size(), 7u);
    ExpectBox(info.m_regions[1], 0.1f, 0.6f, 0.1f, 0.6f);

    // The GBK name survives a round trip.
    ASSERT_EQ(SaveChromaText(info.m_regions, m_path), 1);
    // The 12 bytes are the count line (3), the four name bytes with their line end (6) and the
    // point count line (3). The blank line and the indentation of the file that was read are gone.
    EXPECT_EQ(Bytes().substr(0, 12), "2\r\n\xB2\xE2\xCA\xD4\r\n4\r\n");
    CChromaInfo back;
    ASSERT_EQ(back.LoadChromaText(m_path), 1);
    EXPECT_EQ(back.m_regions[0].m_name, CString(u"测试"));
}

TEST_F(ChromaInfoTest, MalformedFilesKeepTheList)
{
    // The smallest complete region: a name, one point and its two coordinates. Behind a count that
    // is too high it gives the loader something valid to read before it runs out.
    const std::string entry = "A\r\n1\r\nx0=0.3\r\ny0=0.3\r\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Counts are not trusted: a huge one must end in a refusal, whether or not it fits an int.
    // Labels are case sensitive and must come in index order, x0, y0, x1, y1. A name may not
    // contain a blank, and coordinates must be finite. A negative count is refused here, although
    // the archive form accepts one as an empty list.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"only blanks", "\r\n  \r\n"},
        {"huge count", "2147483647\r\n" + entry},
        {"count beyond int", "99999999999\r\n" + entry},
        {"negative count", "-1\r\n"},
        {"fewer regions than counted", "2\r\n" + entry},
        {"cut off mid-entry", "1\r\nA\r\n2\r\nx0=0.3\r\ny0=0.3\r\nx1=0.4\r\n"},
        {"huge point count", "1\r\nA\r\n2000000000\r\nx0=0.3\r\ny0=0.3\r\n"},
        {"non-numeric count", "one\r\n"},
        {"non-numeric coordinate", "1\r\nA\r\n1\r\nx0=abc\r\ny0=0.3\r\n"},
        {"not a finite number", "1\r\nA\r\n1\r\nx0=nan\r\ny0=0.3\r\n"},
        {"indices out of order", "1\r\nA\r\n2\r\nx1=0.3\r\ny1=0.3\r\nx0=0.3\r\ny0=0.3\r\n"},
        {"wrong label", "1\r\nA\r\n1\r\nX0=0.3\r\ny0=0.3\r\n"},
        {"over-long name", "1\r\n" + std::string(260, 'n') + "\r\n1\r\nx0=0.3\r\ny0=0.3\r\n"},
        {"name with a blank", "1\r\nANSI 2700K\r\n1\r\nx0=0.3\r\ny0=0.3\r\n"},
    };
    for (const Case& c : cases) {
        Put(c.text);
        // A new object for each case brings back the eight regions. In "fewer regions than
        // counted" one region reads correctly first, so a loader that changed the list as it went
        // would not end with 8.
        CChromaInfo info;
        EXPECT_EQ(info.LoadChromaText(m_path), 0) << c.what;
        EXPECT_EQ(info.m_regions.size(), 8u) << c.what;
    }
    // A name of exactly 259 characters is still a name.
    Put("1\r\n" + std::string(259, 'n') + "\r\n1\r\nx0=0.3\r\ny0=0.3\r\n");
    // Together with the 260-character case above, this fixes the limit on both sides: 259 is
    // accepted, 260 is refused.
    CChromaInfo info;
    EXPECT_EQ(info.LoadChromaText(m_path), 1);

    // A file that does not exist counts as a refusal: the result is 0 and the built-in regions
    // stay.
    CChromaInfo missing;
    EXPECT_EQ(missing.LoadChromaText(CString::FromUtf8((m_dir / "none.txt").string())), 0);
    EXPECT_EQ(missing.m_regions.size(), 8u);
    // The folder "no" does not exist. Saving reports 0 and does not create it.
    EXPECT_EQ(SaveChromaText(missing.m_regions, CString::FromUtf8((m_dir / "no" / "x.txt").string())), 0);
}

// The reader refuses a whole file for one bad region, so writing such a region would lose all the
// others at the next load. The writer therefore applies the same rules to names and coordinates.
TEST_F(ChromaInfoTest, NothingTheReaderRefusesIsWritten)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(ChromaRegion&);
    };
    const Case cases[] = {
        {"infinite corner", [](ChromaRegion& r) { r.m_xPoints[2] = INFINITY; }},
        {"nan centre", [](ChromaRegion& r) { r.m_yPoints[0] = NAN; }},
        {"empty name", [](ChromaRegion& r) { r.m_name = u""; }},
        {"name with a tab", [](ChromaRegion& r) { r.m_name = u"A\tB"; }},
        {"over-long name", [](ChromaRegion& r) { r.m_name = CString(std::string(260, 'n')); }},
    };
    const std::string old = "0\r\n";
    for (const Case& c : cases) {
        // Written anew for each case, so that a file damaged by one case does not affect the next.
        Put(old);
        CChromaInfo info;
        // The second region is spoiled, not the first: a writer that checked each region only on
        // reaching it would already have replaced the old file with part of the new one.
        c.spoil(info.m_regions[1]);
        EXPECT_EQ(SaveChromaText(info.m_regions, m_path), 0) << c.what;
        EXPECT_EQ(Bytes(), old) << c.what << ": the file stays as it was";
    }
}

TEST_F(ChromaInfoTest, NameBytesGbkCannotDecodeSurviveOpenAndSave)
{
    // 0xFF cannot be the second byte of a GBK pair, so 0x81 0xFF has no character, while 0xB2 0xE2
    // after it does. The numbers already have six decimals and the lines end as the writer ends
    // them, so a difference after saving can only come from the name.
    Put("1\r\nBin\x81\xFF\xB2\xE2\r\n2\r\nx0=0.300000\r\ny0=0.310000\r\nx1=0.320000\r\ny1=0.330000\r\n");
    const std::string before = Bytes();
    CChromaInfo info;
    ASSERT_EQ(info.LoadChromaText(m_path), 1);
    ASSERT_EQ(SaveChromaText(info.m_regions, m_path), 1);
    EXPECT_EQ(Bytes(), before);
}

TEST(ChromaInfoArchiveTest, ArchiveFormRoundTripsAndIsBounded)
{
    CChromaInfo info;
    // Halves and quarters are exact in binary, so the stored bytes can be written out by hand.
    info.m_regions = {MakeChromaRegion(u"AB", {0.5f, 2.0f}, {0.25f, 0.75f})};
    std::vector<std::uint8_t> bytes;
    {
        // The inner block ends the archive's life before the bytes are compared.
        CArchive ar(bytes, CArchive::store);
        info.Serialize(ar);
    }
    // All numbers are little-endian, and the points are stored as x, y pairs although memory keeps
    // two separate lists. The box and the centre flag are not stored, so the reader has to derive
    // them.
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00,                          // one region
        0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x42, 0x00,  // "AB"
        0x02, 0x00, 0x00, 0x00,                          // two points
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E,  // 0.5, 0.25
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x3F,  // 2.0, 0.75
    };
    EXPECT_EQ(bytes, expected);

    CChromaInfo back;
    {
        CArchive ar(bytes, CArchive::load);
        back.Serialize(ar);
    }
    // `back` started with the eight built-in regions, so a size of 1 shows that loading replaces
    // the list and does not append to it.
    ASSERT_EQ(back.m_regions.size(), 1u);
    EXPECT_EQ(back.m_regions[0].m_name, CString(u"AB"));
    EXPECT_EQ(back.m_regions[0].m_hasCentre, 1);
    // The archive reader widens the initial box: x 2.0 leaves the minimum at 1.0.
    ExpectBox(back.m_regions[0], 1.0f, 2.0f, 0.75f, 0.75f);

    // The last three of the 32 bytes are missing, so the data ends inside the final y value, after
    // the name and the first point have been read.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
    CChromaInfo keep;
    CArchive truncated(cut, CArchive::load);
    EXPECT_THROW(keep.Serialize(truncated), CArchiveException);
    // The exception leaves the old list whole, so a caller that catches it can go on using the
    // object.
    EXPECT_EQ(keep.m_regions.size(), 8u);

    // The count is 0x7FFFFFFF, or 2147483647, with no region behind it. It must end in the
    // archive's own exception and not in an attempt to allocate that many regions.
    std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F};
    CArchive hugeCount(huge, CArchive::load);
    EXPECT_THROW(keep.Serialize(hugeCount), CArchiveException);
    EXPECT_EQ(keep.m_regions.size(), 8u);

    std::vector<std::uint8_t> none = {0xFE, 0xFF, 0xFF, 0xFF};  // a count below 1 empties the list
    CArchive negative(none, CArchive::load);
    // 0xFFFFFFFE read as a signed number is -2. This load succeeds without an exception, and the
    // eight regions that survived the two failures above are now dropped.
    keep.Serialize(negative);
    EXPECT_TRUE(keep.m_regions.empty());
}
