/*
 * Runs BuildParameterTable over type codes, languages and records and compares the six text lists
 * it fills. Table owns those lists and can be built more than once, so a test can see whether a
 * second call leaves anything from the first. MarkedRecord supplies hand-set values for the four
 * short lists, while the dispatch test takes its expected names and formats from the per-kind
 * builders called directly. The last test runs the builder and FormatRecordCells on four threads
 * over one shared record and compares each result with a single-threaded run.
 */
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "TaggedRecord.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"
#include "tables/ParameterTableBasicIlluminance.h"
#include "tables/ParameterTableIlluminance.h"

namespace {

using Texts = std::vector<CString>;

struct Table {
    // Starts at a value no test expects, so 0 or 1 can only come from a finished call.
    int result = -1;
    Texts names, formats, titles, status, marks, electrical;

    void Build(InstrumentType code, int language, int withValues, const CSpectDataInfo* record)
    {
        // The builder takes formats before names, while the per-kind builders take names first.
        // Both are vectors of CString, so swapped arguments would still compile.
        result =
            BuildParameterTable(formats, names, code, language, titles, status, marks, electrical, withValues, record);
    }
};

CSpectDataInfo MarkedRecord()
{
    CSpectDataInfo record = TaggedRecord();
    record.SysType = u"KOLM-630";
    record.SN = -12;
    record.WaveStart = 380;
    record.WaveEnd = 780;
    record.Mark.m_model = u"LED-7W";
    record.Mark.m_manufacturer = u"某厂";
    record.Mark.m_operator = u"admin";
    record.Mark.m_temperature = u"25.5";
    record.Mark.m_humidity = u"60";
    // The remark has no row of its own: the value test expects exactly five marks, and this text
    // is in none of them.
    record.Mark.m_remark = u"not shown";
    record.Voltage = 220.004f;
    // Exactly 0.125 in binary, so two decimals are a true tie. The expected text is 0.13, which
    // fixes rounding away from zero; ties to even would give 0.12.
    record.Current = 0.125f;
    record.Power = 27.5f;
    record.Pf = 0.98765f;
    return record;
}

void SetModelBytes(CSpectDataInfo& record, const char* bytes, std::size_t count)
{
    std::memset(record.ModelBytes, 0, sizeof record.ModelBytes);
    // Copies exactly count bytes without a terminator, and the zero fill above ends shorter names.
    // The count must not exceed the size of ModelBytes, since nothing here checks it.
    std::memcpy(record.ModelBytes, bytes, count);
}

}  // namespace

TEST(BuildParameterTable, CommonSectionLabelsInEachLanguage)
{
    struct Case {
        int language;
        Texts titles, status, marks, electrical;
    };
    // The temperature labels differ in their characters too: both Chinese tables use the single
    // sign U+2103, the English one a degree sign followed by a full-width C. They look alike but
    // do not compare equal.
    const Case cases[] = {
        {0,
         {u"测试参数", u"仪器状态", u"产品标识", u"电参数"},
         {u"仪器型号", u"仪器编号", u"起始波长(nm)", u"终止波长(nm)"},
         {u"产品型号", u"制造厂商", u"环境温度(\u2103)", u"环境湿度(%)", u"测试员"},
         {u"电压(V)", u"电流(A)", u"功率(W)", u"功率因数"}},
        {1,
         {u"Test Parameter", u"Instrument Status", u"Product Mark", u"Electrical Parameter"},
         {u"Type", u"SN", u"Start Wave(nm)", u"End Wave(nm)"},
         {u"Product Model", u"Manufacture", u"Temperature(\u00B0\uFF23)", u"Humidity(%)", u"Tester"},
         {u"Voltage(V)", u"Current(A)", u"Power(W)", u"Pf"}},
        {2,
         {u"測試參數", u"儀器狀態", u"產品標識", u"電參數"},
         {u"儀器型號", u"儀器編號", u"起始波長(nm)", u"終止波長(nm)"},
         {u"產品型號", u"製造廠商", u"環境溫度(\u2103)", u"環境濕度(%)", u"測試員"},
         {u"電壓(V)", u"電流(A)", u"功率(W)", u"功率因數"}},
    };
    const CSpectDataInfo record = MarkedRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language);
        Table t;
        t.Build(0, c.language, 0, &record);
        EXPECT_EQ(t.result, 1);
        EXPECT_EQ(t.titles, c.titles);
        EXPECT_EQ(t.status, c.status);
        EXPECT_EQ(t.marks, c.marks);
        EXPECT_EQ(t.electrical, c.electrical);
    }
}

