// The spectral CSV export: the label column, the cells of each test and the
// file form, checked against the text the export must write.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/SpectralCsvExport.h"
#include "platform/ScriptedMessageBox.h"
#include "store/TestTableColumns.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/RawSqlite.h"

namespace {

// A test of a type code without a parameter table, so only the common
// rows and the spectrum follow "Test Parameter". Its value at w nm is w - 300.
CSpectDataInfo PlainTest(int waveStart, int waveEnd, int sn)
{
    CSpectDataInfo r;
    r.TypeCode = 999;
    r.SysType = u"KOLM-X";
    r.SN = sn;
    r.WaveStart = waveStart;
    r.WaveEnd = waveEnd;
    // The spectrum array is indexed from the test's own start, not from a fixed wavelength, and
    // both ends are filled. A test of 381 to 782 nm therefore holds 81 at index 0 and 482 at index
    // 401.
    for (int w = waveStart; w <= waveEnd; ++w)
        r.Spect1nmData[w - waveStart] = float(w - 300);
    r.Mark.m_model = u"LED-1";
    r.Mark.m_manufacturer = u"Maker";
    r.Mark.m_temperature = u"25";
    r.Mark.m_humidity = u"60";
    r.Mark.m_operator = u"admin";
    // These four values are exact in binary floating point, so the texts expected of them (220.50,
    // 0.25, 55.125, 0.500) do not depend on how a float is rounded.
    r.Voltage = 220.5f;
    r.Current = 0.25f;
    r.Power = 55.125f;
    r.Pf = 0.5f;
    return r;
}

// The tests by id; an id missing from the map is one the database does not return.
SpectralCsvLoader LoaderOf(const std::map<int, CSpectDataInfo>& tests, int* loads = nullptr)
{
    // The loader refers to the caller's map and does not copy it, so the map has to outlive the
    // export that calls the loader. The count goes up before the lookup, so a load that finds no
    // test is counted as well.
    return [&tests, loads](const ListedTest& test, CSpectDataInfo& record) {
        if (loads != nullptr)
            ++*loads;
        const auto found = tests.find(test.id);
        if (found == tests.end())
            return false;
        record = found->second;
        return true;
    };
}

// The stream is opened in binary so that the CR LF pairs and zero bytes of UTF-16 arrive unchanged
// on every platform. A file that cannot be opened gives an empty vector.
std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The file's text after its byte-order mark.
std::u16string FileText(const std::string& path)
{
    const std::vector<unsigned char> bytes = FileBytes(path);
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(0xFF, bytes[0]);
    EXPECT_EQ(0xFE, bytes[1]);
    std::u16string text;
    // The low byte comes first: the bytes 23 FF become 0xFF23, the full-width C of the temperature
    // label. The loop's bound keeps the second byte of each pair inside the vector.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(bytes[i] | bytes[i + 1] << 8);
    return text;
}

std::vector<ListedTest> StoredTests(const std::vector<int>& ids)
{
    std::vector<ListedTest> tests;
    for (int id : ids)
        tests.push_back(ListedTest(id));
    return tests;
}

// The export of the tests `ids`; the grid spans the tests the map holds.
std::u16string Export(const std::map<int, CSpectDataInfo>& tests, std::vector<int> ids, SpectralCsvOptions options)
{
    // Starting values for the minimum and maximum, both replaced by the first test found. When the
    // map holds none of the ids, the range stays 2000 to 0, which spans no wavelength; the cases
    // where no test is returned are exported with it.
    int start = 2000;
    int end = 0;
    for (int id : ids) {
        if (const auto found = tests.find(id); found != tests.end()) {
            start = std::min(start, found->second.WaveStart);
            end = std::max(end, found->second.WaveEnd);
        }
    }
    AppTestFolder folder;
    // EXPECT is used because an ASSERT macro returns without a value and so cannot stand in a
    // function that returns text.
    EXPECT_EQ(SpectralCsvResult::Written,
              WriteSpectralCsv(folder.Path("export.csv"), StoredTests(ids), start, end, LoaderOf(tests), options));
    return FileText(folder.File("export.csv"));
}

// Splits at CR LF and leaves out the terminators. For "a\r\nb\r\n" the search start moves from 0
// to 3 to 6, which equals the size; without the last CR LF it would stop at 3 of 4 and the check
// below the loop would fail. Empty text gives no lines and passes.
std::vector<std::u16string> Lines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(u"\r\n", from)) != std::u16string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(text.size(), from) << "text not ended by CR LF";
    return lines;
}

