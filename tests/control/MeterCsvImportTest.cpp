// The instrument's own CSV files and the File Open command over test files
// and CSV files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/MeterCsvImport.h"
#include "control/TestFileOpen.h"
#include "platform/Archive.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/FileOpenWatch.h"
#include "tests/support/RawSqlite.h"

namespace {

// The defaults describe a file the import accepts, so a test names only what it changes. The uv
// flag picks the line layout and leaves the model name alone; a UV file needs both set.
struct CsvFile {
    std::string model = "VENK-470M";
    std::string version = "1.22.0";
    bool uv = false;
    // One line per nm with both ends counted: 780 - 380 + 1 = 401.
    int spectralLines = 401;
    std::string eol = "\n";
};

// Lines 6 on hold their own line number, except the range lines (380 to 780
// nm; the UV model's first range lines hold decoys). Spectral line i holds
// i / 2, written with the trailing comma the instrument puts there.
std::string MakeCsv(const CsvFile& f)
{
    // The spaces around HDR-TEXT are deliberate: the import is expected to keep the leading one
    // and drop the trailing one.
    std::string text = "Model," + f.model + f.eol + "Version," + f.version + f.eol + "Header, HDR-TEXT " + f.eol +
                       "Date,2024-05-17" + f.eol + "Time,09:30:05" + f.eol;
    // The spectrum starts on the line after this one, 83 in the UV layout and 88 in the other.
    const int last = f.uv ? 82 : 87;
    for (int line = 6; line <= last; ++line) {
        std::string value = std::to_string(line);
        if (f.uv && (line == 77 || line == 78 || line == 79))
            value = "1";
        if (line == (f.uv ? 80 : 85))
            value = "380";
        if (line == (f.uv ? 81 : 86))
            value = "780";
        text += "  Label " + std::to_string(line) + "," + value + "  " + f.eol;
    }
    for (int i = 0; i < f.spectralLines; ++i) {
        char value[32];
        // One decimal is exact here, since i / 2 moves in steps of 0.5: i = 1 gives 0.5 and i =
        // 400 gives 200.0.
        std::snprintf(value, sizeof value, "%.1f", i / 2.0);
        text += std::to_string(380 + i) + "nm," + value + "," + f.eol;
    }
    return text;
}

// A status other than the expected one is noted without ending the test, and the record comes back
// either way. Callers that expect a refusal ignore it.
CSpectDataInfo Parse(const std::string& text, MeterCsvStatus expected)
{
    CSpectDataInfo record;
    EXPECT_EQ(expected, ParseMeterCsv(text, record));
    return record;
}

}  // namespace

