// The test-record database against real SQLite files in a temporary folder.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Language.h"
#include "platform/ReplaceFile.h"
#include "platform/ScriptedMessageBox.h"
#include "records/InstrumentType.h"
#include "records/RecordFields.h"
#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"
#include "store/StoredTestReader.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SyncCountingVfs.h"

namespace {

// The stored schema as SQLite keeps it, written out column by column.
const char* const kStoredSchema =
    "CREATE TABLE kolm_test_data(ID integer primary key AUTOINCREMENT,Humi varchar,"
    "Manu varchar,Operator varchar,TestDate varchar,TestTime varchar,Temperature varchar,"
    "Model varchar,Remark varchar,WaveStart int,WaveEnd int,Lx float,L float,Efc float,"
    "Fl float,Ee float,Le float,Ebh float,RRatio float,GRatio float,BRatio float,CCT float,"
    "PeakWave float,HalfWidth float,x float,y float,u float,v float,u2 float,v2 float,"
    "DominantWave float,Purity float,Duv float,Ri blob,Ra float,CentreWave float,"
    "CentroidWave float,Sdcm float,Flux float,Efficiency float,RadiaFlux float,Intensity float,"
    "RadiaIntensity float,PhotonNum float,fX float,fY float,fZ float,fTlci float,"
    "IntegTime float,VPeak float,VDark float,VDarkDAC float,SignalP float,Voltage float,"
    "Current float,Power float,Pf float,SP float,Rf float,Rg float,SN int,BarCode varchar,"
    "SysType varchar,TestType int,Eb float,Ey float,Er float,ErbRatio float,PAR float,"
    "PPFD float,YPFD float,EchA float,EchB float,Ep float,Freq float,MD float,fPF float,"
    "FI float,FlickerData blob,Spect1nmData blob,ESuv float,Euvc float,Euvb float,Euva float,"
    "Euv float,Eg float,Eir float,Transmittance flaot,Absorptivity float,T_UV float,T_G float,"
    "T_B float,T_R float,T_IR float,CustomTransmittance float,CustomAbsorptivity float,"
    "CIE_L float,CIE_a float,CIE_b float,CIE_C float,CIE_H float,Red float,Green float,"
    "Blue float,CutOffWave float,B_Tmax float,B_Rg float,Ebi float,Bek float,PPFD_UV float,"
    "PPFD_B float,PPFD_G float,PPFD_R float,PPFD_FR float,PPFD_IR float,Kppfv float,PPE float,"
    "Erfr float,EREG float,EBEG float,Eir1 float,Eir2,Ese float,Erc float,Erce float,"
    "Ec12 float,Erg float,Ebg float,Ircp float,CLa float,CS float,EML float,Eeml float,"
    "Gp float,DLI float,CLI float,EmlRatio float,EdiLx float,CQS float,SSI float,x10 float,"
    "y10 float,C_LUX float,CPFD float,CPFD_UV float,CPFD_B float,CPFD_G float,CPFD_R float,"
    "Ver int)";

const char* const kInsertStatement =
    "insert into kolm_test_data values(NULL,:Humi,:Manu,:Operator,:TestDate,:TestTime,"
    ":Temperature,:Model,:Remark,:WaveStart,:WaveEnd,:Lx,:L,:Efc,:Fl,:Ee,:Le,:Ebh,:RRatio,"
    ":GRatio,:BRatio,:CCT,:PeakWave,:HalfWidth,:x,:y,:u,:v,:u2,:v2,:DominantWave,:Purity,:Duv,"
    ":Ri,:Ra,:CentreWave,:CentroidWave,:Sdcm,:Flux,:Efficiency,:RadiaFlux,:Intensity,"
    ":RadiaIntensity,:PhotonNum,:fX,:fY,:fZ,:fTlci,:IntegTime,:VPeak,:VDark,:VDarkDAC,:SignalP,"
    ":Voltage,:Current,:Power,:Pf,:SP,:Rf,:Rg,:SN,:BarCode,:SysType,:TestType,:Eb,:Ey,:Er,"
    ":ErbRatio,:PAR,:PPFD,:YPFD,:EchA,:EchB,:Ep,:Freq,:MD,:fPF,:FI,:FlickerData,:Spect1nmData,"
    ":ESuv,:Euvc,:Euvb,:Euva,:Euv,:Eg,:Eir,:Transmittance,:Absorptivity,:T_UV,:T_G,:T_B,:T_R,"
    ":T_IR,:CustomTransmittance,:CustomAbsorptivity,:CIE_L,:CIE_a,:CIE_b,:CIE_C,:CIE_H,:Red,"
    ":Green,:Blue,:CutOffWave,:B_Tmax,:B_Rg,:Ebi,:Bek,:PPFD_UV,:PPFD_B,:PPFD_G,:PPFD_R,"
    ":PPFD_FR,:PPFD_IR,:Kppfv,:PPE,:ERFR,:EREG,:EBEG,:Eir1,:Eir2,:Ese,:Erc,:Erce,:Ec12,:Erg,"
    ":Ebg,:Ircp,:CLa,:CS,:EML,:Eeml,:Gp,:DLI,:CLI,:EmlRatio,:EdiLx,:CQS,:SSI,:x10,:y10,:C_LUX,"
    ":CPFD,:CPFD_UV,:CPFD_B,:CPFD_G,:CPFD_R,:Ver)";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Puts a distinct value into every field the database keeps, so that a field
// stored under the wrong column or not at all shows up.
CSpectDataInfo FilledRecord(int seed)
{
    CSpectDataInfo r;
    int n = seed * 1000;
    for (const RecordField& field : RecordFields()) {
        if (field.group != FieldGroup::Test && field.group != FieldGroup::Identity && field.group != FieldGroup::Mark)
            continue;
        FieldRef ref = field.Ref(r);
        if (auto* i = std::get_if<int*>(&ref)) {
            **i = ++n;
        } else if (auto* f = std::get_if<float*>(&ref)) {
            **f = static_cast<float>(++n) + 0.1f;
        } else if (auto* t = std::get_if<CString*>(&ref)) {
            (*t)->Format(u"%s 值 %d", CString(field.name), ++n);
        } else if (auto* a = std::get_if<std::span<float>>(&ref)) {
            for (float& v : *a)
                v = static_cast<float>(++n) * 0.5f;
        }
    }
    r.SysType = u"KOLM-630";
    r.TestDate = u"2024-05-17";
    r.TestTime = u"09:30:05";
    std::memcpy(r.ModelBytes, "KOLM-630\0\0", 10);
    std::memcpy(r.DateText, "2024-05-17", 10);
    std::memcpy(r.TimeText, "09:30:05", 8);
    r.TypeCode = 600;
    r.WaveStart = 380;
    r.WaveEnd = 1050;
    // As a reply or file gives them: the integer range is the float one cut.
    r.WaveStartF = 380.25f;
    r.WaveEndF = 1050.5f;
    r.HasData = 1;
    r.ID = 0;
    return r;
}

bool StoredByTheDatabase(const RecordField& field)
{
    // The header bytes are never interpreted and not kept; the type code and
    // model bytes are derived from SysType when loading.
    const std::string_view name = field.name;
    return (field.group == FieldGroup::Test || field.group == FieldGroup::Identity ||
            field.group == FieldGroup::Mark) &&
           name != "HeaderBytes" && name != "TypeCode";
}

class TestDatabaseTest : public ::testing::Test {
protected:
    TestDatabaseTest() : db(folder.Folder() + CString(u"profiles/")) {}

    std::string DbFile() const { return folder.File("profiles/KOLM_tmp.db"); }

    int Insert(CSpectDataInfo r)
    {
        EXPECT_EQ(0, db.InsertTestRecord(r));
        return r.ID;
    }

    std::vector<int> Ids()
    {
        std::vector<int> ids;
        EXPECT_EQ(1, db.LoadTestIds(ids));
        return ids;
    }

    // 1 when Open Database takes the file at `path` in, into a working
    // database of a folder of its own.
    int TakesIn(const CString& path)
    {
        std::filesystem::create_directories(folder.Root() / "taker");
        TestDatabase taker(folder.Folder() + CString(u"taker/"));
        WorkingFileAside aside;
        TakenIn taken;
        return taker.TakeIn(path, aside, taken) == TestDatabase::TakeInResult::Replaced ? 1 : 0;
    }

    // The restore question, answered `keep`; `asked` gets the rows of each asking.
    TestDatabase::RestoreQuestion Answer(bool keep)
    {
        return [this, keep](int rows, const WorkingFileAside*) {
            asked.push_back(rows);
            return keep;
        };
    }
    std::vector<int> asked;