TEST(BuildParameterTable, CommonSectionValues)
{
    const CSpectDataInfo record = MarkedRecord();
    Table t;
    t.Build(17, 1, 1, &record);
    // A result of 0 does not mean that nothing was built. Code 17 has no names of its own, yet
    // titles, status, marks and electrical are still filled.
    EXPECT_EQ(t.result, 0);
    EXPECT_TRUE(t.names.empty());
    EXPECT_EQ(t.titles, (Texts{u"Test Parameter", u"Instrument Status", u"Product Mark", u"Electrical Parameter"}));
    EXPECT_EQ(t.status, (Texts{u"Type: KOLM-630", u"SN: -12", u"Start Wave(nm): 380", u"End Wave(nm): 780"}));
    EXPECT_EQ(t.marks, (Texts{u"Product Model: LED-7W", u"Manufacture: 某厂", u"Temperature(\u00B0\uFF23): 25.5",
                              u"Humidity(%): 60", u"Tester: admin"}));
    EXPECT_EQ(t.electrical, (Texts{u"Voltage(V): 220.00", u"Current(A): 0.13", u"Power(W): 27.500", u"Pf: 0.988"}));
}

// The "Type" row follows the record's own type code.
TEST(BuildParameterTable, TypeRowRule)
{
    struct Case {
        int recordType;
        const char16_t* sysType;
        const char* modelBytes;
        std::size_t modelLength;
        const char16_t* expected;
    };
    // Codes 23 and 223 with the name VENK470MU, in either letter case, give VENK470MUV whatever
    // the model bytes hold, even ZZZ. One more letter in the name, and code 23 shows the bytes
    // instead, as codes 311 and 111 do. Code 30 turns VENK470IR into VENK-470IRS. Codes 31 and 0
    // show SysType as it stands, so VENK470MU gains no V under code 0.
    const Case cases[] = {
        {23, u"venk470mu", "VENK470MU\x01", 10, u"Type: VENK470MUV"},
        {223, u"VENK470MU", "ZZZ", 3, u"Type: VENK470MUV"},
        {23, u"VENK470MUX", "VENK470MU\x02", 10, u"Type: VENK470MU\x02"},
        {10, u"VENK-470Z", "VENK-470Z", 9, u"Type: VENK-470Z"},
        {311, u"", "\xB2\xE2\xCA\xD4", 4, u"Type: 测试"},
        {111, u"VENK-180A", "ABCDEFGHIJK", 11, u"Type: ABCDEFGHIJK"},
        {30, u"VENK470IR", "VENK470IR", 9, u"Type: VENK-470IRS"},
        {31, u"VENK470MY", "OTHER", 5, u"Type: VENK470MY"},
        {0, u"VENK470MU", "RAW", 3, u"Type: VENK470MU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record type " << c.recordType);
        CSpectDataInfo record = MarkedRecord();
        record.TypeCode = c.recordType;
        record.SysType = c.sysType;
        SetModelBytes(record, c.modelBytes, c.modelLength);
        Table t;
        // The argument stays 0 in every case, so differences in the row can come only from the
        // record.
        t.Build(0, 1, 1, &record);
        ASSERT_EQ(t.status.size(), 4u);
        EXPECT_EQ(t.status[0], CString(c.expected));
    }
}

TEST(BuildParameterTable, DispatchesByTypeCodeArgument)
{
    CSpectDataInfo record = TaggedRecord();
    // 1210 is the lowest firmware for which CellRuns::Tlci yields a TLCI cell.
    record.Ver = 1210;
    struct Case {
        InstrumentType code;
        int (*member)(int, Texts&, Texts&, int, const CSpectDataInfo*);
    };
    const Case cases[] = {
        {300, BuildParameterTableIlluminance},
        {204, BuildParameterTableIlluminanceNoTlci},
        {500, BuildParameterTableIlluminanceIntegerRi},
    };
    for (const Case& c : cases) {
        Texts names, formats;
        // The builder called directly gives the expected lists, so this test checks only which
        // builder a code selects; the rows themselves are not spelled out here.
        c.member(1, names, formats, 1, &record);
        Table t;
        t.Build(c.code, 1, 1, &record);
        EXPECT_EQ(t.result, 1);
        EXPECT_EQ(t.names, names) << c.code;
        EXPECT_EQ(t.formats, formats) << c.code;
    }
    for (InstrumentType code : {504, 600}) {
        Texts names, formats;
        // This builder also takes the code, so each code is compared with a table built for that
        // same code.
        BuildParameterTableBasicIlluminance(1, names, formats, 1, &record, code);
        Table t;
        t.Build(code, 1, 1, &record);
        EXPECT_EQ(t.result, 1);
        EXPECT_EQ(t.names, names) << code;
        EXPECT_EQ(t.formats, formats) << code;
    }
}