// Widens char by char, so it is right for ASCII only; a character of several UTF-8 bytes would
// come out as several wrong units. Labels with other characters are written as u"" literals
// instead.
std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The line whose label is `label`, searched from line `from`.
std::size_t LineOf(const std::vector<std::u16string>& lines, const std::u16string& label, std::size_t from = 0)
{
    // The label is the text before the first comma. A caption line has no comma, so find gives
    // npos and substr the whole line, which lets the same search find captions and data rows.
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].substr(0, lines[i].find(u',')) == label)
            return i;
    ADD_FAILURE() << "no line " << std::string(label.begin(), label.end());
    return 0;
}

}  // namespace

// Pins the whole text of a plain export, so a row added, dropped, renamed or reordered shows here
// first. Both tests hold the same values except for their serial numbers, 11 and 12.
TEST(SpectralCsvExport, TwoTestsAtFiveNanometres)
{
    const std::u16string text =
        Export({{1, PlainTest(380, 780, 11)}, {2, PlainTest(380, 780, 12)}}, {1, 2}, {.step = 5, .language = 1});
    std::u16string expected = u"No,1,2\r\n"
                              u"Test Parameter\r\n"
                              u"Instrument Status\r\n"
                              u"Type,KOLM-X,KOLM-X\r\n"
                              u"SN,11,12\r\n"
                              u"Start Wave(nm),380,380\r\n"
                              u"End Wave(nm),780,780\r\n"
                              u"Product Mark\r\n"
                              u"Product Model,LED-1,LED-1\r\n"
                              u"Manufacture,Maker,Maker\r\n"
                              u"Temperature(°Ｃ),25,25\r\n"
                              u"Humidity(%),60,60\r\n"
                              u"Tester,admin,admin\r\n"
                              u"Electrical Parameter\r\n"
                              u"Voltage(V),220.50,220.50\r\n"
                              u"Current(A),0.25,0.25\r\n"
                              u"Power(W),55.125,55.125\r\n"
                              u"Pf,0.500,0.500\r\n"
                              u"Spectrum Data(mW/m2/nm)\r\n";
    // The grid includes both ends: (780 - 380) / 5 + 1 = 81 lines after the 19 fixed ones. The
    // first is "380nm,80.000000,80.000000".
    for (int w = 380; w <= 780; w += 5) {
        const std::string v = std::to_string(w - 300) + ".000000";
        expected += U(std::to_string(w) + "nm," + v + "," + v + "\r\n");
    }
    EXPECT_EQ(expected, text);
    EXPECT_EQ(19u + 81u, Lines(text).size());
}