    AppTestFolder folder;
    ScriptedMessageBox boxes;
    TestDatabase db;
};

TEST_F(TestDatabaseTest, FirstStartCreatesTheFolderAndTheExactTable)
{
    ASSERT_FALSE(std::filesystem::exists(folder.Root() / "profiles"));
    ASSERT_TRUE(db.OpenTempDatabase());
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(db.GetDatabasePath(), folder.Path("profiles/KOLM_tmp.db"));

    RawSqlite raw(DbFile());
    EXPECT_EQ(kStoredSchema, raw.Value("select sql from sqlite_master where name='kolm_test_data'"));
    EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
}

// The profiles folder made at a first start is flushed into the program
// folder before the working database, and any test, is put in it.
TEST_F(TestDatabaseTest, TheNewProfilesFolderIsOnTheDiskBeforeATestGoesInIt)
{
    const ReplaceFileCalls& system = SystemReplaceFileCalls();
    std::vector<std::string> steps;
    ReplaceFileCalls calls = system;
    calls.makeFolder = [&](const std::string& path) {
        const bool made = system.makeFolder(path);
        if (made)
            steps.push_back("made " + path);
        return made;
    };
    calls.syncFolder = [&](const std::string& path) {
        steps.push_back("synced " + path + (std::filesystem::exists(DbFile()) ? " after the database" : ""));
        return system.syncFolder(path);
    };
    db.SetFileCalls(calls);
    ASSERT_TRUE(db.OpenTempDatabase());
    const std::string root = folder.Root().string();
    EXPECT_EQ(std::vector<std::string>(
                  {"made " + root + "/profiles", "synced " + root, "synced " + root + "/profiles after the database"}),
              steps);
    CSpectDataInfo test = FilledRecord(1);
    EXPECT_EQ(0, db.InsertTestRecord(test));
}

// A text with bytes the code page cannot decode (a date from the instrument,
// a mark from the settings file) is read back as it was stored; the stored
// form of such a byte is the three-byte sequence of its escape, which valid
// UTF-8 never holds. Texts of a database written before read as they did.
TEST_F(TestDatabaseTest, TextTheCodePageCannotDecodeComesBackAsItWent)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    CSpectDataInfo original = FilledRecord(1);
    std::memcpy(original.DateText,
                "2024-05\xFF"
                "17",
                10);
    original.TestDate = AnsiToCString(std::string_view(original.DateText, 10));
    original.Mark.m_model = AnsiToCString("LED\xFE\xFF-7 \xB9\xE2");  // "光" after the two bytes
    original.Mark.m_operator = AnsiToCString("Li \x81");              // a lead byte at the end
    ASSERT_EQ(char16_t(0xDCFF), original.TestDate.GetAt(7)) << "held as an escape";
    ASSERT_EQ(CString(u"LED\xDCFE\xDCFF-7 光"), original.Mark.m_model);
    ASSERT_EQ(0, db.InsertTestRecord(original));

    CSpectDataInfo loaded;
    ASSERT_EQ(1, db.LoadTestRecords(original.ID, loaded));
    EXPECT_EQ(original.TestDate, loaded.TestDate);
    EXPECT_EQ(0, std::memcmp(original.DateText, loaded.DateText, 10));
    EXPECT_EQ(original.Mark.m_model, loaded.Mark.m_model);
    EXPECT_EQ(original.Mark.m_operator, loaded.Mark.m_operator);
    EXPECT_EQ(std::string("LED\xFE\xFF-7 \xB9\xE2"), loaded.Mark.m_model.ToAnsi()) << "the bytes of the file";

    RawSqlite raw(DbFile());
    const std::string id = std::to_string(original.ID);
    EXPECT_EQ("323032342D3035EDB3BF3137", raw.Value("select hex(TestDate) from kolm_test_data where ID=" + id));
    EXPECT_EQ("4C4544EDB3BEEDB3BF2D3720E58589", raw.Value("select hex(Model) from kolm_test_data where ID=" + id));

    // Stored by an earlier version or another program: ill-formed bytes,
    // including a surrogate other than the escapes, read as U+FFFD; valid
    // text, U+FFFD and private-use characters included, as it is.
    const struct {
        const char* hex;
        std::u16string text;
    } earlier[] = {
        {"41FF42", u"A\uFFFDB"}, {"41EDA08042", u"A\uFFFDB"},   {"41EDB342", u"A\uFFFDB"},
        {"EFBFBD", u"\uFFFD"},   {"EE80B0E58589", u"\uE030光"},
    };
    for (const auto& e : earlier) {
        SCOPED_TRACE(e.hex);
        raw.Exec(std::string("update kolm_test_data set Model=cast(X'") + e.hex + "' as text) where ID=" + id);
        CSpectDataInfo read;
        ASSERT_EQ(1, db.LoadTestRecords(original.ID, read));
        EXPECT_EQ(CString(e.text), read.Mark.m_model);
    }
}

// A character beyond U+FFFF whose second half lies where the escapes of
// undecodable bytes do (D83D DCA9 is U+1F4A9, D840 DC89 the ideograph
// U+20089) is stored as the character and comes back whole after a restart;
// a lone escape beside such a pair stays an escape. The code page has none of
// these characters: each is one "?" of its bytes, and the next character
// keeps its own.
TEST_F(TestDatabaseTest, CharactersBeyondTheBasicPlaneComeBackWhole)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    const struct {
        std::u16string text;
        const char* storedHex;
        std::string ansi;
    } cases[] = {
        {u"A\U0001F4A9B", "41F09F92A942", "A?B"},
        {u"\U00020089光", "F0A08289E58589", "?\xB9\xE2"},
        {u"\U0001F4A9\xDCFF\xDCB9\xDCE2", "F09F92A9EDB3BFEDB2B9EDB3A2", "?\xFF\xB9\xE2"},
    };
    std::vector<int> ids;
    for (const auto& c : cases) {
        CSpectDataInfo r;
        r.Mark.m_model = CString(c.text);
        r.BarCode = CString(c.text);
        ids.push_back(Insert(r));
    }
    RawSqlite raw(DbFile());
    TestDatabase restarted(folder.Folder() + CString(u"profiles/"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].storedHex);
        const std::string id = std::to_string(ids[i]);
        EXPECT_EQ(cases[i].storedHex, raw.Value("select hex(Model) from kolm_test_data where ID=" + id));
        CSpectDataInfo loaded;
        ASSERT_EQ(1, restarted.LoadTestRecords(ids[i], loaded));
        EXPECT_EQ(CString(cases[i].text), loaded.Mark.m_model);
        EXPECT_EQ(CString(cases[i].text), loaded.BarCode);
        EXPECT_EQ(cases[i].ansi, loaded.Mark.m_model.ToAnsi());
    }
}

// One rule for the type-25 options: 1 is on, 0 off, and a row whose stored
// options hold anything else (a number cut to 32 bits would read as one) is
// damaged: every load refuses it, as it refuses a row it cannot read.
TEST_F(TestDatabaseTest, OptionsOtherThanZeroAndOneAreADamagedRow)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    const struct {
        const char* name;
        const char* stored;
        bool readable;
    } cases[] = {
        {"SampleModeOption", "0", true},        {"SampleModeOption", "1", true},
        {"TransmittanceOption", "1.0", true},   {"SampleModeOption", "2", false},
        {"ReflectanceOption", "-1", false},     {"TransmittanceOption", "4294967297", false},  // 1 once cut to 32 bits
        {"SampleModeOption", "1.5", false},     {"ReflectanceOption", "'1x'", false},
        {"TransmittanceOption", "NULL", false},
    };
    std::vector<int> readable;
    for (const auto& c : cases) {
        CSpectDataInfo r;
        r.SysType = u"VENK-760";
        r.TypeCode = 25;
        r.ReflectanceOption = 1;
        r.SampleModeOption = 1;
        const int id = Insert(r);
        RawSqlite(DbFile()).Exec(std::string("update kolm_test_extra set Value=") + c.stored +
                                 " where ID=" + std::to_string(id) + " and Name='" + c.name + "'");
        if (c.readable)
            readable.push_back(id);
    }
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "in a batch" : "one at a time");
        if (batch)
            db.BeginBatch();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            CSpectDataInfo one;
            EXPECT_EQ(cases[i].readable ? 1 : 0, db.LoadTestRecords(int(i) + 1, one)) << cases[i].stored;
            EXPECT_EQ(cases[i].readable ? 1 : 0, one.HasData) << cases[i].stored;
        }
        std::vector<CSpectDataInfo> range;
        int lastId = 0;
        ASSERT_EQ(1, db.LoadTestRecordRange(0, 100, range, lastId));
        std::vector<int> ranged;
        for (const CSpectDataInfo& r : range)
            ranged.push_back(r.ID);
        EXPECT_EQ(readable, ranged);
        if (batch)
            db.EndBatch();
    }
    CSpectDataInfo on;
    ASSERT_EQ(1, db.LoadTestRecords(2, on));
    EXPECT_EQ(1, on.SampleModeOption);
    EXPECT_TRUE(folder.LogContains("record 4 refused: type-25 options 0 1 2"));
    EXPECT_TRUE(folder.LogContains("record 6 refused: type-25 options -2147483648 1 1"));
}

TEST_F(TestDatabaseTest, InsertUsesTheNamedPositionalStatement)
{
    EXPECT_EQ(CString(kInsertStatement), InsertTestRecordStatement());
}

