/*
 * Checks the list of SDCM ellipses in its three forms: the built-in defaults, the text file and
 * the binary archive. The file tests put bytes into a scratch file, load them into a `CSDCMInfo`,
 * and often save the list again to compare bytes. They hold loading and saving to an
 * all-or-nothing rule: a refused file leaves the list as it was, and a refused list leaves the
 * file as it was. One further test checks the distance in steps from an ellipse's centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "records/SDCMInfo.h"
#include "tests/platform/ScratchFileTest.h"

namespace {

// The built-in ellipses as the SDCM text file holds them.
const std::string kBuiltInSdcmText = "34\r\n"
                                     "F6500\r\n"
                                     "x=0.313000 y=0.337000\r\n"
                                     "g11=86.000000 g12=-40.000000 g22=45.000000\r\n"
                                     "xs=0.300000 ys=0.320000\r\n"
                                     "F5000\r\n"
                                     "x=0.346000 y=0.359000\r\n"
                                     "g11=56.000000 g12=-25.000000 g22=28.000000\r\n"
                                     "xs=0.330000 ys=0.340000\r\n"
                                     "F4000\r\n"
                                     "x=0.380000 y=0.380000\r\n"
                                     "g11=39.500000 g12=-21.500000 g22=26.000000\r\n"
                                     "xs=0.365000 ys=0.360000\r\n"
                                     "F3500\r\n"
                                     "x=0.409000 y=0.394000\r\n"
                                     "g11=38.000000 g12=-20.000000 g22=25.000000\r\n"
                                     "xs=0.395000 ys=0.375000\r\n"
                                     "F3000\r\n"
                                     "x=0.440000 y=0.403000\r\n"
                                     "g11=39.000000 g12=-19.500000 g22=27.500000\r\n"
                                     "xs=0.425000 ys=0.380000\r\n"
                                     "F2700\r\n"
                                     "x=0.463000 y=0.420000\r\n"
                                     "g11=44.000000 g12=-18.600000 g22=27.000000\r\n"
                                     "xs=0.450000 ys=0.400000\r\n"
                                     "2700K(Note1)\r\n"
                                     "x=0.459000 y=0.412000\r\n"
                                     "g11=40.000000 g12=-19.500000 g22=28.000000\r\n"
                                     "xs=0.446000 ys=0.390000\r\n"
                                     "3000K/Warm_white\r\n"
                                     "x=0.440000 y=0.403000\r\n"
                                     "g11=39.000000 g12=-19.500000 g22=27.500000\r\n"
                                     "xs=0.425000 ys=0.380000\r\n"
                                     "3500K/White\r\n"
                                     "x=0.411000 y=0.393000\r\n"
                                     "g11=38.000000 g12=-20.000000 g22=25.000000\r\n"
                                     "xs=0.395000 ys=0.375000\r\n"
                                     "4000K/Cool_white\r\n"
                                     "x=0.380000 y=0.380000\r\n"
                                     "g11=39.500000 g12=-21.500000 g22=26.000000\r\n"
                                     "xs=0.365000 ys=0.360000\r\n"
                                     "5000K\r\n"
                                     "x=0.346000 y=0.359000\r\n"
                                     "g11=56.000000 g12=-25.000000 g22=28.000000\r\n"
                                     "xs=0.330000 ys=0.340000\r\n"
                                     "6500K/Daylight\r\n"
                                     "x=0.313000 y=0.337000\r\n"
                                     "g11=86.000000 g12=-40.000000 g22=45.000000\r\n"
                                     "xs=0.300000 ys=0.320000\r\n"
                                     "8000K/EDF\r\n"
                                     "x=0.296000 y=0.302000\r\n"
                                     "g11=110.000000 g12=-60.000000 g22=60.000000\r\n"
                                     "xs=0.283000 ys=0.282000\r\n"
                                     "5300K/ENM\r\n"
                                     "x=0.337000 y=0.345000\r\n"
                                     "g11=75.000000 g12=-35.000000 g22=35.000000\r\n"
                                     "xs=0.323000 ys=0.327000\r\n"
                                     "2700K/ELR\r\n"
                                     "x=0.455000 y=0.405000\r\n"
                                     "g11=40.000000 g12=-24.000000 g22=30.000000\r\n"
                                     "xs=0.440000 ys=0.388000\r\n"
                                     "7200K/national\r\n"
                                     "x=0.303900 y=0.314000\r\n"
                                     "g11=109.599998 g12=-53.500000 g22=54.799999\r\n"
                                     "xs=0.289000 ys=0.295000\r\n"
                                     "5000K/NEC\r\n"
                                     "x=0.344000 y=0.352000\r\n"
                                     "g11=60.000000 g12=-30.000000 g22=30.000000\r\n"
                                     "xs=0.330000 ys=0.332000\r\n"
                                     "3000K/NEC\r\n"
                                     "x=0.437000 y=0.405000\r\n"
                                     "g11=40.000000 g12=-19.000000 g22=26.000000\r\n"
                                     "xs=0.424000 ys=0.385000\r\n"
                                     "6100K/YANKON\r\n"
                                     "x=0.319000 y=0.347000\r\n"
                                     "g11=86.000000 g12=-40.000000 g22=45.000000\r\n"
                                     "xs=0.305000 ys=0.330000\r\n"
                                     "2800K/YANKON\r\n"
                                     "x=0.463000 y=0.430000\r\n"
                                     "g11=44.000000 g12=-18.600000 g22=27.000000\r\n"
                                     "xs=0.450000 ys=0.410000\r\n"
                                     "ED(6700K)/NEC\r\n"
                                     "x=0.308000 y=0.316000\r\n"
                                     "g11=110.000000 g12=-60.000000 g22=55.000000\r\n"
                                     "xs=0.295000 ys=0.300000\r\n"
                                     "EL(2800K)/NEC\r\n"
                                     "x=0.454000 y=0.412000\r\n"
                                     "g11=41.000000 g12=-20.000000 g22=30.000000\r\n"
                                     "xs=0.440000 ys=0.395000\r\n"
                                     "ANSI/2700K\r\n"
                                     "x=0.459000 y=0.412000\r\n"
                                     "g11=40.000000 g12=-19.500000 g22=28.000000\r\n"
                                     "xs=0.445000 ys=0.395000\r\n"
                                     "ANSI/3000K\r\n"
                                     "x=0.440000 y=0.403000\r\n"
                                     "g11=39.000000 g12=-19.500000 g22=27.500000\r\n"
                                     "xs=0.425000 ys=0.387000\r\n"
                                     "ANSI/3500K\r\n"
                                     "x=0.411000 y=0.393000\r\n"
                                     "g11=38.000000 g12=-20.000000 g22=25.000000\r\n"
                                     "xs=0.395000 ys=0.375000\r\n"
                                     "ANSI/4100K\r\n"
                                     "x=0.380000 y=0.380000\r\n"
                                     "g11=39.500000 g12=-21.500000 g22=26.000000\r\n"
                                     "xs=0.365000 ys=0.363000\r\n"
                                     "ANSI/5000K\r\n"
                                     "x=0.346000 y=0.359000\r\n"
                                     "g11=56.000000 g12=-25.000000 g22=28.000000\r\n"
                                     "xs=0.330000 ys=0.342000\r\n"
                                     "ANSI/6000K\r\n"
                                     "x=0.313000 y=0.337000\r\n"
                                     "g11=86.000000 g12=-40.000000 g22=45.000000\r\n"
                                     "xs=0.298000 ys=0.317000\r\n"
                                     "ANSI-C78-377/2700K\r\n"
                                     "x=0.457800 y=0.410100\r\n"
                                     "g11=40.000000 g12=-19.500000 g22=28.000000\r\n"
                                     "xs=0.442800 ys=0.390100\r\n"
                                     "ANSI-C78-377/3000K\r\n"
                                     "x=0.433800 y=0.403000\r\n"
                                     "g11=39.000000 g12=-19.500000 g22=27.500000\r\n"
                                     "xs=0.418800 ys=0.383000\r\n"
                                     "ANSI-C78-377/4000K\r\n"
                                     "x=0.381800 y=0.379700\r\n"
                                     "g11=39.500000 g12=-21.500000 g22=26.000000\r\n"
                                     "xs=0.366800 ys=0.359700\r\n"
                                     "ANSI-C78-377/5000K\r\n"
                                     "x=0.344700 y=0.355300\r\n"
                                     "g11=56.000000 g12=-25.000000 g22=28.000000\r\n"
                                     "xs=0.329700 ys=0.335300\r\n"
                                     "ANSI-C78-377/5700K\r\n"
                                     "x=0.328700 y=0.341700\r\n"
                                     "g11=86.000000 g12=-40.000000 g22=45.000000\r\n"
                                     "xs=0.313700 ys=0.321700\r\n"
                                     "ANSI-C78-377/6500K\r\n"
                                     "x=0.312300 y=0.328200\r\n"
                                     "g11=86.000000 g12=-40.000000 g22=45.000000\r\n"
                                     "xs=0.297300 ys=0.308200\r\n";

// Gives the file tests a scratch file: `Put` sets its content, `Bytes` reads it back, and `m_path`
// is what the loader and the writer are given.
class SdcmInfoTest : public ScratchFileTest {
protected:
    SdcmInfoTest() : ScratchFileTest("sdcm.txt") {}
};

// One entry without the leading count, so that tests can put any count in front of it. The name
// takes the first four characters, and `substr(4)` drops it to attach another name.
const std::string kOne = "Mine\r\nx=0.3 y=0.31\r\ng11=40 g12=-20 g22=30\r\nxs=0.29 ys=0.3\r\n";

}  // namespace

// The default constructor fills the list, so saving it untouched must reproduce the text above
// byte for byte, including the order of the entries, the CRLF line ends and the six decimals.
TEST_F(SdcmInfoTest, BuiltInEllipsesAndTheirFile)
{
    CSDCMInfo info;
    ASSERT_EQ(info.m_ellipses.size(), 34u);
    EXPECT_EQ(info.m_ellipses[0].m_name, CString(u"F6500"));
    EXPECT_EQ(info.m_ellipses[33].m_name, CString(u"ANSI-C78-377/6500K"));
    for (const SdcmEllipse& e : info.m_ellipses) {
        // These three fields are not in the text file. Their defaults are checked here so that the
        // same values after loading can be told apart from stored ones.
        EXPECT_EQ(e.m_r1, 5);
        EXPECT_EQ(e.m_r2, 6);
        EXPECT_EQ(e.m_checked, 1);
    }

    ASSERT_EQ(SaveSdcmText(m_path, info.m_ellipses), 1);
    // The fields are floats, which shows in the text: 109.6 has no exact float and is written as
    // 109.599998, and 54.8 as 54.799999.
    EXPECT_EQ(Bytes(), kBuiltInSdcmText);

    // What the file does not hold comes back as 5, 6 and ticked.
    CSDCMInfo back;
    // Entry 0 is changed before loading, so that the 5 and the tick found afterwards must come
    // from fresh entries. A loader that filled the old entries in place would leave 9 and 0
    // behind.
    back.m_ellipses[0].m_checked = 0;
    back.m_ellipses[0].m_r1 = 9;
    ASSERT_EQ(back.LoadSdcmText(m_path), 1);
    ASSERT_EQ(back.m_ellipses.size(), 34u);
    for (std::size_t i = 0; i < 34; ++i) {
        const SdcmEllipse& a = info.m_ellipses[i];
        const SdcmEllipse& b = back.m_ellipses[i];
        EXPECT_EQ(a.m_name, b.m_name);
        // Pointers to members let one loop compare the seven float fields. Printing six decimals
        // rounds by at most 0.0000005, so the tolerance of 0.000005 leaves room for that and for
        // the conversion to float.
        for (auto field : {&SdcmEllipse::m_x, &SdcmEllipse::m_y, &SdcmEllipse::m_g11, &SdcmEllipse::m_g12,
                           &SdcmEllipse::m_g22, &SdcmEllipse::m_xs, &SdcmEllipse::m_ys})
            EXPECT_NEAR(a.*field, b.*field, 5e-6) << i;
        EXPECT_EQ(b.m_r1, 5);
        EXPECT_EQ(b.m_checked, 1);
    }
}

// The distance is 100 √(g11 dx² + 2 g12 dx dy + g22 dy²), measured from the ellipse's centre. With
// F5000 (56, -25, 28) and dx = dy = 0.01 that is 100 √(34 · 0.0001), about 5.83; counting the
// cross term once would give about 7.68.
TEST(SdcmDistanceTest, StepsFromTheCentre)
{
    const CSDCMInfo info;
    const SdcmEllipse& f5000 = info.m_ellipses[1];
    ASSERT_EQ(f5000.m_name, CString(u"F5000"));
    struct Case {
        double x, y, expected;
    };
    const std::vector<Case> cases = {
        {0.346, 0.359, 0.0},
        {0.356, 0.359, 100 * std::sqrt(56 * 0.0001)},                  // about 7.48
        {0.346, 0.369, 100 * std::sqrt(28 * 0.0001)},                  // dy only
        {0.356, 0.369, 100 * std::sqrt((56 - 2 * 25 + 28) * 0.0001)},  // the cross term counts twice
    };
    // The centre is stored in single precision while the cases are doubles, so the result may miss
    // the exact value by a little, even at the centre itself. The tolerance covers this.
    for (const Case& c : cases)
        EXPECT_NEAR(SdcmDistance(f5000, c.x, c.y), c.expected, 1e-3) << c.x << ", " << c.y;
    // The same point as the second case, but against a plain number: √0.0056 is 0.07483, times
    // 100. It does not share the formula written in the table.
    EXPECT_NEAR(SdcmDistance(f5000, 0.356, 0.359), 7.483, 1e-3);
}

TEST_F(SdcmInfoTest, WellFormedFilesLoadAsWritten)
{
    CSDCMInfo info;
    // A count of zero is a valid file and not an error: the load succeeds and replaces the 34
    // built-in entries with an empty list.
    Put("0\r\n");
    EXPECT_EQ(info.LoadSdcmText(m_path), 1);
    EXPECT_TRUE(info.m_ellipses.empty());

    // Fields may sit on other lines or have no blank between them; a GBK name.
    Put("2\r\n\r\n\xB2\xE2\xCA\xD4\r\nx=0.3\r\ny=0.31\r\n\r\ng11=40 g12=-20 g22=30 xs=0.29 ys=0.3\r\n" + kOne);
    // The count is 2 and the entries are laid out differently: the first has blank lines and its
    // fields spread over other lines, the second is the regular form. Both must be read, so line
    // breaks carry no meaning between fields.
    ASSERT_EQ(info.LoadSdcmText(m_path), 1);
    ASSERT_EQ(info.m_ellipses.size(), 2u);
    // The four name bytes are two GBK characters of two bytes each; in memory the name is held as
    // Unicode text.
    EXPECT_EQ(info.m_ellipses[0].m_name, CString(u"测试"));
    EXPECT_FLOAT_EQ(info.m_ellipses[0].m_g12, -20.0f);
    EXPECT_FLOAT_EQ(info.m_ellipses[1].m_ys, 0.3f);

    // Saving restores the regular layout and encodes the name in GBK again. The 11 bytes compared
    // are the count with its line end (3), the name (4), its line end (2) and the start of the
    // next line (2), so the blank lines must be gone.
    ASSERT_EQ(SaveSdcmText(m_path, info.m_ellipses), 1);
    EXPECT_EQ(Bytes().substr(0, 11), "2\r\n\xB2\xE2\xCA\xD4\r\nx=");
}

TEST_F(SdcmInfoTest, MalformedFilesKeepTheList)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text breaks one rule: a count must be present, not negative and matched by the entries
    // that follow; values must be numbers; labels are case-sensitive, so `Y=` is not `y=`; names
    // have a length limit below 260 and hold no blank. The huge count, 2147483647, must fail
    // without room being made for that many entries.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"huge count", "2147483647\r\n" + kOne},
        {"negative count", "-3\r\n"},
        {"cut off mid-entry", "1\r\nMine\r\nx=0.3 y=0.31\r\ng11=40 g12="},
        {"non-numeric value", "1\r\nMine\r\nx=0.3 y=abc\r\ng11=40 g12=-20 g22=30\r\nxs=0.29 ys=0.3\r\n"},
        {"wrong label", "1\r\nMine\r\nx=0.3 Y=0.31\r\ng11=40 g12=-20 g22=30\r\nxs=0.29 ys=0.3\r\n"},
        {"over-long name", "1\r\n" + std::string(260, 'n') + kOne.substr(4)},
        {"name with a blank", "1\r\nMy standard\r\nx=0.3 y=0.31\r\ng11=40 g12=-20 g22=30\r\nxs=0.29 ys=0.3\r\n"},
    };
    for (const Case& c : cases) {
        Put(c.text);
        // A new object for each case, so that the 34 entries checked below are its own defaults
        // and not the remains of an earlier case. A loader that cleared or filled the list before
        // reaching the bad field would change that size.
        CSDCMInfo info;
        EXPECT_EQ(info.LoadSdcmText(m_path), 0) << c.what;
        EXPECT_EQ(info.m_ellipses.size(), 34u) << c.what;
    }
    // A path that cannot be opened counts as a refusal too: loading returns 0 and keeps the list,
    // and saving into a folder that does not exist returns 0.
    CSDCMInfo missing;
    EXPECT_EQ(missing.LoadSdcmText(CString::FromUtf8((m_dir / "none.txt").string())), 0);
    EXPECT_EQ(missing.m_ellipses.size(), 34u);
    EXPECT_EQ(SaveSdcmText(CString::FromUtf8((m_dir / "no" / "x.txt").string()), missing.m_ellipses), 0);
}

// The writer applies the reader's limits, since a saved file that could not be loaded again would
// lose the user's list. The cases cover numbers that are not finite and names that are empty, too
// long or contain a blank.
TEST_F(SdcmInfoTest, NothingTheReaderRefusesIsWritten)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*spoil)(SdcmEllipse&);
    };
    const Case cases[] = {
        {"infinite g11", [](SdcmEllipse& e) { e.m_g11 = INFINITY; }},
        {"nan x", [](SdcmEllipse& e) { e.m_x = NAN; }},
        {"negative infinite ys", [](SdcmEllipse& e) { e.m_ys = -INFINITY; }},
        {"empty name", [](SdcmEllipse& e) { e.m_name = u""; }},
        {"name with a blank", [](SdcmEllipse& e) { e.m_name = u"My standard"; }},
        {"over-long name", [](SdcmEllipse& e) { e.m_name = CString(std::string(260, 'n')); }},
    };
    for (const Case& c : cases) {
        // Puts a known good file in place before each case, as the comparison below needs a
        // baseline.
        Put(kBuiltInSdcmText);
        CSDCMInfo info;
        // The fourth entry is spoiled, not the first. A writer that checked each entry just before
        // writing it to the file would already have replaced the old content with the entries
        // before it.
        c.spoil(info.m_ellipses[3]);
        EXPECT_EQ(SaveSdcmText(m_path, info.m_ellipses), 0) << c.what;
        EXPECT_EQ(Bytes(), kBuiltInSdcmText) << c.what << ": the file stays as it was";
    }
    // The largest floats are written in full and read back.
    CSDCMInfo info;
    // In fixed notation this value has 39 digits before the decimal point, so a writer with a
    // short buffer, or a reader with a tight limit on the length of a number, would fail here. The
    // comparison after loading is exact.
    info.m_ellipses[0].m_g11 = 3.4028235e38f;
    info.m_ellipses[0].m_g12 = -3.4028235e38f;
    ASSERT_EQ(SaveSdcmText(m_path, info.m_ellipses), 1);
    CSDCMInfo back;
    ASSERT_EQ(back.LoadSdcmText(m_path), 1);
    EXPECT_EQ(back.m_ellipses[0].m_g11, 3.4028235e38f);
    EXPECT_EQ(back.m_ellipses[0].m_g12, -3.4028235e38f);
}

// 0x81 opens a two-byte character but 0xFF cannot complete it, and the final 0xFE has no second
// byte. Between them stands a valid pair. The name must come back with the same bytes, so the
// broken ones may not be dropped or replaced by a substitute character on the way through Unicode.
TEST_F(SdcmInfoTest, NameBytesGbkCannotDecodeSurviveOpenAndSave)
{
    const std::string name = "Lot\x81\xFF\xB2\xE2\xFE";
    // The numbers are already in the writer's six-decimal form, so that any difference after
    // saving comes from the name.
    Put("1\r\n" + name +
        "\r\nx=0.300000 y=0.310000\r\ng11=40.000000 g12=-20.000000 g22=30.000000\r\n"
        "xs=0.290000 ys=0.300000\r\n");
    const std::string before = Bytes();
    CSDCMInfo info;
    ASSERT_EQ(info.LoadSdcmText(m_path), 1);
    ASSERT_EQ(SaveSdcmText(m_path, info.m_ellipses), 1);
    EXPECT_EQ(Bytes(), before);
}

// The archive holds a 4-byte count and then, for each ellipse, its name and seven 4-byte floats,
// all little-endian. For one ellipse named "E" that makes 4 + 6 + 28 = 38 bytes. The steps and the
// tick are left out here as well.
TEST(SdcmInfoArchiveTest, ArchiveFormRoundTripsAndIsBounded)
{
    CSDCMInfo info;
    // Replaces the built-in entries by a single one. Its non-zero fields have short exact bit
    // patterns, and they lie apart, so that swapped fields would show in the bytes.
    info.m_ellipses.assign(1, SdcmEllipse());
    info.m_ellipses[0].m_name = u"E";
    info.m_ellipses[0].m_x = 0.5f;
    info.m_ellipses[0].m_g11 = 2.0f;
    info.m_ellipses[0].m_ys = -1.0f;
    std::vector<std::uint8_t> bytes;
    {
        // The inner block ends the archive's life before the bytes are compared.
        CArchive ar(bytes, CArchive::store);
        info.Serialize(ar);
    }
    // The name is written as the marker FF FE FF, a length of 1 in characters, and then UTF-16
    // with the low byte first.
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00,                                      // one ellipse
        0xFF, 0xFE, 0xFF, 0x01, 0x45, 0x00,                          // "E"
        0x00, 0x00, 0x00, 0x3F, 0,    0,    0,    0,                 // x 0.5, y 0
        0x00, 0x00, 0x00, 0x40, 0,    0,    0,    0,    0, 0, 0, 0,  // g11 2, g12 0, g22 0
        0,    0,    0,    0,    0x00, 0x00, 0x80, 0xBF,              // xs 0, ys -1
    };
    EXPECT_EQ(bytes, expected);

    CSDCMInfo back;
    {
        CArchive ar(bytes, CArchive::load);
        back.Serialize(ar);
    }
    ASSERT_EQ(back.m_ellipses.size(), 1u);
    EXPECT_EQ(back.m_ellipses[0].m_name, CString(u"E"));
    EXPECT_EQ(back.m_ellipses[0].m_ys, -1.0f);
    // Not stored in the archive, so this is the default of a newly made entry.
    EXPECT_EQ(back.m_ellipses[0].m_r2, 6);

    // Without its last byte the data ends inside the final float, when all else has been read. The
    // exception must still leave the 34 entries in place, so the list may be replaced only once
    // reading has succeeded.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    CSDCMInfo keep;
    CArchive truncated(cut, CArchive::load);
    EXPECT_THROW(keep.Serialize(truncated), CArchiveException);
    EXPECT_EQ(keep.m_ellipses.size(), 34u);
    // A count of 0x7FFFFFFF with nothing behind it must end in the archive's own exception, not in
    // an attempt to allocate that many entries. `keep` is used again, which also shows that the
    // first failure left it usable.
    std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F};
    CArchive hugeCount(huge, CArchive::load);
    EXPECT_THROW(keep.Serialize(hugeCount), CArchiveException);
    EXPECT_EQ(keep.m_ellipses.size(), 34u);
}