// A test's array starts at its own first wavelength while the lines follow the common grid, so the
// export has to convert between the two. At 385 nm the test that starts at 381 must give its index
// 4, the value 85; taking the grid's offset of 5 would give 86.
TEST(SpectralCsvExport, NarrowAndOffGridTestsKeepTheirValuesOnTheirWavelengths)
{
    CSpectDataInfo narrow = PlainTest(400, 700, 2);
    CSpectDataInfo offGrid = PlainTest(381, 782, 3);
    // The tests span 380 to 782 nm. Steps of 5 from 380 reach 780, and the next, 785, is past the
    // end, so each block has 81 lines though the largest end is off the grid.
    const std::vector<std::u16string> lines = Lines(Export({{1, PlainTest(380, 780, 1)}, {2, narrow}, {3, offGrid}},
                                                           {1, 2, 3}, {.step = 5, .language = 1, .photonFlux = true}));
    for (const char16_t* caption : {u"Spectrum Data(mW/m2/nm)", u"PPF Data(umol/m2/s)"}) {
        // The two captions differ in their first letter, which is enough to choose the formula for
        // the expected cells.
        const bool flux = caption[0] == u'P';
        const std::size_t first = LineOf(lines, caption) + 1;
        // The grid runs from the smallest start to the largest end: 380..780.
        EXPECT_EQ(u"780nm", lines[first + 80].substr(0, 5));
        // One past the block's last line. For the photon flux block, which ends the file, it may
        // equal the number of lines, hence the "less or equal" in the next check.
        const std::size_t end = first + 81;
        ASSERT_LE(end, lines.size());
        // Only the spectrum block has another block behind it; the flux caption must follow its 81
        // lines directly.
        if (!flux) {
            EXPECT_EQ(u"PPF Data(umol/m2/s)", lines[end]);
        }
        for (std::size_t i = first; i < end; ++i) {
            const int w = 380 + int(i - first) * 5;
            SCOPED_TRACE(w);
            std::u16string line = lines[i];
            std::vector<std::u16string> cells;
            // Cells are cut off from the right until only the label is left, which keeps empty
            // ones: "380nm,80.000000,," gives "80.000000", "" and "". This split is good only for
            // lines without quoted commas, as these are.
            for (std::size_t at; (at = line.rfind(u',')) != std::u16string::npos; line.resize(at))
                cells.insert(cells.begin(), line.substr(at + 1));
            ASSERT_EQ(3u, cells.size());
            // The expected text is computed in float and widened to double only for printing,
            // since doing the arithmetic in double could change the last printed digit. At 400 nm
            // the flux is 100 x 400 / 119.626457 / 1000, printed as 0.334374.
            auto value = [&](int wavelength) {
                const float v = float(wavelength - 300);
                char buffer[32];
                if (flux)
                    std::snprintf(buffer, sizeof buffer, "%.6f", double(v * wavelength / float(119.626457f) / 1000));
                else
                    std::snprintf(buffer, sizeof buffer, "%.6f", double(v));
                return U(buffer);
            };
            EXPECT_EQ(value(w), cells[0]);
            // The narrow test has values at both of its ends, so 400 and 700 nm are filled, while
            // 395 and 705 nm must be empty cells and not zeros.
            EXPECT_EQ(w >= 400 && w <= 700 ? value(w) : u"", cells[1]);
            // No upper bound is needed here: the last grid line, 780 nm, lies below this test's
            // end of 782.
            EXPECT_EQ(w >= 381 ? value(w) : u"", cells[2]);
        }
    }
}