TEST_F(TestDatabaseTest, EveryStoredFieldRoundTrips)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    CSpectDataInfo original = FilledRecord(1);
    ASSERT_EQ(0, db.InsertTestRecord(original));
    EXPECT_EQ(1, original.ID);

    const ConnectedInstrument connected = TheConnectedInstrument();
    CSpectDataInfo loaded;
    ASSERT_EQ(1, db.LoadTestRecords(original.ID, loaded));
    for (const RecordField& field : RecordFields()) {
        if (StoredByTheDatabase(field)) {
            EXPECT_TRUE(FieldEquals(field, original, loaded)) << field.name;
        }
    }
    EXPECT_EQ(600, loaded.TypeCode);
    EXPECT_EQ(connected, TheConnectedInstrument()) << "a loaded row is not the connected instrument";
    EXPECT_EQ(1, loaded.ID);
    EXPECT_EQ(1, loaded.HasData);
    EXPECT_EQ(1, loaded.Checked);
}

TEST_F(TestDatabaseTest, StoredRowHoldsFloatsWidenedAndLittleEndianBlobs)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    CSpectDataInfo r;
    r.Lx = 0.1f;
    r.PPE = 3.25f;
    r.Ri[0] = 1.0f;              // 00 00 80 3F
    r.Ri[14] = -2.0f;            // 00 00 00 C0
    r.FlickerData[399] = 0.5f;   // 00 00 00 3F
    r.Spect1nmData[900] = 1.5f;  // 00 00 C0 3F, stored although only 671 points are used
    r.Transmittance = 12.5f;
    r.Eir2 = 7.0f;
    r.Mark.m_humidity = u"65%RH";
    Insert(r);

    RawSqlite raw(DbFile());
    auto row = raw.Rows("select printf('%.15g', Lx), Erfr, PPE, typeof(Transmittance), typeof(Eir2), Humi, "
                        "length(Ri), length(FlickerData), length(Spect1nmData) from kolm_test_data")[0];
    EXPECT_EQ("0.100000001490116", row[0]);
    EXPECT_EQ("3.25", row[1]);
    EXPECT_EQ("3.25", row[2]);
    EXPECT_EQ("real", row[3]);
    EXPECT_EQ("real", row[4]);
    EXPECT_EQ("65%RH", row[5]);
    EXPECT_EQ("60", row[6]);
    EXPECT_EQ("1600", row[7]);
    EXPECT_EQ("3604", row[8]);
    auto ri = raw.Blob("select Ri from kolm_test_data");
    EXPECT_EQ((std::vector<unsigned char>{0x00, 0x00, 0x80, 0x3F}),
              std::vector<unsigned char>(ri.begin(), ri.begin() + 4));
    EXPECT_EQ((std::vector<unsigned char>{0x00, 0x00, 0x00, 0xC0}), std::vector<unsigned char>(ri.end() - 4, ri.end()));
    auto flicker = raw.Blob("select FlickerData from kolm_test_data");
    EXPECT_EQ((std::vector<unsigned char>{0x00, 0x00, 0x00, 0x3F}),
              std::vector<unsigned char>(flicker.end() - 4, flicker.end()));
    auto spect = raw.Blob("select Spect1nmData from kolm_test_data");
    EXPECT_EQ((std::vector<unsigned char>{0x00, 0x00, 0xC0, 0x3F}),
              std::vector<unsigned char>(spect.end() - 4, spect.end()));
}

TEST_F(TestDatabaseTest, ValuesWithoutAColumnLiveInTheSideTable)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    CSpectDataInfo r;
    r.Lux1 = 101.5f;
    r.Lux12 = 112.0f;
    r.LuxAvg13 = 99.0f;
    r.EffectiveLux = 55.5f;
    r.VisibleTransmittance = 42.0f;
    r.Ec1 = 1.25f;
    r.Ec3 = -3.0f;
    r.B660 = 6.6f;
    r.Efr = 8.0f;
    r.WaveStartF = 380.5f;
    const int id = Insert(r);

    CSpectDataInfo loaded;
    ASSERT_EQ(1, db.LoadTestRecords(id, loaded));
    EXPECT_EQ(101.5f, loaded.Lux1);
    EXPECT_EQ(112.0f, loaded.Lux12);
    EXPECT_EQ(99.0f, loaded.LuxAvg13);
    EXPECT_EQ(55.5f, loaded.EffectiveLux);
    EXPECT_EQ(42.0f, loaded.VisibleTransmittance);
    EXPECT_EQ(1.25f, loaded.Ec1);
    EXPECT_EQ(-3.0f, loaded.Ec3);
    EXPECT_EQ(6.6f, loaded.B660);
    EXPECT_EQ(8.0f, loaded.Efr);
    EXPECT_EQ(380.5f, loaded.WaveStartF);

    // The table itself stays as it always was.
    RawSqlite raw(DbFile());
    EXPECT_EQ(kStoredSchema, raw.Value("select sql from sqlite_master where name='kolm_test_data'"));
    EXPECT_EQ("101.5", raw.Value("select Value from kolm_test_extra where ID=1 and Name='Lux1'"));
}

// Each test keeps the type-25 options it was taken with, in the side table,
// and every reader gives them back: one row, a range, and a batch's pass.
// A row stored without them (an earlier version wrote none) reads as the
// restore always showed such tests: a type-25 sample's reflectance, and no
// options for another type.
TEST_F(TestDatabaseTest, EachTestKeepsItsTypeTwentyFiveOptions)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    struct Case {
        int typeCode;
        const char16_t* model;
        int transmittance, reflectance, sampleMode;
    };
    const Case cases[] = {
        {25, u"VENK-760", 1, 0, 1}, {25, u"VENK-760", 0, 1, 0}, {25, u"VENK-760", 0, 0, 1}, {0, u"VENK-470", 0, 0, 0}};
    for (const Case& c : cases) {
        CSpectDataInfo r;
        r.SysType = c.model;
        r.TypeCode = c.typeCode;
        r.TransmittanceOption = c.transmittance;
        r.ReflectanceOption = c.reflectance;
        r.SampleModeOption = c.sampleMode;
        Insert(r);
    }
    {
        RawSqlite raw(DbFile());
        EXPECT_EQ("1", raw.Value("select cast(Value as integer) from kolm_test_extra where ID=1 and "
                                 "Name='TransmittanceOption'"));
        // Test 5 and 6 as an earlier version stored them.
        raw.Exec("insert into kolm_test_data(ID, SysType, WaveStart, WaveEnd) values(5, 'VENK-760', 380, 780)");
        raw.Exec("insert into kolm_test_data(ID, SysType, WaveStart, WaveEnd) values(6, 'VENK-470', 380, 780)");
    }
    const auto options = [](const CSpectDataInfo& r) {
        return std::vector<int>{r.TransmittanceOption, r.ReflectanceOption, r.SampleModeOption};
    };
    const std::vector<std::vector<int>> expected = {{1, 0, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 1}, {0, 0, 0}};
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "in a batch" : "one at a time");
        if (batch)
            db.BeginBatch();
        std::vector<CSpectDataInfo> range;
        int lastId = 0;
        ASSERT_EQ(1, db.LoadTestRecordRange(0, 10, range, lastId));
        ASSERT_EQ(expected.size(), range.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i], options(range[i])) << "range, test " << range[i].ID;
            // Loaded over a record of other options, as a reload in place is.
            CSpectDataInfo one;
            one.TransmittanceOption = one.ReflectanceOption = one.SampleModeOption = 7;
            ASSERT_EQ(1, db.LoadTestRecords(range[i].ID, one));
            EXPECT_EQ(expected[i], options(one)) << "one row, test " << one.ID;
        }
        if (batch)
            db.EndBatch();
    }
}

// A file as earlier versions wrote it: the table alone, no side table.
class EarlierFileTest : public TestDatabaseTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Root() / "profiles");
        RawSqlite raw(DbFile());
        raw.Exec(std::string("create table if not exists ") + (kStoredSchema + std::strlen("CREATE TABLE ")));
        raw.Exec("insert into kolm_test_data(ID, SysType, TestDate, TestTime, WaveStart, WaveEnd, Lx, PPE, Erfr, "
                 "Ri, Humi) values(5, 'KOLM-630P', '2023-01-02', '03:04:05', 380, 1050, 123.5, 2.0, 9.0, "
                 "x'0000803F0000004000004040000080400000A0400000C0400000E04000000041000010410000204100', '70')");
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Ri) values(9, 380, 780, randomblob(100))");
    }
};

