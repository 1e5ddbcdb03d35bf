// System settings and product mark in "kolm.cfg".
#include "platform/Archive.h"
#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "records/MarkInfo.h"
#include "records/RecordGlobals.h"
#include "records/SysSettingInfo.h"
#include "tests/platform/ScratchFileTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixture for tests that work on a scratch "kolm.cfg". The two aliases below name this same class,
// so the settings and mark suites share its helpers and differ only in their suite names.
class ConfigFile : public ScratchFileTest {
protected:
    ConfigFile() : ScratchFileTest("kolm.cfg") {}

    CString Value(const char16_t* section, const char16_t* key) const
    {
        // The fallback text tells a missing key from one that is present but empty, which would
        // read as an empty string.
        return GetPrivateProfileStringW(section, key, u"<missing>", m_path);
    }
};

using SettingsFile = ConfigFile;
using MarkFile = ConfigFile;

TEST_F(SettingsFile, ConstructorValues)
{
    const CSysSettingInfo s;
    EXPECT_EQ(s.m_addMinute, 0);
    EXPECT_EQ(s.m_addSecond, 3);
    EXPECT_EQ(s.m_testHour, 1);
    EXPECT_EQ(s.m_testMinute, 0);
    // The constructor leaves these two print options off, but loading a profile without their keys
    // turns them on, as the next test shows. The two sets of defaults are separate, and so is the
    // empty logo path below.
    EXPECT_EQ(s.m_printHeadFoot, 0);
    EXPECT_EQ(s.m_multiPagePrint, 0);
    EXPECT_TRUE(s.m_logoFile.IsEmpty());
    EXPECT_EQ(s.m_eleType, CString(u"QM205"));
    EXPECT_EQ(s.m_eleComPort, CString(u"COM1"));
    EXPECT_EQ(s.m_comPort, CString(u"COM1"));
    EXPECT_EQ(s.m_commId, 140);
    EXPECT_EQ(s.m_vfSet, 0.0f);
}

TEST_F(SettingsFile, DefaultsWithoutAFile)
{
    CSysSettingInfo s;
    s.m_eleType = u"KEPT";  // a missing ELETYPE keeps what the field held
    // Set to 1 first, so the 0 expected below proves that loading writes the global and does not
    // merely leave it alone.
    g_barcodeMode = 1;
    s.LoadSettingsProfile(m_path);

    // Starts from the constructor's values and changes only what loading sets differently when
    // keys are missing. The remaining fields must match the constructor.
    CSysSettingInfo expected;
    expected.m_printHeadFoot = 1;
    expected.m_multiPagePrint = 1;
    expected.m_eleType = u"KEPT";
    expected.m_logoFile = GetProgramFolder() + CString(u"logo.bmp");
    EXPECT_EQ(s, expected);
    EXPECT_EQ(g_barcodeMode.load(), 0);
    // Loading only reads: a missing file must still be missing afterwards.
    EXPECT_FALSE(fs::exists(m_dir / "kolm.cfg"));
}