// The tests here cover a single wavelength, so each data block is one caption and one line. That
// lets the checks take the value from the last line and the caption from the line before it.
TEST(SpectralCsvExport, PhotonFluxConstantAndTypeCaptions)
{
    CSpectDataInfo one = PlainTest(555, 555, 1);
    one.Spect1nmData[0] = 1000.0f;
    const std::vector<std::u16string> lines =
        Lines(Export({{1, one}}, {1}, {.step = 1, .language = 1, .photonFlux = true}));
    // 1000 x 555 / 119.62646 / 1000 in float arithmetic.
    EXPECT_EQ(u"555nm,4.639442", lines.back());

    struct Case {
        int typeCode, testType, transmittanceOption;
        const char16_t* caption;
        const char16_t* value;
    };
    // For type 25 the transmittance option picks the caption, and 0.1234 is written as a
    // percentage with one decimal, 12.3. For type 31 the test type picks the unit, and the value
    // keeps six decimals.
    const Case cases[] = {
        {25, 0, 1, u"Transmittance Data(%)", u"555nm,12.3"},
        {25, 0, 0, u"Reflectivity Data(%)", u"555nm,12.3"},
        {31, 2, 0, u"Spectrum Data(mW/nm)", u"555nm,0.123400"},
        {31, 1, 0, u"Spectrum Data(mW/m2/nm)", u"555nm,0.123400"},
    };
    for (const Case& c : cases) {
        // Type and test type in one number: 312 and 311 for the type 31 cases. Both type 25 cases
        // trace as 250 and are told apart by the caption in the failure message.
        SCOPED_TRACE(c.typeCode * 10 + c.testType);
        CSpectDataInfo r = PlainTest(555, 555, 1);
        r.TypeCode = c.typeCode;
        r.TestType = c.testType;
        r.TransmittanceOption = c.transmittanceOption;
        r.Spect1nmData[0] = 0.1234f;
        const std::vector<std::u16string> l = Lines(Export({{1, r}}, {1}, {.step = 1, .language = 1}));
        // The sizes are unsigned, so with fewer than two lines the index size - 2 would wrap round
        // to a huge number.
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(c.caption, l[l.size() - 2]);
        EXPECT_EQ(c.value, l.back());
    }

    // Each test is written with the type-25 options it was stored with,
    // which choose its rows (a sample's reflectance, or a light source).
    CSpectDataInfo sample = PlainTest(555, 555, 1);
    sample.TypeCode = 25;
    sample.ReflectanceOption = 1;
    // Used in place of LineOf because some rows are expected to be absent, which LineOf would
    // report as a failure. The comma in the searched text makes it match a data row and not a
    // caption.
    const auto hasLine = [](const std::vector<std::u16string>& l, std::u16string_view start) {
        return std::ranges::any_of(l, [start](const std::u16string& line) { return line.starts_with(start); });
    };
    // The reflectance option alone does not make the test a sample: with the sample mode still at
    // its default the illuminance row is written. Setting the sample mode below swaps that row for
    // the reflectivity row.
    const std::vector<std::u16string> lightSource = Lines(Export({{1, sample}}, {1}, {.step = 1, .language = 1}));
    EXPECT_FALSE(hasLine(lightSource, u"Reflectivity(%),"));
    EXPECT_TRUE(hasLine(lightSource, u"E(lx),"));
    sample.SampleModeOption = 1;
    const std::vector<std::u16string> reflectance = Lines(Export({{1, sample}}, {1}, {.step = 1, .language = 1}));
    EXPECT_TRUE(hasLine(reflectance, u"Reflectivity(%),"));
    EXPECT_FALSE(hasLine(reflectance, u"E(lx),"));
}

// The step of the export thins out the flicker samples as it does the wavelengths, while the label
// keeps each sample's number, counted from 1.
TEST(SpectralCsvExport, FlickerKindAddsItsSamplesAtEachStep)
{
    CSpectDataInfo r = PlainTest(380, 780, 1);
    r.TypeCode = 3;
    // Sample number n holds (n - 1) / 4, exact in float, so a printed value tells which sample it
    // came from: 1.25 can only be number 6.
    for (int i = 0; i < kFlickerSize; ++i)
        r.FlickerData[i] = float(i) / 4;
    for (int step : {1, 5}) {
        SCOPED_TRACE(step);
        const std::vector<std::u16string> lines = Lines(Export({{1, r}}, {1}, {.step = step, .language = 1}));
        const std::size_t caption = LineOf(lines, u"Flick[400Dot-100ms]");
        // LineOf compares only the text before a comma, so this further check proves that the
        // caption line carries no cells.
        EXPECT_EQ(u"Flick[400Dot-100ms]", lines[caption]);
        // At step 5 there are 80 lines, numbered 1, 6, 11 and so on up to 1 + 79 x 5 = 396, whose
        // value is 395 / 4 = 98.75. The size check below also proves that the samples end the
        // file.
        const std::size_t samples = 400 / step;
        ASSERT_EQ(caption + 1 + samples, lines.size());
        EXPECT_EQ(u"1,0.000000", lines[caption + 1]);
        EXPECT_EQ(step == 1 ? u"2,0.250000" : u"6,1.250000", lines[caption + 2]);
        EXPECT_EQ(step == 1 ? u"400,99.750000" : u"396,98.750000", lines.back());
    }
    // A kind without flicker rows writes none.
    EXPECT_EQ(std::u16string::npos, Export({{1, PlainTest(380, 780, 1)}}, {1}, {}).find(u"Flick"));
}