TEST_F(EarlierFileTest, LoadsAsBeforeKeepingFieldsWithoutAColumn)
{
    EXPECT_EQ((std::vector<int>{5, 9}), Ids());
    CSpectDataInfo r;
    r.Lux1 = 7.0f;  // no column and no side table: kept
    for (int i = 0; i < 15; ++i)
        r.Ri[i] = -1.0f;
    ASSERT_EQ(1, db.LoadTestRecords(5, r));
    EXPECT_EQ(5, r.ID);
    EXPECT_EQ(7.0f, r.Lux1);
    EXPECT_EQ(123.5f, r.Lx);
    EXPECT_EQ(2.0f, r.PPE);  // from PPE, not from Erfr
    EXPECT_EQ(CString(u"70"), r.Mark.m_humidity);
    EXPECT_EQ(602, r.TypeCode);
    EXPECT_EQ(0, std::memcmp(r.ModelBytes, "KOLM-630P", 9));
    EXPECT_EQ(0, std::memcmp(r.DateText, "2023-01-02", 10));
    EXPECT_EQ(0, std::memcmp(r.TimeText, "03:04:05", 8));
    // A 40-byte Ri fills R1..R10 and leaves R11..R15.
    EXPECT_EQ(1.0f, r.Ri[0]);
    EXPECT_EQ(10.0f, r.Ri[9]);
    EXPECT_EQ(-1.0f, r.Ri[10]);
    EXPECT_EQ(-1.0f, r.Ri[14]);

    // A longer blob fills only the field.
    CSpectDataInfo longer;
    ASSERT_EQ(1, db.LoadTestRecords(9, longer));
    EXPECT_EQ(780, longer.WaveEnd);

    // An id below 1 loads the smallest; an id no row has changes nothing.
    CSpectDataInfo first;
    ASSERT_EQ(1, db.LoadTestRecords(0, first));
    EXPECT_EQ(5, first.ID);
    CSpectDataInfo untouched;
    untouched.Lx = 4.0f;
    EXPECT_EQ(0, db.LoadTestRecords(6, untouched));
    EXPECT_EQ(4.0f, untouched.Lx);
    EXPECT_EQ(0, untouched.HasData);
}

TEST_F(EarlierFileTest, ATypeTwentyFiveTestReadsAsASamplesReflectance)
{
    {
        RawSqlite raw(DbFile());
        raw.Exec("insert into kolm_test_data(ID, SysType, WaveStart, WaveEnd) values(7, 'VENK-760', 380, 780)");
    }
    CSpectDataInfo r;
    r.TransmittanceOption = 1;
    ASSERT_EQ(1, db.LoadTestRecords(7, r));
    EXPECT_EQ(25, r.TypeCode);
    EXPECT_EQ(0, r.TransmittanceOption);
    EXPECT_EQ(1, r.ReflectanceOption);
    EXPECT_EQ(1, r.SampleModeOption);
}

// The float range has no column: a row loaded from a file without the side
// table, or over another record, must still carry its own range, which the
// 5 nm spectrum and a saved test file are built from.
TEST_F(EarlierFileTest, TheFloatRangeIsTheRowsOwn)
{
    {
        // 360..830 nm, each value its own wavelength.
        std::string hex;
        for (int w = 360; w <= 830; ++w) {
            const float value = static_cast<float>(w);
            unsigned char bytes[4];
            std::memcpy(bytes, &value, 4);
            for (unsigned char b : bytes)
                hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
        }
        RawSqlite raw(DbFile());
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Spect1nmData) values(12, 360, 830, x'" + hex +
                 "')");
    }
    CSpectDataInfo fresh;
    ASSERT_EQ(1, db.LoadTestRecords(12, fresh));
    EXPECT_EQ(360.0f, fresh.WaveStartF);
    EXPECT_EQ(830.0f, fresh.WaveEndF);
    fresh.ResampleTo5nm();
    EXPECT_EQ(360, fresh.WaveStart);
    EXPECT_EQ(5.0f * 380.0f, fresh.Spect5nmData[0]);

    // Reloaded in place over a record of another range.
    CSpectDataInfo reused;
    ASSERT_EQ(1, db.LoadTestRecords(5, reused));
    EXPECT_EQ(1050.0f, reused.WaveEndF);
    ASSERT_EQ(1, db.LoadTestRecords(12, reused));
    EXPECT_EQ(360.0f, reused.WaveStartF);
    EXPECT_EQ(830.0f, reused.WaveEndF);
}

TEST_F(EarlierFileTest, InsertAddsTheSideTableAndDeleteKeepsItInStep)
{
    CSpectDataInfo r;
    r.Lux2 = 2.0f;
    EXPECT_EQ(10, Insert(r));
    ASSERT_EQ(1, db.DeleteTestRecords({10}));
    {
        RawSqlite raw(DbFile());
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_extra where ID=10"));
    }
    EXPECT_EQ(11, Insert(r));
    ASSERT_EQ(1, db.DeleteTestRecords(Ids()));
    RawSqlite raw(DbFile());
    EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_extra"));
    EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
}

TEST_F(EarlierFileTest, BatchLoadsTheSameAndFollowsANewSideTable)
{
    db.BeginBatch();
    std::vector<int> ids = Ids();
    ASSERT_EQ((std::vector<int>{5, 9}), ids);
    CSpectDataInfo five;
    ASSERT_EQ(1, db.LoadTestRecords(5, five));
    EXPECT_EQ(123.5f, five.Lx);
    CSpectDataInfo nine;
    ASSERT_EQ(1, db.LoadTestRecords(9, nine));
    EXPECT_EQ(9, nine.ID);
    CSpectDataInfo none;
    EXPECT_EQ(0, db.LoadTestRecords(6, none));

    // Between operations the batch holds no lock: another writer gets in.
    {
        RawSqlite other(DbFile());
        other.Exec("begin immediate");
        other.Exec("update kolm_test_data set Lx = 321 where ID = 5");
        other.Exec("commit");
    }
    ASSERT_EQ(1, db.LoadTestRecords(5, five));
    EXPECT_EQ(321.0f, five.Lx);

    // An insert inside the batch makes the side table; later loads use it.
    CSpectDataInfo r;
    r.Lux2 = 2.0f;
    const int id = Insert(r);
    CSpectDataInfo loaded;
    ASSERT_EQ(1, db.LoadTestRecords(id, loaded));
    EXPECT_EQ(2.0f, loaded.Lux2);
    ASSERT_EQ(1, db.DeleteTestRecords(Ids()));
    EXPECT_TRUE(Ids().empty());
    db.EndBatch();

    RawSqlite raw(DbFile());
    EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_extra"));
}

TEST_F(EarlierFileTest, DeleteWorksWithoutTheSideTable)
{
    ASSERT_EQ(1, db.DeleteTestRecords({5}));
    EXPECT_EQ((std::vector<int>{9}), Ids());
    ASSERT_EQ(1, db.DeleteTestRecords({9}));
    EXPECT_TRUE(Ids().empty());
}

TEST_F(TestDatabaseTest, IdsAfterDeletes)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    CSpectDataInfo r = FilledRecord(2);
    EXPECT_EQ(1, Insert(r));
    EXPECT_EQ(2, Insert(r));
    EXPECT_EQ(3, Insert(r));
    ASSERT_EQ(1, db.DeleteTestRecords({3}));
    EXPECT_EQ((std::vector<int>{1, 2}), Ids());
    EXPECT_EQ(4, Insert(r));  // ids only grow across deletions
    int max = 0;
    ASSERT_EQ(1, db.GetMaxTestId(max));
    EXPECT_EQ(4, max);
    // No such id, no stored test: nothing changes.
    ASSERT_EQ(1, db.DeleteTestRecords({77, 0, -1}));
    EXPECT_EQ((std::vector<int>{1, 2, 4}), Ids());

    // Deleting the last tests empties the table: the numbering restarts.
    ASSERT_EQ(1, db.DeleteTestRecords({4, 1, 2}));
    EXPECT_TRUE(Ids().empty());
    ASSERT_EQ(1, db.GetMaxTestId(max));
    EXPECT_EQ(0, max);
    EXPECT_EQ(1, Insert(r));

    RawSqlite raw(DbFile());
    EXPECT_EQ("1", raw.Value("select count(distinct ID) from kolm_test_extra"));
}

// The tests go in one transaction: a file that refuses one of them keeps
// them all, and the file is usable afterwards.
TEST_F(TestDatabaseTest, ADeleteTheFileRefusesKeepsEveryTest)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int i = 0; i < 4; ++i)
        Insert(FilledRecord(i));
    {
        RawSqlite raw(DbFile());
        raw.Exec("create trigger keep before delete on kolm_test_data when old.ID = 3 "
                 "begin select raise(abort, 'kept'); end");
    }
    EXPECT_EQ(0, db.DeleteTestRecords({1, 2, 3, 4}));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Ids());
    {
        RawSqlite raw(DbFile());
        EXPECT_EQ("4", raw.Value("select count(distinct ID) from kolm_test_extra"));
        raw.Exec("drop trigger keep");
    }
    ASSERT_EQ(1, db.DeleteTestRecords({2, 4}));
    EXPECT_EQ((std::vector<int>{1, 3}), Ids());
}