TEST(BuildParameterTable, EveryCallStartsFromEmptyLists)
{
    const CSpectDataInfo record = MarkedRecord();
    Table t;
    t.Build(0, 1, 1, &record);
    ASSERT_EQ(t.names.size(), 47u);

    t.Build(600, 2, 0, &record);
    EXPECT_EQ(t.result, 1);
    // Appending to the first table would give 47 + 43 = 90 names, and 8 status rows instead of 4.
    EXPECT_EQ(t.names.size(), 43u);
    EXPECT_EQ(t.names.front(), CString(u"測試時間"));
    EXPECT_EQ(t.status.size(), 4u);
    EXPECT_EQ(t.status[1], CString(u"儀器編號"));

    t.Build(17, 0, 0, &record);
    EXPECT_TRUE(t.names.empty());
    EXPECT_TRUE(t.formats.empty());
    EXPECT_EQ(t.titles.size(), 4u);
}

TEST(BuildParameterTable, LanguageOutsideTheThreeLeavesAllListsEmpty)
{
    const CSpectDataInfo record = MarkedRecord();
    for (InstrumentType code : {0, 12, 600, 17}) {
        for (int language : {-1, 3, 5}) {
            for (int withValues : {0, 1}) {
                Table t;
                // Fills the lists with a valid language first, so the empty lists below prove that
                // the second call cleared them rather than left them untouched.
                t.Build(0, 1, 1, &record);
                t.Build(code, language, withValues, &record);
                EXPECT_EQ(t.result, 0);
                for (const Texts* list : {&t.names, &t.formats, &t.titles, &t.status, &t.marks, &t.electrical})
                    EXPECT_TRUE(list->empty()) << "code " << code << " language " << language;
            }
        }
    }
}

TEST(BuildParameterTable, ValuesWithoutRecordGiveLabelsOnly)
{
    Table t;
    // Asking for values with a null record is allowed and falls back to bare labels, without the
    // colon and value.
    t.Build(0, 1, 1, nullptr);
    EXPECT_EQ(t.result, 1);
    ASSERT_EQ(t.names.size(), 47u);
    EXPECT_EQ(t.names[0], CString(u"Test time"));
    EXPECT_EQ(t.status, (Texts{u"Type", u"SN", u"Start Wave(nm)", u"End Wave(nm)"}));
    EXPECT_EQ(t.electrical[3], CString(u"Pf"));
}

// The parameter pane, the data list and the test thread build tables at the
// same time, each with its own lists.
TEST(BuildParameterTable, ConcurrentCallsWithSeparateListsAgree)
{
    const CSpectDataInfo record = MarkedRecord();
    auto buildAll = [&record](Texts& out) {
        for (InstrumentType code : {0, 4, 12, 504, 600, 17}) {
            // The cast gives both list elements the same pointer type; with a bare nullptr the
            // type of the braced list could not be deduced.
            for (const CSpectDataInfo* given : {&record, static_cast<const CSpectDataInfo*>(nullptr)}) {
                Table t;
                // The remainder keeps the language within 0 to 2: codes 0, 4, 12, 504, 600 and 17
                // give 0, 1, 0, 0, 0 and 2.
                t.Build(code, code % 3, 1, given);
                Texts cells;
                FormatRecordCells(cells, code, record, t.formats);
                for (const Texts* list : {&t.names, &t.status, &t.marks, &t.electrical, &cells})
                    out.insert(out.end(), list->begin(), list->end());
            }
        }
    };
    // Sized before the threads start, because each thread holds a reference to its own element and
    // growing the vector would move the elements.
    std::vector<Texts> results(4);
    std::vector<std::thread> threads;
    for (Texts& result : results)
        threads.emplace_back(buildAll, std::ref(result));
    // The results may be read only after every thread has been joined; the joins also keep record
    // and buildAll alive for as long as a thread uses them.
    for (std::thread& thread : threads)
        thread.join();
    Texts expected;
    buildAll(expected);
    for (const Texts& result : results)
        EXPECT_EQ(result, expected);
}