// Unquoted, the comma in "LED, 5W" would push the rest of the line one column to the right, under
// another test. A quote inside a text is doubled and the cell put in quotes.
TEST(SpectralCsvExport, TextsWithCommasStayInOneCell)
{
    CSpectDataInfo r = PlainTest(380, 380, 1);
    r.Mark.m_model = u"LED, 5W";
    r.Mark.m_operator = u"say \"hi\"";
    const std::vector<std::u16string> lines = Lines(Export({{1, r}}, {1}, {.language = 1}));
    EXPECT_EQ(u"Product Model,\"LED, 5W\"", lines[LineOf(lines, u"Product Model")]);
    EXPECT_EQ(u"Tester,\"say \"\"hi\"\"\"", lines[LineOf(lines, u"Tester")]);
}

TEST(SpectralCsvExport, MissingTestLeavesAnEmptyColumnThatSaysSo)
{
    // Test 2 is not returned; test 1 is not returned either, so the labels
    // come from test 3 and the first two columns are empty, their numbers
    // saying why in the labels' language.
    const std::vector<std::u16string> lines = Lines(Export({{3, PlainTest(380, 380, 33)}}, {1, 2, 3}, {.language = 1}));
    // Only the number cell carries the remark. In the other rows an unread test still writes its
    // comma, so test 3 stays in the third column.
    EXPECT_EQ(u"No,1 (cannot be read),2 (cannot be read),3", lines[0]);
    EXPECT_EQ(u"SN,,,33", lines[LineOf(lines, u"SN")]);
    EXPECT_EQ(u"380nm,,,80.000000", lines.back());
    EXPECT_EQ(u"No,1,2（无法读取）", Lines(Export({{1, PlainTest(380, 380, 1)}}, {1, 2}, {.language = 0}))[0]);
    // None returned: the numbers alone say which tests were left out.
    EXPECT_EQ(u"No,1 (cannot be read),2 (cannot be read)\r\n", Export({}, {1, 2}, {.language = 1}));
    // With no tests asked for, even the "No" line is left out, and the file holds only its
    // byte-order mark, which FileText has checked.
    EXPECT_TRUE(Export({}, {}, {}).empty());
}

TEST(SpectralCsvExport, TestWithOtherRowsIsWrittenByField)
{
    // A flicker kind's rows differ from a basic illuminance kind's; every
    // label row of the first test takes the same field of the second or stays
    // empty, never a value of another row.
    CSpectDataInfo first = PlainTest(380, 380, 1);
    first.TypeCode = 1;
    first.Lx = 123.0f;
    CSpectDataInfo second = PlainTest(380, 380, 2);
    second.TypeCode = 3;
    second.Lx = 456.0f;
    // The second test is exported once beside the first and once alone. The export alone shows
    // which value belongs to which label, so the comparison needs no list of the rows each type
    // has.
    const std::vector<std::u16string> both = Lines(Export({{1, first}, {2, second}}, {1, 2}, {.language = 1}));
    const std::vector<std::u16string> alone = Lines(Export({{2, second}}, {2}, {.language = 1}));
    const std::size_t parameters = LineOf(both, u"Test Parameter") + 1;
    const std::size_t status = LineOf(both, u"Instrument Status");
    ASSERT_LT(parameters, status);
    std::map<std::u16string, std::u16string> secondAlone;
    // Starts at 2 to pass the "No" and "Test Parameter" lines; from there to "Instrument Status"
    // are the rows that depend on the type.
    for (std::size_t i = 2; i < LineOf(alone, u"Instrument Status"); ++i) {
        const std::size_t comma = alone[i].find(u',');
        secondAlone[alone[i].substr(0, comma)] = alone[i].substr(comma + 1);
    }
    // Records that at least one label occurs in both kinds. Without it the loop would also pass if
    // every cell of the second test were empty.
    bool shared = false;
    for (std::size_t i = parameters; i < status; ++i) {
        // The second test is the last column, so its cell is what follows the last comma.
        const std::size_t last = both[i].rfind(u',');
        const std::u16string label = both[i].substr(0, both[i].find(u','));
        const auto found = secondAlone.find(label);
        SCOPED_TRACE(std::string(label.begin(), label.end()));
        EXPECT_EQ(found != secondAlone.end() ? found->second : u"", both[i].substr(last + 1));
        shared = shared || found != secondAlone.end();
    }
    EXPECT_TRUE(shared);
}