TEST_F(TestDatabaseTest, FailedInsertIsReportedAndStoresNothing)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    {
        RawSqlite raw(DbFile());
        raw.Exec("create trigger refuse before insert on kolm_test_data begin select raise(abort, 'refused'); end");
    }
    CSpectDataInfo r;
    r.ID = 42;
    EXPECT_EQ(TestDatabase::kInsertExecute, db.InsertTestRecord(r));
    EXPECT_EQ(0, r.ID);  // the id of an earlier test must not stick to it
    EXPECT_TRUE(folder.LogContains("Execute m_dbCommand.ExecuteNonQuery failed!\n"));
    {
        RawSqlite raw(DbFile());
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
        raw.Exec("drop trigger refuse");
        // The values without a column fail to store: the row goes too.
        raw.Exec("create table kolm_test_extra(ID, Name, Value, check(Name <> 'Lux5'))");
    }
    r.ID = 42;
    EXPECT_EQ(TestDatabase::kInsertExtraValues, db.InsertTestRecord(r));
    EXPECT_EQ(0, r.ID);
    {
        RawSqlite raw(DbFile());
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_extra"));
        raw.Exec("drop table kolm_test_extra");
    }
    // Each failure left the connection closed and nothing pending.
    EXPECT_EQ(0, db.InsertTestRecord(r));
    EXPECT_EQ(1, r.ID);
}

// A full disk refuses a test wherever the write meets it, and the store says
// so (rather than another program holding the file); the test goes in once
// there is room. Each case meets it at another step: a new file's first
// test, a later test's commit, and a connection opened anew, whose log index
// cannot be made.
TEST_F(TestDatabaseTest, AFullDiskRefusesATestAndTheStoreSaysSo)
{
    FullDiskVfs disk;
    const struct {
        const char* folder;
        int stored;     // tests stored before the disk fills
        bool reopened;  // the connection closed, with every test in the file
        int refusedAt;
    } cases[] = {
        {"first", 0, false, TestDatabase::kInsertBegin},
        {"commit", 2, false, TestDatabase::kInsertCommit},
        {"reopened", 2, true, TestDatabase::kInsertConnect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TestDatabase full(folder.Folder() + CString::FromUtf8(c.folder) + CString(u"/"));
        ASSERT_TRUE(full.OpenTempDatabase());
        for (int i = 1; i <= c.stored; ++i) {
            CSpectDataInfo r = FilledRecord(i);
            ASSERT_EQ(0, full.InsertTestRecord(r));
        }
        if (c.reopened)
            full.CloseConnection();
        disk.SetFull(true);
        CSpectDataInfo r = FilledRecord(9);
        EXPECT_EQ(c.refusedAt, full.InsertTestRecord(r));
        EXPECT_EQ(RefusalCause::NoRoom, full.Failure());
        disk.SetFull(false);
        ASSERT_EQ(0, full.InsertTestRecord(r));
        EXPECT_EQ(c.stored + 1, r.ID);
        full.CloseConnection();
    }
}

// A full disk keeps the tests from their archive (the log's tests cannot
// move into the file, nor be copied out): they stay in the working file, and
// the store says why, which is not another program.
TEST_F(TestDatabaseTest, AnArchiveAFullDiskRefusesKeepsTheTestsAndSaysWhy)
{
    FullDiskVfs disk;
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int i = 1; i <= 2; ++i) {
        CSpectDataInfo r = FilledRecord(i);
        ASSERT_EQ(0, db.InsertTestRecord(r));
    }
    disk.SetFull(true);
    const WorkingFileAside aside = db.PutAside();
    disk.SetFull(false);
    EXPECT_FALSE(aside.done);
    EXPECT_EQ(RefusalCause::NoRoom, aside.why);
    std::vector<int> ids;
    ASSERT_EQ(1, db.LoadTestIds(ids));
    EXPECT_EQ((std::vector<int>{1, 2}), ids);
    EXPECT_TRUE(db.PutAside().done);
}

// The inserts stay prepared between tests: every field is bound again for
// each, a failure of a kept statement leaves nothing stored and nothing
// pending, and a working file made anew is written through new statements.
TEST_F(TestDatabaseTest, KeptInsertsRebindEveryFieldAndFailCleanly)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int seed : {1, 2}) {
        CSpectDataInfo original = FilledRecord(seed);
        ASSERT_EQ(0, db.InsertTestRecord(original));
        CSpectDataInfo loaded;
        ASSERT_EQ(1, db.LoadTestRecords(original.ID, loaded));
        for (const RecordField& field : RecordFields()) {
            if (StoredByTheDatabase(field)) {
                EXPECT_TRUE(FieldEquals(field, original, loaded)) << field.name << " of test " << seed;
            }
        }
    }

    struct Refusal {
        const char* trigger;
        int result;
    };
    const Refusal refusals[] = {
        {"create trigger refuse before insert on kolm_test_data begin select raise(abort, 'refused'); end",
         TestDatabase::kInsertExecute},
        {"create trigger refuse before insert on kolm_test_extra when new.Name = 'Lux5' "
         "begin select raise(abort, 'refused'); end",
         TestDatabase::kInsertExtraValues},
    };
    int nextId = 3;
    for (const Refusal& refusal : refusals) {
        ASSERT_EQ(nextId, Insert(FilledRecord(nextId)));  // the statements are kept now
        ++nextId;
        {
            RawSqlite raw(DbFile());
            raw.Exec(refusal.trigger);
        }
        CSpectDataInfo r;
        r.ID = 42;
        EXPECT_EQ(refusal.result, db.InsertTestRecord(r)) << refusal.trigger;
        EXPECT_EQ(0, r.ID);
        RawSqlite raw(DbFile());
        raw.Exec("begin immediate; commit");  // no write is left pending
        EXPECT_EQ(std::to_string(nextId - 1), raw.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_extra where ID >= " + std::to_string(nextId)));
        raw.Exec("drop trigger refuse");
    }
    EXPECT_EQ(nextId, Insert(FilledRecord(nextId)));

    ASSERT_TRUE(db.OpenTempDatabase(Answer(false)));
    EXPECT_EQ(1, Insert(FilledRecord(9)));
    EXPECT_EQ(std::vector<int>{1}, Ids());
}

TEST_F(TestDatabaseTest, InsertWithoutADatabaseFailsAtPrepare)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    {
        RawSqlite raw(DbFile());
        raw.Exec("drop table kolm_test_data");
    }
    CSpectDataInfo r;
    EXPECT_EQ(TestDatabase::kInsertPrepare, db.InsertTestRecord(r));
    EXPECT_TRUE(folder.LogContains("Execute m_dbCommand.PrepareCommand failed!\n"));
    r.ID = 4;
    EXPECT_EQ(TestDatabase::kInsertPrepare, db.StageTestRecord(r));
    EXPECT_EQ(0, r.ID);
}

TEST_F(TestDatabaseTest, InsertWithoutAFolderFailsAtConnect)
{
    TestDatabase nowhere(folder.Folder() + CString(u"missing/profiles/"));
    CSpectDataInfo r;
    r.ID = 3;
    EXPECT_EQ(TestDatabase::kInsertConnect, nowhere.InsertTestRecord(r));
    EXPECT_EQ(0, r.ID);
    EXPECT_TRUE(folder.LogContains("open db fail! 14 path: "));
    EXPECT_TRUE(folder.LogContains("Execute m_dbConn.Connect failed!\n"));
}

TEST_F(TestDatabaseTest, AStagedTestIsStoredOnceCommitted)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int id : {1, 2}) {
        CSpectDataInfo r = FilledRecord(id);
        r.ID = 0;
        ASSERT_EQ(TestDatabase::kInsertStored, db.StageTestRecord(r));
        EXPECT_EQ(id, r.ID);  // known before the commit
        EXPECT_EQ(std::to_string(id - 1), RawSqlite(DbFile()).Value("select count(*) from kolm_test_data"));
        ASSERT_EQ(TestDatabase::kInsertStored, db.CommitStagedTest(r));
        EXPECT_EQ(id, r.ID);
        EXPECT_EQ(std::to_string(id), RawSqlite(DbFile()).Value("select count(*) from kolm_test_data"));
    }
    EXPECT_EQ((std::vector<int>{1, 2}), Ids());
}

TEST_F(TestDatabaseTest, HostileRowsAreRefused)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    {
        RawSqlite raw(DbFile());
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Lx) values(0, 380, 780, 1)");
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Lx) values(2, 380, 2000, 2)");
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Lx) values(3, -5, 100, 3)");
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Lx) values(4, 780, 380, 4)");
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Lx) values(5, 300, 1200, 5)");
        raw.Exec("create table kolm_test_extra(ID, Name, Value)");
        raw.Exec("insert into kolm_test_extra values(5, 'Lx', 99), (5, 'ID', 99), (5, 'Lux3', 3), "
                 "(5, 'WaveEndF', 1e30)");
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd, Remark) values(6, 380, 780, "
                 "printf('%.*c', 2000000, 'x'))");
    }
    // An id below 1 cannot be addressed, so it is not offered.
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6}), Ids());
    for (int id : {2, 3, 4, 6}) {
        CSpectDataInfo r;
        EXPECT_EQ(0, db.LoadTestRecords(id, r)) << id;
        EXPECT_EQ(0.0f, r.Lx);
        EXPECT_EQ(0, r.HasData);
    }
    EXPECT_TRUE(folder.LogContains("record 2 refused: wavelength range 380-2000"));
    EXPECT_TRUE(folder.LogContains("string or blob too big"));
    // Side rows only fill fields that have no column.
    CSpectDataInfo r;
    ASSERT_EQ(1, db.LoadTestRecords(5, r));
    EXPECT_EQ(5.0f, r.Lx);
    EXPECT_EQ(5, r.ID);
    EXPECT_EQ(3.0f, r.Lux3);
    EXPECT_EQ(1200, r.WaveEnd);
    EXPECT_EQ(1200.0f, r.WaveEndF);  // a float range that is not the row's gives way
}