TEST_F(SettingsFile, WritesEveryKeyInOrderAsAnsiWithCrLf)
{
    CSysSettingInfo s;
    s.m_addMinute = 2;
    s.m_showPpfRqe = 1;
    s.m_title = u8"测试报告";
    // CR and LF are each replaced by one space, hence the two spaces in the expected FOOTER line.
    // An unreplaced line break would split the value over two lines of the profile.
    s.m_footer = u"Line one\r\nline two";
    s.m_logoFile = u"/opt/kolm/logo.bmp";
    s.m_commId = 200;
    // Set points are stored as whole hundredths, rounded to the nearest: 12.345 becomes 1235,
    // where cutting off would give 1234, and 0.53 becomes 53.
    s.m_vfSet = 12.345f;
    s.m_ifSet = 0.53f;
    s.m_isBarcode = 1;
    s.m_flickerWithSpectrum = 1;  // never stored
    s.SaveSettingsProfile(m_path);

    // The complete file, byte for byte. Empty texts still get their line, untouched fields appear
    // with the constructor's values, and the Chinese title is written in GBK, two bytes per
    // character.
    const std::string expected = "[SETTING]\r\n"
                                 "ADDMINUTE=2\r\n"
                                 "ADDSECOND=3\r\n"
                                 "TESTHOUR=1\r\n"
                                 "TESTMINUTE=0\r\n"
                                 "PRINTHEADFOOT=0\r\n"
                                 "MULTIPAGEPRINT=0\r\n"
                                 "SHOWPPFRQE=1\r\n"
                                 "PRINTCOLOR=0\r\n"
                                 "MULTISPECT=0\r\n"
                                 "SHORUMOL=0\r\n"
                                 "PRINTTM30=0\r\n"
                                 "OUTPUTPIC=0\r\n"
                                 "SHOWPLM=0\r\n"
                                 "SHOWRVALUE=0\r\n"
                                 "COMPANY=\r\n"
                                 "WEBSITE=\r\n"
                                 "TEL=\r\n"
                                 "FAX=\r\n"
                                 "LOGOFILE=/opt/kolm/logo.bmp\r\n"
                                 "FOOTER=Line one  line two\r\n"
                                 "TITLE=\xB2\xE2\xCA\xD4\xB1\xA8\xB8\xE6\r\n"
                                 "ENABLEELE=0\r\n"
                                 "ELEAUTO=0\r\n"
                                 "ELETYPE=QM205\r\n"
                                 "ELECOMPORT=COM1\r\n"
                                 "COMPORT=COM1\r\n"
                                 "COMMID=200\r\n"
                                 "ISWIFI=0\r\n"
                                 "ISBARCODE=1\r\n"
                                 "LOCKREF=0\r\n"
                                 "VFSET=1235\r\n"
                                 "IFSET=53\r\n";
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(SettingsFile, RoundTripOfEveryStoredKey)
{
    CSysSettingInfo s;
    s.m_addMinute = 5;
    s.m_addSecond = 30;
    s.m_testHour = 0;
    s.m_testMinute = 45;
    // 0 is the opposite of what loading assumes for a missing key, so a key that was not written
    // or not read would make the comparison fail. The empty ELETYPE and LOGOFILE below work the
    // same way.
    s.m_printHeadFoot = 0;
    s.m_multiPagePrint = 0;
    s.m_printColor = 1;
    s.m_multiSpect = 1;
    s.m_shorUmol = 1;
    s.m_printTm30 = 1;
    s.m_outputPic = 1;
    s.m_showPlm = 1;
    s.m_showRValue = 1;
    s.m_showPpfRqe = 1;
    s.m_footer = u"footer";
    s.m_title = u8"标题";
    s.m_company = u"";
    s.m_website = u"www.example.org";
    s.m_tel = u"+86 10 1234";
    s.m_fax = u"+86 10 5678";
    s.m_logoFile = u"";
    s.m_vfSet = 220.5f;
    // A negative set point keeps its sign, as -125 in the file. Both set points are exact in
    // binary, so the records can be compared with plain equality.
    s.m_ifSet = -1.25f;
    s.m_lockRef = 1;
    s.m_enableEle = 1;
    s.m_eleAuto = 1;
    s.m_eleType = u"";
    s.m_eleComPort = u"/dev/ttyUSB1";
    s.m_comPort = u"/dev/ttyACM0";
    s.m_commId = 7;
    s.m_isWifi = 1;
    s.m_isBarcode = 1;
    s.SaveSettingsProfile(m_path);

    CSysSettingInfo loaded;
    loaded.LoadSettingsProfile(m_path);
    // Empty texts read back empty, not as their defaults.
    EXPECT_EQ(loaded, s);
    // Loading also publishes ISBARCODE in the global, besides setting the member.
    EXPECT_EQ(g_barcodeMode.load(), 1);
}

TEST_F(SettingsFile, ValuesReadFromAHandWrittenFile)
{
    // Covers input that saving would not produce itself: a COMMID above 255 and a footer of 300
    // characters, of which loading keeps the first 259. The empty ELETYPE counts as present, so it
    // clears the constructor's text.
    Put("[SETTING]\r\n"
        "VFSET=1234\r\n"
        "IFSET=-7\r\n"
        "COMMID=300\r\n"
        "FOOTER=" +
        std::string(300, 'f') +
        "\r\n"
        "PRINTHEADFOOT=0\r\n"
        "ELETYPE=\r\n");
    CSysSettingInfo s;
    s.LoadSettingsProfile(m_path);
    EXPECT_FLOAT_EQ(s.m_vfSet, 12.34f);
    EXPECT_FLOAT_EQ(s.m_ifSet, -0.07f);
    // 300 - 256 = 44. The reduced value is what a later save writes, so the file's 300 is gone
    // after one load and save.
    EXPECT_EQ(s.m_commId, 44);  // the low eight bits of 300
    EXPECT_EQ(s.m_footer, CString(std::string(259, 'f')));
    EXPECT_EQ(s.m_printHeadFoot, 0);
    EXPECT_TRUE(s.m_eleType.IsEmpty());

    s.SaveSettingsProfile(m_path);
    EXPECT_EQ(Value(u"SETTING", u"VFSET"), CString(u"1234"));
    EXPECT_EQ(Value(u"SETTING", u"IFSET"), CString(u"-7"));
    EXPECT_EQ(Value(u"SETTING", u"COMMID"), CString(u"44"));
}

TEST_F(SettingsFile, SetPointsAreStableOverLoadAndSaveCycles)
{
    CSysSettingInfo s;
    // Neither 0.53 nor 1.15 has an exact float; the nearest ones lie slightly below. With
    // truncation instead of rounding a cycle could turn 53 into 52 and lose another hundredth each
    // time.
    s.m_vfSet = 0.53f;
    s.m_ifSet = 1.15f;
    s.SaveSettingsProfile(m_path);
    for (int cycle = 0; cycle < 10; ++cycle) {
        CSysSettingInfo next;
        next.LoadSettingsProfile(m_path);
        next.SaveSettingsProfile(m_path);
    }
    EXPECT_EQ(Value(u"SETTING", u"VFSET"), CString(u"53"));
    EXPECT_EQ(Value(u"SETTING", u"IFSET"), CString(u"115"));
    CSysSettingInfo last;
    last.LoadSettingsProfile(m_path);
    EXPECT_EQ(last.m_vfSet, 0.53f);
    EXPECT_EQ(last.m_ifSet, 1.15f);
}

TEST_F(SettingsFile, LargeSetPointsAreWrittenBackAsRead)
{
    // A float cannot carry these values through a division by 100. 99999999 becomes 999999.99,
    // whose nearest float is 1000000, and that would be written as 100000000. The integer that was
    // read must therefore be remembered and written back as long as the set point is unchanged.
    const std::string values[] = {"16777216", "16777217", "16777219", "2147483647", "-2147483647", "99999999"};
    for (const std::string& v : values) {
        Put("[SETTING]\r\nVFSET=" + v + "\r\nIFSET=" + v + "\r\n");
        for (int cycle = 0; cycle < 3; ++cycle) {
            CSysSettingInfo s;
            s.LoadSettingsProfile(m_path);
            s.SaveSettingsProfile(m_path);
        }
        EXPECT_EQ(Value(u"SETTING", u"VFSET"), CString::FromUtf8(v));
        EXPECT_EQ(Value(u"SETTING", u"IFSET"), CString::FromUtf8(v));
    }
    // A set point changed after reading is written from its new value.
    Put("[SETTING]\r\nVFSET=16777217\r\n");
    CSysSettingInfo s;
    s.LoadSettingsProfile(m_path);
    // A new value takes precedence over the integer remembered from loading, so the file gets 1250
    // and not 16777217.
    s.m_vfSet = 12.5f;
    s.SaveSettingsProfile(m_path);
    EXPECT_EQ(Value(u"SETTING", u"VFSET"), CString(u"1250"));
}

TEST_F(SettingsFile, TimingPartsOutsideTheirRangeReadAsDefaults)
{
    struct Case {
        const char* text;
        int addMinute, addSecond, testHour, testMinute;
    };
    // Each part is accepted from 0 to 99999. Anything outside, such as -1 or 100000, gives the
    // default 0, 3, 1 or 0 and not the nearest limit. Zero is a valid entry and must not be taken
    // for a missing one.
    const Case cases[] = {
        {"ADDMINUTE=99999999\r\nADDSECOND=-1\r\nTESTHOUR=2147483647\r\nTESTMINUTE=100000\r\n", 0, 3, 1, 0},
        {"ADDMINUTE=99999\r\nADDSECOND=99999\r\nTESTHOUR=99999\r\nTESTMINUTE=99999\r\n", 99999, 99999, 99999, 99999},
        {"ADDMINUTE=0\r\nADDSECOND=0\r\nTESTHOUR=0\r\nTESTMINUTE=0\r\n", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Put(std::string("[SETTING]\r\n") + c.text);
        CSysSettingInfo s;
        s.LoadSettingsProfile(m_path);
        EXPECT_EQ(s.m_addMinute, c.addMinute) << c.text;
        EXPECT_EQ(s.m_addSecond, c.addSecond) << c.text;
        EXPECT_EQ(s.m_testHour, c.testHour) << c.text;
        EXPECT_EQ(s.m_testMinute, c.testMinute) << c.text;
        // The largest accepted parts still give an interval and a duration in an int.
        EXPECT_LE(std::int64_t{s.m_testHour} * 3600 + std::int64_t{s.m_testMinute} * 60, INT32_MAX);
    }
}

TEST_F(SettingsFile, TextBytesGbkCannotDecodeSurviveLoadAndSave)
{
    // The text mixes a valid two-byte character with bytes that form none, and it ends in a lead
    // byte with nothing after it. Such bytes have to be carried through the conversion to text and
    // back unchanged.
    const std::string title = "Lab\x81\xFF\xB2\xE2\xFE";
    Put("[SETTING]\r\nTITLE=" + title + "\r\n[MARK]\r\nMODEL=" + title + "\r\n");
    CSysSettingInfo s;
    s.LoadSettingsProfile(m_path);
    s.SaveSettingsProfile(m_path);
    // The mark is loaded from the file the settings have just saved, so its MODEL line has also
    // passed through the rewriting of another section.
    CMarkInfo m;
    m.LoadMarkProfile(m_path);
    m.SaveMarkProfile(m_path);
    EXPECT_NE(Bytes().find("TITLE=" + title + "\r\n"), std::string::npos);
    EXPECT_NE(Bytes().find("MODEL=" + title + "\r\n"), std::string::npos);
}

TEST_F(SettingsFile, OtherSectionsSurviveASave)
{
    Put("[DATANAME]\r\nNAME1=Lux\r\nNAME2=CCT\r\n[SETTING]\r\nADDSECOND=9\r\n");
    CSysSettingInfo s;
    s.LoadSettingsProfile(m_path);
    EXPECT_EQ(s.m_addSecond, 9);
    s.m_addSecond = 4;
    s.SaveSettingsProfile(m_path);
    EXPECT_EQ(Value(u"DATANAME", u"NAME1"), CString(u"Lux"));
    EXPECT_EQ(Value(u"DATANAME", u"NAME2"), CString(u"CCT"));
    EXPECT_EQ(Value(u"SETTING", u"ADDSECOND"), CString(u"4"));
    // rfind with position 0 can match only at the very start, so this demands that the foreign
    // section stays first, with its keys in their order.
    EXPECT_EQ(Bytes().rfind("[DATANAME]\r\nNAME1=Lux\r\nNAME2=CCT\r\n", 0), 0u);
}

TEST(SysSettingArchive, ItemsInTheirOrderAndBack)
{
    CSysSettingInfo s;
    s.m_addMinute = 1;
    // The distinct values 0x0C, 0x0D and 0x0F mark their fields in the byte stream, where most
    // other integers are 0 and a swapped order would not show.
    s.m_showRValue = 0x0C;
    s.m_title = u"T";
    s.m_fax = u"F";
    s.m_enableEle = 0x0D;
    s.m_eleType = u"E";
    s.m_showPpfRqe = 0x0F;
    s.m_vfSet = 9.0f;       // not part of the archive
    s.m_comPort = u"COM9";  // nor this
    std::vector<std::uint8_t> bytes;
    {
        // The archive is closed before the bytes are examined, so that nothing is left in its
        // buffer.
        CArchive ar(bytes, CArchive::store);
        s.Serialize(ar);
        ar.Close();
    }
    // Integers take four bytes, lowest first. A text is FF FE FF, then its length in characters,
    // then two bytes per character, so "T" takes six bytes and an empty text four.
    const std::vector<std::uint8_t> expected = {
        1,    0,    0,    0, 3,    0,    0,    0, 1,   0, 0,   0,
        0,    0,    0,    0,  // addMinute, addSecond, testHour, testMinute
        0,    0,    0,    0, 0,    0,    0,    0, 0,   0, 0,   0,
        0,    0,    0,    0,  // printHeadFoot, multiPage, printColor, shorUmol
        0,    0,    0,    0, 0,    0,    0,    0, 0,   0, 0,   0,
        0x0C, 0,    0,    0,                                       // printTm30, outputPic, showPlm, showRValue
        0xFF, 0xFE, 0xFF, 1, 'T',  0,                              // title
        0xFF, 0xFE, 0xFF, 0,                                       // footer
        0xFF, 0xFE, 0xFF, 0, 0xFF, 0xFE, 0xFF, 0,                  // company, website
        0xFF, 0xFE, 0xFF, 0,                                       // tel
        0xFF, 0xFE, 0xFF, 1, 'F',  0,                              // fax
        0x0D, 0,    0,    0, 0,    0,    0,    0,                  // enableEle, eleAuto
        0xFF, 0xFE, 0xFF, 1, 'E',  0,                              // eleType
        0xFF, 0xFE, 0xFF, 4, 'C',  0,    'O',  0, 'M', 0, '1', 0,  // eleComPort
        0x0F, 0,    0,    0,                                       // showPpfRqe
    };
    EXPECT_EQ(bytes, expected);

    CSysSettingInfo back;
    CArchive in(bytes, CArchive::load);
    back.Serialize(in);
    EXPECT_EQ(back.m_showRValue, 0x0C);
    EXPECT_EQ(back.m_title, CString(u"T"));
    EXPECT_EQ(back.m_fax, CString(u"F"));
    EXPECT_EQ(back.m_eleType, CString(u"E"));
    EXPECT_EQ(back.m_showPpfRqe, 0x0F);
    // Fields outside the archive keep what the constructor gave them. The stored object's 9.0 and
    // "COM9" are not carried over.
    EXPECT_EQ(back.m_vfSet, 0.0f);
    EXPECT_EQ(back.m_comPort, CString(u"COM1"));

    // Timing parts outside their range read as their defaults here too.
    std::vector<std::uint8_t> spoiled = bytes;
    // Bytes 0 to 3 hold addMinute and bytes 4 to 7 addSecond, lowest byte first, so 0x7F in byte 3
    // makes the largest positive integer.
    spoiled[0] = 0xFF;  // addMinute 0x7FFFFFFF
    spoiled[1] = 0xFF;
    spoiled[2] = 0xFF;
    spoiled[3] = 0x7F;
    spoiled[4] = 0xFF;  // addSecond -1
    spoiled[5] = 0xFF;
    spoiled[6] = 0xFF;
    spoiled[7] = 0xFF;
    CSysSettingInfo clamped;
    CArchive spoiledIn(spoiled, CArchive::load);
    clamped.Serialize(spoiledIn);
    EXPECT_EQ(clamped.m_addMinute, 0);
    EXPECT_EQ(clamped.m_addSecond, 3);
    // A rejected part is still consumed in full, so the items after it are read from their proper
    // places.
    EXPECT_EQ(clamped.m_showRValue, 0x0C);
}

TEST_F(MarkFile, DefaultsWithoutAFile)
{
    CMarkInfo m;
    // Unlike ELETYPE in the settings, a missing MODEL key does not keep the field's old text but
    // empties it.
    m.m_model = u"stale";
    m.LoadMarkProfile(m_path);
    EXPECT_TRUE(m.m_model.IsEmpty());
    EXPECT_TRUE(m.m_manufacturer.IsEmpty());
    EXPECT_EQ(m.m_operator, CString(u"admin"));
    EXPECT_EQ(m.m_temperature, CString(u"20"));
    EXPECT_EQ(m.m_humidity, CString(u"65"));
    EXPECT_TRUE(m.m_remark.IsEmpty());
}

TEST_F(MarkFile, SavesSixKeysInOrderAndReadsThemBack)
{
    CMarkInfo m;
    m.m_model = u"LED-9W";
    m.m_manufacturer = u8"光源厂";
    m.m_operator = u"";
    m.m_temperature = u"25.5";
    m.m_humidity = u"40%";
    // A lone LF gives a single space. The text read back therefore differs from the original, and
    // `expected` below is adjusted in this one field.
    m.m_remark = u"first\nsecond";
    m.SaveMarkProfile(m_path);
    EXPECT_EQ(Bytes(), "[MARK]\r\n"
                       "MODEL=LED-9W\r\n"
                       "MANUFACTURE=\xB9\xE2\xD4\xB4\xB3\xA7\r\n"
                       "OPERATOR=\r\n"
                       "TEMPERATURE=25.5\r\n"
                       "HUM=40%\r\n"
                       "REMARK=first second\r\n");

    CMarkInfo back;
    back.LoadMarkProfile(m_path);
    CMarkInfo expected = m;
    expected.m_remark = u"first second";
    EXPECT_EQ(back, expected);  // the empty operator stays empty, not "admin"
}

TEST_F(MarkFile, LongValuesReadAsTheirFirst259Characters)
{
    // The remark has 260 characters and loses its final X, while the model has exactly 259 and is
    // read whole. Together they pin the limit from both sides.
    Put("[MARK]\r\nREMARK=" + std::string(259, 'r') + "X\r\nMODEL=" + std::string(259, 'm') + "\r\n");
    CMarkInfo m;
    m.LoadMarkProfile(m_path);
    EXPECT_EQ(m.m_remark, CString(std::string(259, 'r')));
    EXPECT_EQ(m.m_model, CString(std::string(259, 'm')));
}

TEST_F(MarkFile, SettingsAndMarkShareTheFile)
{
    CSysSettingInfo s;
    s.m_title = u"Report";
    CMarkInfo m;
    m.m_model = u"A1";
    // The mark is saved second, into a file that already holds the settings. Each save may replace
    // only its own section, or the title would be lost here.
    s.SaveSettingsProfile(m_path);
    m.SaveMarkProfile(m_path);

    CSysSettingInfo s2;
    s2.LoadSettingsProfile(m_path);
    CMarkInfo m2;
    m2.LoadMarkProfile(m_path);
    EXPECT_EQ(s2.m_title, CString(u"Report"));
    EXPECT_EQ(m2, m);
}

TEST(MarkInfo, ArchiveOrderStartsWithTheManufacturer)
{
    CMarkInfo m;
    // One different letter per field makes the order readable in the bytes. The archive puts the
    // manufacturer before the model, while the profile writes MODEL first, so the two orders must
    // not be derived from each other.
    m.m_model = u"M";
    m.m_manufacturer = u"F";
    m.m_operator = u"O";
    m.m_temperature = u"T";
    m.m_humidity = u"H";
    m.m_remark = u"R";
    std::vector<std::uint8_t> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        m.Serialize(ar);
        ar.Close();
    }
    const std::vector<std::uint8_t> expected = {
        0xFF, 0xFE, 0xFF, 1, 'F', 0, 0xFF, 0xFE, 0xFF, 1, 'M', 0, 0xFF, 0xFE, 0xFF, 1, 'O', 0,
        0xFF, 0xFE, 0xFF, 1, 'T', 0, 0xFF, 0xFE, 0xFF, 1, 'H', 0, 0xFF, 0xFE, 0xFF, 1, 'R', 0,
    };
    EXPECT_EQ(bytes, expected);

    CMarkInfo back;
    CArchive in(bytes, CArchive::load);
    back.Serialize(in);
    EXPECT_EQ(back, m);

    CMarkInfo copy;
    // The source comes first here, the reverse of CSpectDataInfo::CopyRecord, which takes the
    // destination first.
    CopyMarkInfo(m, copy);
    EXPECT_EQ(copy, m);
}

}  // namespace