TEST(SpectralCsvExport, FileIsUtf16WithBom)
{
    AppTestFolder folder;
    ScriptedMessageBox boxes;
    CKOLMDoc doc;
    const CString path = folder.Path("spect.csv");
    // A document without tests still gives a written file, not an error, and it holds nothing but
    // the two bytes of the mark.
    ASSERT_EQ(SpectralCsvResult::Written, SaveSpectralCsv(doc, path, {}));
    EXPECT_EQ((std::vector<unsigned char>{0xFF, 0xFE}), FileBytes(folder.File("spect.csv")));

    CSpectDataInfo r = PlainTest(380, 380, 1);
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(r));
    ASSERT_EQ(SpectralCsvResult::Written, SaveSpectralCsv(doc, path, {.language = 1}));
    const std::vector<unsigned char> start{0xFF, 0xFE, 'N', 0, 'o', 0, ',', 0, '1', 0, '\r', 0, '\n', 0};
    const std::vector<unsigned char> all = FileBytes(folder.File("spect.csv"));
    ASSERT_GE(all.size(), start.size());
    EXPECT_EQ(start, std::vector<unsigned char>(all.begin(), all.begin() + start.size()));
    // The last 24 bytes are the twelve characters of ",80.000000" and CR LF, each with a zero high
    // byte: the value at 380 nm, 380 - 300.
    const std::vector<unsigned char> end{',', 0, '8', 0, '0', 0, '.', 0, '0',  0, '0',  0,
                                         '0', 0, '0', 0, '0', 0, '0', 0, '\r', 0, '\n', 0};
    EXPECT_EQ(end, std::vector<unsigned char>(all.end() - 24, all.end()));

    // The folders on this path do not exist, so the file cannot be made, and the result must say
    // so and not report a written export.
    EXPECT_EQ(SpectralCsvResult::NotCreated, SaveSpectralCsv(doc, folder.Path("missing/dir/spect.csv"), {}));
}

// Many tests go through several runs of scratch files: every column lands in
// its place, each test is read once and progress counts every test.
TEST(SpectralCsvExport, ManyTestsAreStreamedInOrderReadingEachOnce)
{
    AppTestFolder folder;
    constexpr int kTests = 600;
    std::map<int, CSpectDataInfo> tests;
    std::vector<int> ids;
    for (int id = 1; id <= kTests; ++id) {
        // Test 300 alone starts at 360 nm, so the 360 nm line has one filled cell among 600. A
        // column shifted anywhere before it would move that cell.
        tests[id] = PlainTest(id == 300 ? 360 : 380, 780, id);
        ids.push_back(id);
    }
    int loads = 0;
    std::vector<int> reported;
    ASSERT_EQ(SpectralCsvResult::Written,
              WriteSpectralCsv(folder.Path("many.csv"), StoredTests(ids), 360, 780, LoaderOf(tests, &loads),
                               {.step = 5, .language = 1}, [&](int written, int total) {
                                   EXPECT_EQ(kTests, total);
                                   reported.push_back(written);
                                   // True lets the export go on; the cancelled export further down
                                   // returns false from the same callback.
                                   return true;
                               }));
    // Equal counts mean no test was loaded a second time, for instance once for the labels and
    // again for its column.
    EXPECT_EQ(kTests, loads);
    ASSERT_EQ(std::size_t(kTests), reported.size());
    EXPECT_EQ(kTests, reported.back());
    const std::vector<std::u16string> lines = Lines(FileText(folder.File("many.csv")));
    std::u16string sn = u"SN";
    std::u16string at360 = u"360nm";
    for (int id = 1; id <= kTests; ++id) {
        sn += U("," + std::to_string(id));
        // A test without a value at 360 nm still adds its comma; test 300 adds 360 - 300 = 60.
        at360 += id == 300 ? u",60.000000" : u",";
    }
    EXPECT_EQ(sn, lines[LineOf(lines, u"SN")]);
    EXPECT_EQ(at360, lines[LineOf(lines, u"360nm")]);
    EXPECT_EQ(u"780nm", lines.back().substr(0, 5));
}