// Loading a database a range at a time: rows in id order, a refused row left
// out but walked past, side values on their own tests, inside a batch or not.
TEST_F(TestDatabaseTest, RangesWalkTheRowsInIdOrder)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int i = 1; i <= 5; ++i) {
        CSpectDataInfo r;
        r.Lx = float(i);
        r.Lux1 = float(10 * i);
        Insert(r);
    }
    RawSqlite(DbFile()).Exec("update kolm_test_data set WaveStart=-5 where ID=3");
    for (bool batch : {false, true}) {
        if (batch)
            db.BeginBatch();
        std::vector<CSpectDataInfo> records;
        int lastId = -1;
        ASSERT_EQ(1, db.LoadTestRecordRange(0, 2, records, lastId));
        EXPECT_EQ(2, lastId);
        ASSERT_EQ(1, db.LoadTestRecordRange(lastId, 2, records, lastId));
        EXPECT_EQ(4, lastId);
        ASSERT_EQ(1, db.LoadTestRecordRange(lastId, 2, records, lastId));
        EXPECT_EQ(5, lastId);
        ASSERT_EQ(1, db.LoadTestRecordRange(lastId, 2, records, lastId));
        EXPECT_EQ(5, lastId);
        if (batch)
            db.EndBatch();
        ASSERT_EQ(4u, records.size()) << batch;
        const int ids[] = {1, 2, 4, 5};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(ids[k], records[k].ID);
            EXPECT_EQ(float(ids[k]), records[k].Lx);
            EXPECT_EQ(float(10 * ids[k]), records[k].Lux1);
            EXPECT_EQ(1, records[k].HasData);
            EXPECT_EQ(1, records[k].Checked);
        }
    }
}

// A batch reads the side table once for the tests it has seen: side rows
// stored out of id order still reach their tests, and a test stored after
// that reading brings its own side values.
TEST_F(TestDatabaseTest, ABatchGivesEveryTestItsOwnSideValues)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int i = 1; i <= 3; ++i) {
        CSpectDataInfo r;
        r.Lux1 = float(10 * i);
        Insert(r);
    }
    {
        RawSqlite raw(DbFile());
        // Rewritten so that the table holds test 3's values before test 1's.
        raw.Exec("update kolm_test_extra set Value=Value+0.5 where ID=1 and Name not like '%Option'");
        raw.Exec("create table t as select * from kolm_test_extra order by ID desc, Name");
        raw.Exec("delete from kolm_test_extra");
        raw.Exec("insert into kolm_test_extra select * from t");
        raw.Exec("drop table t");
    }
    db.BeginBatch();
    std::vector<CSpectDataInfo> records;
    int lastId = 0;
    ASSERT_EQ(1, db.LoadTestRecordRange(0, 2, records, lastId));
    CSpectDataInfo later;
    later.Lux1 = 40.0f;
    Insert(later);
    ASSERT_EQ(1, db.LoadTestRecordRange(lastId, 2, records, lastId));
    db.EndBatch();
    ASSERT_EQ(4u, records.size());
    EXPECT_EQ(10.5f, records[0].Lux1);
    EXPECT_EQ(20.0f, records[1].Lux1);
    EXPECT_EQ(30.0f, records[2].Lux1);
    EXPECT_EQ(40.0f, records[3].Lux1);
}

// Open Database copies another file over the working one; its table may hold
// the columns in another order, and a batch after that reads it by its own names.
TEST_F(TestDatabaseTest, ABatchReadsAReplacedFileByItsOwnColumns)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    Insert(FilledRecord(1));
    db.BeginBatch();
    CSpectDataInfo first;
    ASSERT_EQ(1, db.LoadTestRecords(1, first));
    db.EndBatch();

    std::filesystem::remove(DbFile());
    {
        RawSqlite raw(DbFile());
        raw.Exec(
            "create table kolm_test_data(Lx float, CCT float, WaveEnd int, WaveStart int, ID integer primary key)");
        raw.Exec("insert into kolm_test_data values(7.5, 3000, 780, 400, 4)");
    }
    db.BeginBatch();
    CSpectDataInfo r;
    ASSERT_EQ(1, db.LoadTestRecords(4, r));
    db.EndBatch();
    EXPECT_EQ(4, r.ID);
    EXPECT_EQ(7.5f, r.Lx);
    EXPECT_EQ(3000.0f, r.CCT);
    EXPECT_EQ(400, r.WaveStart);
}

TEST_F(TestDatabaseTest, ARowWithoutAListableIdStillCountsAsATest)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    {
        RawSqlite raw(DbFile());
        raw.Exec("insert into kolm_test_data(ID, WaveStart, WaveEnd) values(0, 380, 780)");
    }
    ASSERT_TRUE(db.OpenTempDatabase(Answer(true)));
    EXPECT_EQ(std::vector<int>{1}, asked);
    RawSqlite raw(DbFile());
    EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
}

TEST_F(TestDatabaseTest, OpenDatabaseOnlyAcceptsTestDatabases)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    folder.Write("notes.db", "this is a text file, not a database\r\n");
    {
        RawSqlite other(folder.File("other.db"));
        other.Exec("create table measurements(id integer primary key, lux float)");
    }
    {
        RawSqlite good(folder.File("good.db"));
        good.Exec(std::string("create table ") + (kStoredSchema + std::strlen("CREATE TABLE ")));
    }
    const CString workPath = db.GetDatabasePath();
    EXPECT_EQ(0, TakesIn(folder.Path("notes.db")));
    EXPECT_TRUE(folder.LogContains("db key auth fail! 26"));
    EXPECT_EQ(0, TakesIn(folder.Path("other.db")));
    EXPECT_TRUE(folder.LogContains("no such table: kolm_test_data"));
    EXPECT_EQ(1, TakesIn(folder.Path("good.db")));
    EXPECT_EQ(workPath, db.GetDatabasePath());
    // The working database is still the one used.
    EXPECT_EQ(1, Insert(CSpectDataInfo()));
}

TEST_F(TestDatabaseTest, ArchiveNamesComeFromTheClockAndNeverOverwrite)
{
    db.SetClock([] { return At(2024, 3, 3, 9, 5, 1); });
    const auto profiles = folder.Root() / "profiles";
    ASSERT_TRUE(db.OpenTempDatabase());
    Insert(CSpectDataInfo());
    WorkingFileAside aside = db.PutAside();
    ASSERT_TRUE(aside.done);
    EXPECT_EQ(1, aside.tests);
    EXPECT_EQ(CString((profiles / "20240303090501.db").string()), aside.archive);
    EXPECT_FALSE(std::filesystem::exists(profiles / "KOLM_tmp.db"));
    {
        RawSqlite raw((profiles / "20240303090501.db").string());
        EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    }

    // A second end in the same second gets a suffix; the first archive stays.
    const std::string firstArchive = ReadFile(profiles / "20240303090501.db");
    ASSERT_TRUE(db.OpenTempDatabase());
    Insert(CSpectDataInfo());
    Insert(CSpectDataInfo());
    aside = db.PutAside();
    ASSERT_TRUE(aside.done);
    EXPECT_EQ(CString((profiles / "20240303090501_1.db").string()), aside.archive);
    EXPECT_EQ(firstArchive, ReadFile(profiles / "20240303090501.db"));
    RawSqlite raw((profiles / "20240303090501_1.db").string());
    EXPECT_EQ("2", raw.Value("select count(*) from kolm_test_data"));

    // An empty working file is removed, not archived.
    ASSERT_TRUE(db.OpenTempDatabase());
    aside = db.PutAside();
    EXPECT_TRUE(aside.done);
    EXPECT_EQ(0, aside.tests);
    EXPECT_TRUE(aside.archive.IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(profiles / "KOLM_tmp.db"));
}