TEST(MeterCsvImport, ModelLinesSpectrumAndCopies)
{
    // A lower-case model must find the same type as the upper-case name yet be kept as written,
    // and the carriage returns must not end up in any text value.
    const CSpectDataInfo r = Parse(MakeCsv({.model = "venk-470m", .eol = "\r\n"}), MeterCsvStatus::Accepted);
    EXPECT_EQ(CString(u"venk-470m"), r.SysType);
    EXPECT_EQ(GetInstrumentType(u"VENK-470M"), r.TypeCode);
    // Eleven bytes take in the nine letters, the zero written out and the literal's own
    // terminator, so the two bytes after the name must both be zero.
    EXPECT_EQ(0, std::memcmp(r.ModelBytes, "venk-470m\0", 11));
    EXPECT_EQ(0, r.TestType);
    EXPECT_EQ(1220, r.Ver);
    EXPECT_EQ(0, std::memcmp(r.HeaderBytes, " HDR-TEXT\0", 10));
    EXPECT_EQ(CString(u"2024-05-17"), r.TestDate);
    EXPECT_EQ(CString(u"09:30:05"), r.TestTime);
    // From here each number expected is the file line the field is read from, so a field shifted
    // by one line shows up as a value off by one.
    EXPECT_EQ(6.0f, r.Lx);
    EXPECT_EQ(15.0f, r.v2);
    EXPECT_EQ(17.0f, r.Ra);
    EXPECT_EQ(32.0f, r.Ri[14]);
    EXPECT_EQ(33.0f, r.Ee);
    EXPECT_EQ(51.0f, r.fTlci);
    EXPECT_EQ(52.0f, r.Freq);
    EXPECT_EQ(73.0f, r.Kppfv);
    EXPECT_EQ(74.0f, r.PPFD_FR);
    EXPECT_EQ(77.0f, r.IntegTime);
    EXPECT_EQ(84.0f, r.Pf);
    EXPECT_EQ(380, r.WaveStart);
    EXPECT_EQ(780, r.WaveEnd);
    EXPECT_EQ(0.0f, r.Spect1nmData[0]);
    EXPECT_EQ(200.0f, r.Spect1nmData[400]);
    // The last spectral line, i = 400, fills index 400; nothing may be written after it.
    EXPECT_EQ(0.0f, r.Spect1nmData[401]);
    EXPECT_EQ(0.0f, r.Flux);

    const CSpectDataInfo uv = Parse(MakeCsv({.model = "VENK-470UV", .uv = true}), MeterCsvStatus::Accepted);
    EXPECT_EQ(6.0f, uv.ESuv);
    // The UV layout has these two the other way round from the M model, where Kppfv (73) comes
    // before PPFD_FR (74).
    EXPECT_EQ(27.0f, uv.PPFD_FR);
    EXPECT_EQ(28.0f, uv.Kppfv);
    EXPECT_EQ(31.0f, uv.Lx);
    EXPECT_EQ(40.0f, uv.v2);
    EXPECT_EQ(58.0f, uv.Ee);
    EXPECT_EQ(76.0f, uv.VDarkDAC);
    EXPECT_EQ(380.0f, uv.WaveStartF);
    EXPECT_EQ(780.0f, uv.WaveEndF);
    EXPECT_EQ(200.0f, uv.Spect1nmData[400]);

    // Test types 1 and 2 of the M model carry flux, efficiency and radiant flux.
    for (const char subType : {'\x01', '\x02'}) {
        SCOPED_TRACE(int(subType));
        const CSpectDataInfo flux =
            Parse(MakeCsv({.model = std::string("VENK-470M") + subType}), MeterCsvStatus::Accepted);
        EXPECT_EQ(subType, flux.TestType);
        EXPECT_EQ(0, flux.ModelBytes[9]);
        EXPECT_EQ(6.0f, flux.Flux);
        EXPECT_EQ(7.0f, flux.Efficiency);
        EXPECT_EQ(33.0f, flux.RadiaFlux);
    }
}