// The document's export takes its grid from the stored ranges.
TEST(SpectralCsvExport, DocumentGridSpansTheStoredRanges)
{
    AppTestFolder folder;
    ScriptedMessageBox boxes;
    CKOLMDoc doc;
    // The smallest start and the largest end come from different tests, so a grid taken from the
    // first, the last or the widest test alone would not give 360 to 790.
    for (const auto& [start, end] : {std::pair{380, 780}, std::pair{360, 700}, std::pair{400, 790}}) {
        CSpectDataInfo r = PlainTest(start, end, 1);
        ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(r));
    }
    int start = 0;
    int end = 0;
    ASSERT_EQ(1, doc.LoadWaveRange(start, end));
    EXPECT_EQ(360, start);
    EXPECT_EQ(790, end);
    ASSERT_EQ(SpectralCsvResult::Written, SaveSpectralCsv(doc, folder.Path("doc.csv"), {.step = 10, .language = 1}));
    const std::vector<std::u16string> lines = Lines(FileText(folder.File("doc.csv")));
    // At 360 nm only the second test has a value. Steps of 10 from 360 reach 790 exactly, where
    // only the third has one, 490.
    EXPECT_EQ(u"360nm,,60.000000,", lines[LineOf(lines, u"Spectrum Data(mW/m2/nm)") + 1]);
    EXPECT_EQ(u"790nm,,,490.000000", lines.back());
}

// Readings the working database has not taken yet (a full disk) follow the
// stored tests with their own values, the grid spanning their ranges too;
// none is left out or written as another test.
TEST(SpectralCsvExport, PendingReadingsFollowTheStoredTestsWithTheirOwnValues)
{
    AppTestFolder folder;
    ScriptedMessageBox boxes;
    // Declared before the document, so it is in place when the document is created and is
    // destroyed after it.
    FullDiskVfs disk;
    CKOLMDoc doc;
    CSpectDataInfo stored = PlainTest(380, 780, 1);
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(stored));
    disk.SetFull(true);
    for (const auto& [start, end, sn] : {std::tuple{360, 700, 2}, std::tuple{400, 790, 3}}) {
        CSpectDataInfo r = PlainTest(start, end, sn);
        ASSERT_EQ(CKOLMDoc::AddResult::Pending, doc.AddReading(r));
    }
    // Room again, so that the stored test can be read: the readings stay
    // pending until something stores them.
    disk.SetFull(false);
    ASSERT_EQ(SpectralCsvResult::Written, SaveSpectralCsv(doc, folder.Path("doc.csv"), {.step = 10, .language = 1}));
    const std::vector<std::u16string> lines = Lines(FileText(folder.File("doc.csv")));
    EXPECT_EQ(u"No,1,2,3", lines[LineOf(lines, u"No")]);
    EXPECT_EQ(u"SN,1,2,3", lines[LineOf(lines, u"SN")]);
    EXPECT_EQ(u"360nm,,60.000000,", lines[LineOf(lines, u"Spectrum Data(mW/m2/nm)") + 1]);
    EXPECT_EQ(u"790nm,,,490.000000", lines.back());
    // The export only reads: both readings are still pending afterwards, though the disk had room
    // again.
    EXPECT_EQ(2, doc.Pending().count);
}