// The store asks nothing itself: its owner's question is put when the file
// holds tests, with their number; Yes keeps it whole, No archives the tests
// as the exit does (never over a file of that name) and starts an empty file.
TEST_F(TestDatabaseTest, RestoreQuestionKeepsOrArchivesTheTests)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    Insert(FilledRecord(3));
    Insert(FilledRecord(4));
    db.CloseConnection();
    const std::string before = ReadFile(DbFile());

    const ConnectedInstrument connected = TheConnectedInstrument();
    TestDatabase again(folder.Folder() + CString(u"profiles/"));
    ASSERT_TRUE(again.OpenTempDatabase(Answer(true)));
    EXPECT_EQ(std::vector<int>{2}, asked);
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(connected, TheConnectedInstrument());
    EXPECT_EQ(before, ReadFile(DbFile()));

    again.SetClock([] { return At(2024, 3, 3, 9, 5, 1); });
    std::ofstream(folder.File("profiles/20240303090501.db")) << "another file";
    const StartResult no = again.OpenTempDatabase(Answer(false));
    ASSERT_TRUE(no);
    EXPECT_EQ((std::vector<int>{2, 2}), asked);
    std::vector<int> ids;
    ASSERT_EQ(1, again.LoadTestIds(ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(no.archived.done);
    EXPECT_EQ(2, no.archived.tests);
    EXPECT_EQ(CString::FromUtf8(folder.File("profiles/20240303090501_1.db")), no.archived.archive);
    EXPECT_EQ("2", RawSqlite(folder.File("profiles/20240303090501_1.db")).Value("select count(*) from kolm_test_data"));
    EXPECT_EQ("another file", ReadFile(folder.File("profiles/20240303090501.db")));

    // An empty working file is recreated without a question.
    ASSERT_TRUE(again.OpenTempDatabase(Answer(true)));
    EXPECT_EQ(2u, asked.size());
}

// Writes `bytes` bytes of noise at `offset` of the file.
void Scribble(const std::string& path, std::streamoff offset, std::size_t bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    const std::string noise(bytes, '\xA5');
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

// A working file that cannot be used is kept under another name, byte for
// byte, without the restore question; a new, empty file takes its place and
// the start-up tells what was found and where the file went.
TEST_F(TestDatabaseTest, DamagedWorkingFilesAreKeptAsideAndReported)
{
    using Kind = WorkingDatabaseDamage::Kind;
    const std::string profiles = folder.File("profiles");
    const struct {
        const char* name;
        Kind kind;
        std::function<void(const std::string& path)> damage;
    } cases[] = {
        {"not a database", Kind::Unreadable,
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc)
                 << "not a database, but maybe somebody's tests\r\n";
         }},
        {"garbage header", Kind::Unreadable, [](const std::string& path) { Scribble(path, 0, 100); }},
        {"garbage root page", Kind::Unreadable, [](const std::string& path) { Scribble(path, 4096, 4096); }},
        {"truncated", Kind::Unreadable,
         [](const std::string& path) { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3); }},
        {"other columns", Kind::OtherTable,
         [](const std::string& path) {
             std::filesystem::remove(path);
             RawSqlite raw(path);
             raw.Exec("create table kolm_test_data(ID integer primary key autoincrement, Lx float, WaveStart int, "
                      "WaveEnd int)");
             raw.Exec("insert into kolm_test_data values(1, 5, 380, 780)");
         }},
        // Our columns, but no rowid to tell a test's first row by.
        {"without rowids", Kind::OtherTable,
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::string schema = kStoredSchema;
             schema.erase(schema.find(" AUTOINCREMENT"), std::strlen(" AUTOINCREMENT"));
             RawSqlite raw(path);
             raw.Exec(schema + " without rowid");
             raw.Exec("insert into kolm_test_data(ID,WaveStart,WaveEnd) values(1,380,780)");
         }},
        {"damaged elsewhere", Kind::Damaged,
         [](const std::string& path) { EXPECT_TRUE(BreakAnOverflowChain(path)) << "no overflow page"; }},
    };
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(profiles);
        {
            TestDatabase writer(folder.Folder() + CString(u"profiles/"));
            ASSERT_TRUE(writer.OpenTempDatabase());
            for (int i = 1; i <= 40; ++i) {
                CSpectDataInfo r = FilledRecord(i);
                ASSERT_EQ(0, writer.InsertTestRecord(r));
            }
        }
        c.damage(DbFile());
        const std::string damaged = ReadFile(DbFile());

        ++second;
        db.SetClock([second] { return At(2025, 1, 2, 3, 4, second); });
        ASSERT_TRUE(db.OpenTempDatabase(Answer(true)));
        EXPECT_TRUE(asked.empty());
        ASSERT_EQ(1u, db.StartDamages().size());
        EXPECT_EQ(c.kind, db.StartDamages()[0].kind);
        const std::string kept = profiles + "/KOLM_tmp_unreadable_2025010203040" + std::to_string(second) + ".db";
        EXPECT_EQ(CString(kept), db.StartDamages()[0].keptAs);
        EXPECT_EQ(damaged, ReadFile(kept));
        EXPECT_TRUE(folder.LogContains("working database unreadable, kept as " + kept));
        EXPECT_TRUE(Ids().empty());
        EXPECT_EQ(1, Insert(FilledRecord(1)));
    }
    // An intact file with tests is offered for restoring and reports nothing.
    ASSERT_TRUE(db.OpenTempDatabase(Answer(true)));
    EXPECT_EQ(1u, asked.size());
    EXPECT_TRUE(db.StartDamages().empty());
}

// A child process stores tests and reports each acknowledged one through a
// pipe; it is killed at once after `acknowledged` reports.
void InsertUntilKilled(const CString& profiles, int writeEnd)
{
    TestDatabase child(profiles);
    for (int i = 1;; ++i) {
        CSpectDataInfo r = FilledRecord(i);
        r.SN = i;
        if (child.InsertTestRecord(r) != 0)
            _exit(2);
        const char ack = 1;
        if (write(writeEnd, &ack, 1) != 1)
            _exit(3);
    }
}

TEST_F(TestDatabaseTest, KilledWriterLeavesEveryAcknowledgedTest)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    const CString profiles = folder.Folder() + CString(u"profiles/");
    for (int acknowledged : {1, 25}) {
        SCOPED_TRACE(acknowledged);
        ASSERT_EQ(1, db.DeleteTestRecords(Ids()));
        // No connection of this process is carried into the child.
        db.CloseConnection();
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            InsertUntilKilled(profiles, fds[1]);
        }
        close(fds[1]);
        int received = 0;
        char ack;
        while (received < acknowledged && read(fds[0], &ack, 1) == 1)
            ++received;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The acknowledged tests are in the log the killed writer left.
        ASSERT_TRUE(std::filesystem::exists(DbFile() + "-wal"));
        while (read(fds[0], &ack, 1) == 1)
            ++received;  // acknowledged before the signal landed
        close(fds[0]);
        ASSERT_GE(received, acknowledged);

        TestDatabase after(profiles);
        ASSERT_TRUE(after.OpenTempDatabase(Answer(true)));
        EXPECT_TRUE(after.StartDamages().empty());
        std::vector<int> ids;
        ASSERT_EQ(1, after.LoadTestIds(ids));
        // Every acknowledged test is there; at most the one in flight more.
        ASSERT_GE(static_cast<int>(ids.size()), received);
        ASSERT_LE(static_cast<int>(ids.size()), received + 1);
        for (int i = 0; i < received; ++i) {
            CSpectDataInfo r;
            ASSERT_EQ(1, after.LoadTestRecords(ids[i], r));
            EXPECT_EQ(i + 1, r.SN);
            EXPECT_TRUE(FieldEquals(*FindRecordField("Spect1nmData"), FilledRecord(i + 1), r));
        }
        RawSqlite raw(DbFile());
        EXPECT_EQ("ok", raw.Value("pragma integrity_check"));
    }
}

}  // namespace

// A stored test reaches the disk before the insert returns, in one flush:
// from its first write the working file writes through the write-ahead log,
// whose frames are flushed at every commit (FULL) and carry their own
// checksums, so no journal is deleted and no folder flushed to commit.
TEST_F(TestDatabaseTest, AStoredTestIsFlushedToTheDiskInOneFlush)
{
    SyncCountingVfs vfs;
    ASSERT_TRUE(db.OpenTempDatabase());
    Insert(FilledRecord(1));
    for (int i = 2; i <= 6; ++i) {
        SCOPED_TRACE(i);
        vfs.Reset();
        Insert(FilledRecord(i));
        EXPECT_EQ(1, vfs.Syncs());
        EXPECT_EQ(0, vfs.Deletes());
    }
    RawSqlite raw(DbFile());
    EXPECT_EQ("wal", raw.Value("pragma journal_mode"));
}

// An archived working file is one file in the rollback journal's format,
// holding every test, with no log beside it.
TEST_F(TestDatabaseTest, AnArchiveIsOneRollbackJournalFileWithEveryTest)
{
    db.SetClock([] { return At(2024, 3, 3, 9, 5, 1); });
    const auto profiles = folder.Root() / "profiles";
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int i = 1; i <= 30; ++i)
        Insert(FilledRecord(i));
    ASSERT_TRUE(std::filesystem::exists(DbFile() + "-wal"));
    ASSERT_TRUE(db.PutAside().done);
    const auto archive = profiles / "20240303090501.db";
    EXPECT_EQ(std::pair(1, 1), FileFormatBytes(archive));
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(archive.string() + side)) << side;
        EXPECT_FALSE(std::filesystem::exists(DbFile() + side)) << side;
    }
    RawSqlite raw(archive.string());
    EXPECT_EQ("ok", raw.Value("pragma integrity_check"));
    EXPECT_EQ("30", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ("delete", raw.Value("pragma journal_mode"));
}