TEST(MeterCsvImport, RefusedFiles)
{
    struct Case {
        const char* name;
        CsvFile file;
        MeterCsvStatus status;
    };
    // Each case spoils one thing in an otherwise accepted file. 400 spectral lines is the closest
    // miss: they end at 779 nm, one short of the range's end.
    const Case cases[] = {
        {"other model", {.model = "VENK-470"}, MeterCsvStatus::Unsupported},
        {"short version", {.version = "1.22"}, MeterCsvStatus::BadVersion},
        {"version not digits", {.version = "1.2x.0"}, MeterCsvStatus::BadVersion},
        {"spectrum ends early", {.spectralLines = 400}, MeterCsvStatus::Truncated},
        {"no spectrum", {.spectralLines = 0}, MeterCsvStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parse(MakeCsv(c.file), c.status);
    }
    Parse("", MeterCsvStatus::Truncated);
    Parse("Model,VENK-470M\nVersion,1.22.0\n", MeterCsvStatus::Truncated);
    // A range the spectrum cannot hold.
    std::string wide = MakeCsv({});
    // The two spaces after the value make this match the range line and not the spectral line
    // "780nm". The file still has 401 spectral lines, far fewer than 380 to 5000 would need, so
    // BadRange also shows that the range is judged before missing lines are.
    wide.replace(wide.find(",780  "), 6, ",5000  ");
    Parse(wide, MeterCsvStatus::BadRange);
}

class FileOpenTest : public ::testing::Test {
protected:
    // Counts the rows in the file through a connection of its own, so it shows what was really
    // stored and not what the document lists in memory.
    int StoredRows()
    {
        RawSqlite raw((folder.Root() / "profiles" / "KOLM_tmp.db").string());
        return std::stoi(raw.Value("select count(*) from kolm_test_data"));
    }
    // Writes a one-record test file through the record's own Serialize and returns its path. The
    // illuminance tells the files apart later.
    CString TestFile(const std::string& name, float lx)
    {
        CSpectDataInfo r;
        r.TypeCode = 0;
        r.SysType = u"VENK-470";
        std::memcpy(r.ModelBytes, "VENK-470", 8);
        r.Ver = 1220;
        r.Lx = lx;
        std::vector<std::uint8_t> bytes;
        {
            CArchive ar(bytes, CArchive::store);
            r.Serialize(ar);
            ar.Close();
        }
        // Built from the iterator pair, the string keeps the zero bytes of the binary record.
        folder.Write(name, std::string(bytes.begin(), bytes.end()));
        return folder.Path(name);
    }
    std::vector<float> ListedLx()
    {
        // The values are copied out inside the callback, so the caller holds nothing that points
        // into the document's data.
        return doc.Read([](const KOLMDocData& d) {
            std::vector<float> lx;
            for (const CSpectDataInfo& r : d.m_spectDataList)
                lx.push_back(r.Lx);
            return lx;
        });
    }

    // Members are destroyed in reverse order, so the document goes before the message boxes and
    // the folder its files are in.
    AppTestFolder folder;
    ScriptedMessageBox boxes;
    CKOLMDoc doc;
};

TEST_F(FileOpenTest, TestFilesAreAddedInOrderAndADamagedOneIsReported)
{
    const CString damaged = folder.Path("b.venk");
    // The length is given because the literal holds zero bytes and would otherwise end after the
    // name. The last two bytes, low byte first, make 0x04C4 = 1220, the version TestFile writes;
    // the file stops there.
    folder.Write("b.venk", std::string("VENK-470\0\0\xC4\x04", 12));
    EXPECT_EQ(3, OpenChosenFiles(doc, {TestFile("a.venk", 1.0f), TestFile("c.VNK", 3.0f), damaged,
                                       folder.Path("missing.venk"), TestFile("d.venk", 4.0f)}));
    EXPECT_EQ((std::vector<float>{1.0f, 3.0f, 4.0f}), ListedLx());
    EXPECT_EQ(3, StoredRows());
    EXPECT_EQ(4.0f, doc.CurrentRecord().Lx);
    EXPECT_EQ(1, doc.CurrentRecord().HasData);
    // Only the damaged file is reported, by name; a missing one is skipped.
    ASSERT_EQ(1, boxes.Count());
    EXPECT_NE(-1, boxes.Texts()[0].Find(damaged));
}

TEST_F(FileOpenTest, InstrumentCsvFilesAreImportedOrLeaveEverythingAsItWas)
{
    // The extension alone decides, in either case; neither path has to exist.
    EXPECT_TRUE(IsMeterCsvPath(u"/data/A.CSV"));
    EXPECT_TRUE(IsMeterCsvPath(u"x.csv"));
    EXPECT_FALSE(IsMeterCsvPath(u"x.venk"));

    // The test on screen is a type-25 sample with its options, a bar code,
    // a mark of its own and electrical values: the import takes none of them.
    OpenChosenFiles(doc, {TestFile("a.venk", 1.0f)});
    // These values are set only in the document's current record, so whatever survives the import
    // must have been carried over from it.
    doc.Edit([](KOLMDocData& d) {
        d.m_markInfo.m_model = u"MARK-IN-FORCE";
        d.m_curSpectData.TypeCode = 25;
        d.m_curSpectData.TransmittanceOption = 1;
        d.m_curSpectData.ReflectanceOption = 1;
        d.m_curSpectData.SampleModeOption = 1;
        d.m_curSpectData.SN = 77;
        d.m_curSpectData.BarCode = u"BC-1";
        d.m_curSpectData.Mark.m_model = u"LED-9";
        d.m_curSpectData.Voltage = 12.5f;
        d.m_curSpectData.Efficiency = 99.0f;
    });
    // The answer is queued before the call because the question is asked while the file is being
    // opened.
    boxes.Answer(IDYES);  // the file is of another instrument type
    folder.Write("uv.CSV", MakeCsv({.model = "VENK-470UV", .uv = true}));
    EXPECT_EQ(1, OpenChosenFiles(doc, {folder.Path("uv.CSV")}));
    const CSpectDataInfo current = doc.CurrentRecord();
    EXPECT_EQ(GetInstrumentType(u"VENK-470UV"), current.TypeCode);
    EXPECT_EQ(31.0f, current.Lx);
    EXPECT_EQ(0, current.TransmittanceOption);
    EXPECT_EQ(0, current.ReflectanceOption);
    EXPECT_EQ(0, current.SampleModeOption);
    EXPECT_EQ(0, current.SN);
    EXPECT_TRUE(current.BarCode.IsEmpty());
    // The imported test takes the document's mark, not the LED-9 mark of the test it replaces.
    EXPECT_EQ(CString(u"MARK-IN-FORCE"), current.Mark.m_model);
    EXPECT_EQ(0.0f, current.Voltage);
    EXPECT_EQ(0.0f, current.Efficiency);
    EXPECT_EQ(780, current.WaveEnd);
    // After Yes the working database holds the imported test alone; the row of a.venk is no longer
    // in it.
    EXPECT_EQ(1, StoredRows());
    EXPECT_EQ((std::vector<float>{31.0f}), ListedLx());

    // Refused files change neither the database nor the current test.
    folder.Write("short.csv", MakeCsv({.model = "VENK-470UV", .uv = true, .spectralLines = 100}));
    folder.Write("other.csv", MakeCsv({.model = "VENK-630"}));
    folder.Write("ver.csv", MakeCsv({.model = "VENK-470UV", .version = "1.22", .uv = true}));
    // Counted as a difference, since the question answered above has already been added to the
    // boxes. Each of the three files must bring exactly one more.
    const int before = boxes.Count();
    EXPECT_EQ(0, OpenChosenFiles(doc, {folder.Path("short.csv"), folder.Path("other.csv"), folder.Path("ver.csv")}));
    EXPECT_EQ(before + 3, boxes.Count());
    EXPECT_EQ(1, StoredRows());
    EXPECT_EQ(31.0f, doc.CurrentRecord().Lx);

    // A file of another type on No is left out too.
    boxes.Answer(IDNO);
    // The default model is VENK-470M while a VENK-470UV test is on screen, which brings up the
    // type question again.
    folder.Write("m.csv", MakeCsv({}));
    EXPECT_EQ(0, OpenChosenFiles(doc, {folder.Path("m.csv")}));
    EXPECT_EQ(1, StoredRows());
}

// The working database's files, chosen to open or import, or opened as a
// document (a recent, dropped or command-line file), are refused and said,
// unopened; the files around them are still read.
TEST_F(FileOpenTest, FilesOfTheWorkingDatabaseAreRefusedUnread)
{
    OpenChosenFiles(doc, {TestFile("a.venk", 1.0f)});
    const std::filesystem::path profiles = folder.Root() / "profiles";
    // Without this file the "-wal" case below would be about a missing file and prove less.
    ASSERT_TRUE(std::filesystem::exists(profiles / "KOLM_tmp.db-wal"));
    // Neither the name nor the folder of this link points to the database, so it can be refused
    // only by following it to its target.
    std::filesystem::create_symlink(profiles / "KOLM_tmp.db", folder.Root() / "lamps.csv");
    const CString good = TestFile("b.venk", 2.0f);
    const int english = g_english;
    const struct {
        CString path;
        bool asDocument;
        int english;
    } cases[] = {
        {folder.Path("profiles/KOLM_tmp.db"), false, 1},
        {folder.Path("profiles/KOLM_tmp.db-wal"), false, 1},
        {folder.Path("lamps.csv"), false, 1},
        {folder.Path("profiles/KOLM_tmp.db-shm"), true, 1},
        {folder.Path("profiles/KOLM_tmp.db-journal"), true, 0},
    };
    // Started after the document has opened its database, so that earlier opening is not counted.
    FileOpenWatch watch(profiles);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.ToUtf8());
        g_english = c.english;
        const int before = boxes.Count();
        if (c.asDocument)
            EXPECT_FALSE(OpenTestFileDocument(doc, c.path));
        else
            EXPECT_EQ(1, OpenChosenFiles(doc, {c.path, good}));
        ASSERT_EQ(before + 1, boxes.Count());
        EXPECT_EQ((c.english ? CString(u"This file belongs to the working database the program is using, and is "
                                       u"neither opened nor written:\n")
                             : CString(u"该文件属于程序正在使用的工作数据库，不会被打开或写入：\n")) +
                      c.path,
                  boxes.Texts().back());
        EXPECT_EQ(CString(c.english ? u"Warning" : u"警告"), boxes.AskedBoxes().back().caption);
    }
    g_english = english;
    // Taken before StoredRows below, which opens KOLM_tmp.db itself and would be counted.
    const std::set<std::string> opened = watch.Opened();
    for (const char* name : {"KOLM_tmp.db", "KOLM_tmp.db-wal", "KOLM_tmp.db-shm", "KOLM_tmp.db-journal"})
        EXPECT_EQ(0u, opened.count(name)) << name;
    // The journal file never existed: its path was refused by name, and the refusal must not
    // create it.
    EXPECT_FALSE(std::filesystem::exists(profiles / "KOLM_tmp.db-journal"));
    // One row from a.venk and one from b.venk for each of the three cases not opened as a
    // document: 1 + 3 = 4. The same file chosen again is added again.
    EXPECT_EQ(4, StoredRows());
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 2.0f, 2.0f}), ListedLx());
}