// The document's export writes the rows of the data list, in its order and
// numbered as it numbers them, whatever another program did to the working
// file behind the program's back: a listed test whose record cannot be read
// any more (its range made impossible, its row deleted) keeps its column,
// empty, its number saying so, and a row the list does not show (a copy
// another program added) gets none. The pending reading follows as the last
// row.
TEST(SpectralCsvExport, TheColumnsAreTheListsRowsWhateverTheFileHolds)
{
    std::string copyColumns;
    // The Id column is left out so that the copied row does not repeat the ID of test 1. The same
    // list serves the insert and the select, which keeps each value in its own column.
    for (const TestTableColumn& column : TestTableColumns())
        if (column.kind != ColumnKind::Id)
            copyColumns += (copyColumns.empty() ? "" : ",") + column.name.ToUtf8();
    const struct {
        const char* name;
        std::string sql;
        bool thirdRead;
    } changes[] = {
        {"a range made impossible", "update kolm_test_data set WaveStart = 900, WaveEnd = 100 where ID = 3", false},
        {"a row deleted", "delete from kolm_test_data where ID = 3", false},
        {"a copy added",
         "insert into kolm_test_data(" + copyColumns + ") select " + copyColumns + " from kolm_test_data where ID = 1",
         true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        AppTestFolder folder;
        ScriptedMessageBox boxes;
        FullDiskVfs disk;
        CKOLMDoc doc;
        for (int sn = 1; sn <= 4; ++sn) {
            CSpectDataInfo r = PlainTest(380, 380, sn);
            ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(r));
        }
        disk.SetFull(true);
        CSpectDataInfo pending = PlainTest(380, 380, 5);
        ASSERT_EQ(CKOLMDoc::AddResult::Pending, doc.AddReading(pending));
        disk.SetFull(false);
        // Runs after the document has listed its four stored rows and after the disk has room
        // again; on the full disk this write could not be relied on. The connection is a temporary
        // and is gone before the export starts.
        RawSqlite(folder.File("profiles/KOLM_tmp.db")).Exec(change.sql);
        const struct {
            int language;
            const char16_t* third;
        } languages[] = {{1, u"3 (cannot be read)"}, {0, u"3（无法读取）"}};
        for (const auto& language : languages) {
            SCOPED_TRACE(language.language);
            ASSERT_EQ(SpectralCsvResult::Written,
                      SaveSpectralCsv(doc, folder.Path("doc.csv"), {.language = language.language}));
            const std::vector<std::u16string> lines = Lines(FileText(folder.File("doc.csv")));
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(u"No,1,2," + std::u16string(change.thirdRead ? u"3" : language.third) + u",4,5", lines[0]);
            // Every test has 80 at 380 nm, so this line shows which columns are empty but not
            // whose they are. The SN row below does that, looked up in English only.
            EXPECT_EQ(change.thirdRead ? u"380nm,80.000000,80.000000,80.000000,80.000000,80.000000"
                                       : u"380nm,80.000000,80.000000,,80.000000,80.000000",
                      lines.back());
            if (language.language == 1) {
                EXPECT_EQ(change.thirdRead ? u"SN,1,2,3,4,5" : u"SN,1,2,,4,5", lines[LineOf(lines, u"SN")]);
            }
        }
        EXPECT_EQ(1, doc.Pending().count);
    }
}

// A cancelled export leaves no file of its own and the file it would have
// replaced as it was.
TEST(SpectralCsvExport, CancelledExportLeavesNoHalfFile)
{
    AppTestFolder folder;
    const std::map<int, CSpectDataInfo> tests{{1, PlainTest(380, 780, 1)}, {2, PlainTest(380, 780, 2)}};
    const CString path = folder.Path("old.csv");
    {
        // The stream is a temporary, closed at the end of the statement, so the earlier text is in
        // the file before the export begins.
        std::ofstream(folder.File("old.csv")) << "earlier export";
    }
    // The callback returns false once one of the two tests is written (1 < 1), so the export is
    // stopped after it has begun its work but before it is complete.
    EXPECT_EQ(SpectralCsvResult::Cancelled, WriteSpectralCsv(path, StoredTests({1, 2}), 380, 780, LoaderOf(tests), {},
                                                             [](int written, int) { return written < 1; }));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
        if (entry.path().filename().string().starts_with("old.csv"))
            names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"old.csv"}, names);
    const std::vector<unsigned char> bytes = FileBytes(folder.File("old.csv"));
    EXPECT_EQ("earlier export", std::string(bytes.begin(), bytes.end()));
}