// Every new name, rename and delete of the working file is followed by a
// flush of its folder, made once the entry is in its new state: without it a
// power cut may bring back the file under its old name or not at all.
TEST_F(TestDatabaseTest, TheFolderIsFlushedAfterEveryChangeOfItsEntries)
{
    struct Flush {
        std::string path;
        bool working = false;  // the working file existed at the flush
    };
    std::vector<Flush> flushes;
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    calls.syncFolder = [&](const std::string& path) {
        flushes.push_back({path, std::filesystem::exists(DbFile())});
        return true;
    };
    db.SetFileCalls(calls);
    db.SetClock([] { return At(2024, 3, 3, 9, 5, 1); });
    const std::string archive = folder.File("profiles/20240303090501.db");
    struct Step {
        const char* name;
        std::function<int()> change;
        std::string flushed;
        bool working;
    };
    const std::string profiles = folder.File("profiles");
    const Step steps[] = {
        {"made", [&] { return db.OpenTempDatabase() ? 1 : 0; }, profiles, true},
        {"archived",
         [&] {
             Insert(FilledRecord(1));
             return int(db.PutAside().done);
         },
         profiles, false},
        {"made again", [&] { return db.OpenTempDatabase() ? 1 : 0; }, profiles, true},
        {"removed", [&] { return int(db.PutAside().done); }, profiles, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        flushes.clear();
        ASSERT_EQ(1, step.change());
        ASSERT_FALSE(flushes.empty());
        EXPECT_EQ(step.flushed, flushes.back().path);
        EXPECT_EQ(step.working, flushes.back().working);
    }
    EXPECT_TRUE(std::filesystem::exists(archive));
}

// Ids are 64-bit in SQLite but 32-bit in the record: a row the record cannot
// name is no test, and a working file with one is kept aside, as the next
// id would not fit; an insert whose id would not fit is refused rather than
// stored under a truncated or negative id. Open Database takes in the tests
// beside such a row.
TEST_F(TestDatabaseTest, IdsBeyondThirtyTwoBitsAreRefused)
{
    struct Case {
        const char* bigId;
        bool fits;  // the row itself can be named by a record
    } cases[] = {{"2147483647", true}, {"4294967296", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bigId);
        ASSERT_TRUE(db.OpenTempDatabase(Answer(false)));
        CSpectDataInfo first = FilledRecord(1);
        ASSERT_EQ(1, Insert(first));
        {
            RawSqlite raw(DbFile());
            raw.Exec(std::string("insert into kolm_test_data(ID, WaveStart, WaveEnd) values(") + c.bigId +
                     ", 380, 780)");
        }
        // The next id does not fit either way: nothing is stored.
        CSpectDataInfo next = FilledRecord(2);
        next.ID = 5;
        EXPECT_EQ(TestDatabase::kInsertExecute, db.InsertTestRecord(next));
        EXPECT_EQ(0, next.ID);
        {
            RawSqlite raw(DbFile());
            EXPECT_EQ("2", raw.Value("select count(*) from kolm_test_data"));
            EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_extra where ID<>1"));
        }
        CSpectDataInfo loaded;
        ASSERT_EQ(1, db.LoadTestRecords(1, loaded));
        EXPECT_EQ(first.Lux3, loaded.Lux3) << "test 1's side values are its own";

        std::vector<int> ids;
        EXPECT_EQ(1, db.LoadTestIds(ids));
        EXPECT_EQ(c.fits ? (std::vector<int>{1, 2147483647}) : (std::vector<int>{1}), ids);
        int maxId = -1;
        EXPECT_EQ(c.fits ? 1 : 0, db.GetMaxTestId(maxId));
        const std::string copy = folder.File(std::string("big") + c.bigId + ".db");
        std::filesystem::copy_file(DbFile(), copy);
        EXPECT_EQ(1, TakesIn(CString(copy)));
    }
    // As the working file, one with an id beyond 32 bits is kept aside
    // without the restore question, and a new one is started.
    const std::size_t questions = asked.size();
    db.SetClock([] { return At(2025, 6, 7, 8, 9, 10); });
    ASSERT_TRUE(db.OpenTempDatabase(Answer(true)));
    EXPECT_EQ(questions, asked.size());
    EXPECT_TRUE(std::filesystem::exists(folder.Root() / "profiles/KOLM_tmp_unreadable_20250607080910.db"));
    EXPECT_TRUE(Ids().empty());
}

// Only a file whose kolm_test_data has our columns in our order is a test
// database; the side table may be there or not.
TEST_F(TestDatabaseTest, OpenDatabaseComparesTheColumns)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    const std::string ours = std::string("create table ") + (kStoredSchema + std::strlen("CREATE TABLE "));
    std::string swapped = ours;
    swapped.replace(swapped.find("Humi varchar,Manu varchar"), 25, "Manu varchar,Humi varchar");
    std::string extra = ours;
    extra.replace(extra.size() - 1, 1, ",Comment varchar)");
    struct Case {
        const char* file;
        std::string schema;
        bool sideTable;
        int accepted;
    } cases[] = {
        {"ours.db", ours, false, 1},
        {"ours_side.db", ours, true, 1},
        {"swapped.db", swapped, false, 0},
        {"extra.db", extra, true, 0},
        {"fewer.db", "create table kolm_test_data(ID integer primary key, Humi varchar)", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        {
            RawSqlite raw(folder.File(c.file));
            raw.Exec(c.schema);
            if (c.sideTable)
                raw.Exec("create table kolm_test_extra(ID integer not null,Name varchar not null,Value float)");
        }
        EXPECT_EQ(c.accepted, TakesIn(folder.Path(c.file)));
    }
    // A missing file is refused and not created.
    EXPECT_EQ(0, TakesIn(folder.Path("missing.db")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing.db")));
}

// A file whose table pages are damaged still prepares a statement; reading
// it through shows the damage.
TEST_F(TestDatabaseTest, OpenDatabaseReadsTheWholeFile)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int i = 1; i <= 40; ++i)
        Insert(FilledRecord(i));
    const std::string damaged = folder.File("damaged.db");
    std::filesystem::copy_file(DbFile(), damaged);
    ASSERT_EQ(1, TakesIn(CString(damaged)));
    // Page 1 holds the schema; scribble over the middle of the file.
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        file.seekp(size / 2);
        const std::string noise(8192, '\xA5');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    EXPECT_EQ(0, TakesIn(CString(damaged)));
    EXPECT_TRUE(folder.LogContains("database file damaged"));
}

// The spectrum blob holds 901 values: a range of 901 wavelengths loads with
// its last value, one of 902 is refused.
TEST_F(TestDatabaseTest, SpectrumRangeOf901PointsLoadsAnd902IsRefused)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    CSpectDataInfo r = FilledRecord(1);
    r.WaveStart = 380;
    r.WaveEnd = 1280;
    r.WaveStartF = 380.0f;
    r.WaveEndF = 1280.0f;
    r.Spect1nmData[900] = 0.625f;
    ASSERT_EQ(1, Insert(r));
    ASSERT_EQ(2, Insert(r));
    {
        RawSqlite raw(DbFile());
        raw.Exec("update kolm_test_data set WaveEnd=1281 where ID=2");
    }
    CSpectDataInfo loaded;
    ASSERT_EQ(1, db.LoadTestRecords(1, loaded));
    EXPECT_EQ(1280, loaded.WaveEnd);
    EXPECT_EQ(0.625f, loaded.Spect1nmData[900]);
    CSpectDataInfo refused;
    EXPECT_EQ(0, db.LoadTestRecords(2, refused));
    EXPECT_TRUE(folder.LogContains("record 2 refused: wavelength range 380-1281"));
}

// The reader hands every readable test on in id order, a run at a time, and
// after the last run only empty last runs; one destroyed before its runs are
// taken stops reading.
TEST_F(TestDatabaseTest, TheStoredTestReaderHandsOnEveryTestInOrder)
{
    ASSERT_TRUE(db.OpenTempDatabase());
    for (int i = 1; i <= 5; ++i)
        Insert(FilledRecord(i));
    {
        RawSqlite raw(DbFile());
        raw.Exec("update kolm_test_data set WaveStart=5000 where ID=3");  // refused when read
    }
    const CString profiles = folder.Folder() + CString(u"profiles/");
    {
        StoredTestReader reader(profiles, 5, 1);
        EXPECT_EQ(5, reader.Rows());
        std::vector<int> ids;
        for (;;) {
            StoredTestReader::Run run = reader.Next();
            for (const CSpectDataInfo& r : run.records) {
                ids.push_back(r.ID);
                EXPECT_EQ(FilledRecord(r.ID).Lx, r.Lx);
            }
            if (run.last)
                break;
            reader.GiveBack(std::move(run.records));
        }
        EXPECT_EQ((std::vector<int>{1, 2, 4, 5}), ids);
        const StoredTestReader::Run after = reader.Next();
        EXPECT_TRUE(after.last);
        EXPECT_TRUE(after.records.empty());
    }
    {
        for (int i = 6; i <= 450; ++i)
            Insert(FilledRecord(i));
        StoredTestReader unread(profiles, -1, 2);
    }
}
