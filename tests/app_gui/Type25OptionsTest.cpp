// The type-25 options belong to the test shown: an opened type-25 file is
// shown, printed and exported in the reflectance form whatever instrument is
// connected, and a test from a connected type-25 instrument in the form of
// that instrument's options, before and after a restart or Open Database.
// A test of other options starts the list anew under its own headings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>

#include <QElapsedTimer>
#include <QLabel>
#include <QTreeWidget>

#include "SimulatedProgramTest.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "control/KOLMDoc.h"
#include "platform/Archive.h"
#include "platform/CFile.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "records/RecordGlobals.h"
#include "resources/CommandIds.h"
#include "tables/GetPrintParamList.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/RawSqlite.h"

namespace {

// A test of a transmittance and reflectance instrument, as a test file holds it.
void WriteType25File(const std::string& path)
{
    CSpectDataInfo r;
    r.TypeCode = 25;
    r.SysType = u"VENK-760";
    std::memcpy(r.ModelBytes, "VENK-760", 8);
    r.Ver = 1220;
    r.Transmittance = 42.5f;
    r.VisibleTransmittance = 40.25f;
    std::memcpy(r.DateText, "2024-05-17", 10);
    std::memcpy(r.TimeText, "09:30:05", 8);
    for (int i = 0; i <= 400; ++i)
        r.Spect1nmData[i] = 0.4f;
    CFile file;
    ASSERT_TRUE(file.Open(CString::FromUtf8(path), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    CArchive ar(&file, CArchive::store);
    r.Serialize(ar);
    ar.Close();
    file.Close();
}

// The test settings of a type-25 instrument with its three options.
void SetType25Options(SimInstrument& s, int transmittance, int reflectance, int sampleMode)
{
    s.testSetting.assign(48, 0);
    s.testSetting[43] = uint8_t(transmittance);
    s.testSetting[46] = uint8_t(reflectance);
    s.testSetting[47] = uint8_t(sampleMode);
}

// A type-25 instrument whose settings put it in sample mode measuring
// transmittance; its tests measure 42.5 %.
void MakeType25Instrument(SimInstrument& s)
{
    s.model = "VENK-760";
    s.measurementSource = nullptr;
    s.measurementBody.assign(6000, 0);
    std::memcpy(s.measurementBody.data(), "VENK-760", 8);
    s.measurementBody[10] = 1220 & 0xFF;
    s.measurementBody[11] = 1220 >> 8;
    const float transmittance = 42.5f;  // the first value of the body
    std::memcpy(s.measurementBody.data() + 36, &transmittance, 4);
    SetType25Options(s, 1, 0, 1);
}

std::u16string ReadUtf16File(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    return text;
}

class Type25OptionsTest : public SimulatedProgramTest {
protected:
    Type25OptionsTest() : SimulatedProgramTest(DemoInstrument()) {}
    void SetUp() override
    {
        SimulatedProgramTest::SetUp();
        // A test that runs on runs until it is stopped and keeps its first
        // reading, then one every ten hours: each test below lists exactly
        // one reading, however late its stop comes.
        const CString cfg = CString::FromUtf8((folder.Path() / "kolm.cfg").string());
        WritePrivateProfileStringW(u"SETTING", u"ADDMINUTE", u"600", cfg);
        WritePrivateProfileStringW(u"SETTING", u"TESTHOUR", u"0", cfg);
    }

    bool TreeHasRow(CKOLMView* view, const QString& name)
    {
        return !view->ParameterPane().m_tree->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive).isEmpty();
    }
    std::vector<std::u16string> SheetNames(const CSpectDataInfo& record)
    {
        std::vector<CString> names, values;
        GetPrintParamList(record, record.TypeCode, 1, names, values);
        std::vector<std::u16string> texts;
        for (const CString& name : names)
            texts.push_back(name.str());
        return texts;
    }
    // The spectral CSV export of the working database, through its command.
    std::u16string ExportCsv(CKOLMView* view, const char* name)
    {
        const std::string path = (folder.Path() / name).string();
        view->SetFileChooser([path](bool, const QString&) { return CString::FromUtf8(path); });
        EXPECT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_SPECT_DATA));
        return ReadUtf16File(path);
    }
    static bool Has(const std::vector<std::u16string>& names, std::u16string_view name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    CKOLMView* StartedView()
    {
        EXPECT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        EXPECT_TRUE(WaitUntilListening());
        return view;
    }
    // Single Test, stopped once its reading is stored when the instrument's
    // sample mode makes it run on; returns once the test has ended. The
    // reading stored is the current record, which no test before it in this
    // fixture matches in its id and options.
    void TakeTest()
    {
        const auto identity = [](const CSpectDataInfo& r) {
            return std::tuple(r.ID, r.TransmittanceOption, r.ReflectanceOption, r.SampleModeOption);
        };
        const auto before = identity(app.GetDocument()->CurrentRecord());
        const bool runsOn = TheConnectedInstrument().sampleModeOption == 1;
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
        ASSERT_TRUE(WaitUntil([&] { return identity(app.GetDocument()->CurrentRecord()) != before; }))
            << "no reading was stored";
        if (runsOn) {
            ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_STOP_TEST));
        }
        ASSERT_TRUE(WaitUntilListening());
    }
    // The instrument's options are read when it is identified: the link is
    // cut until the program looks for it again.
    void ChangeOptions(int transmittance, int reflectance, int sampleMode)
    {
        sim.Configure([&](SimInstrument& s) { SetType25Options(s, transmittance, reflectance, sampleMode); });
        ASSERT_NO_FATAL_FAILURE(LoseAndFindInstrument());
    }

    std::vector<std::filesystem::path> Archives() const
    {
        std::vector<std::filesystem::path> files;
        for (const std::filesystem::path& file : DatabaseFiles(folder.Path() / "profiles"))
            if (file.filename() != "KOLM_tmp.db")
                files.push_back(file);
        return files;
    }
    // The program killed with its tests in the working database, started
    // again and told to restore them: the tests are put back from the archive
    // the end made, changed first by `edit`.
    CKOLMView* RestartRestoring(const std::function<void(RawSqlite&)>& edit = {})
    {
        const std::vector<std::filesystem::path> before = Archives();
        app.ExitInstance();
        UseProgramResources();
        const std::vector<std::filesystem::path> after = Archives();
        EXPECT_EQ(before.size() + 1, after.size());
        for (const std::filesystem::path& archive : after)
            if (std::find(before.begin(), before.end(), archive) == before.end())
                std::filesystem::copy_file(archive, folder.Path() / "profiles" / "KOLM_tmp.db");
        if (edit) {
            RawSqlite raw((folder.Path() / "profiles" / "KOLM_tmp.db").string());
            edit(raw);
        }
        return StartedView();
    }

    // How a test of one form shows in every place: the row of its first
    // value in the parameter pane, the data list's headings (and its value
    // under its heading), the print sheet and page count, the spectral CSV.
    struct Form {
        const char16_t* label;     // row name of its first value
        const char16_t* value;     // that value, as the list and the CSV show it
        const char16_t* spectrum;  // the CSV's caption of the spectrum rows
        const char16_t* notShown;  // a row name of the other forms
        int pages;
    };
    void ExpectForm(CKOLMView* view, const Form& form, const char* csvName)
    {
        const QString label = QString::fromStdU16String(form.label);
        EXPECT_TRUE(TreeHasRow(view, label));
        EXPECT_FALSE(TreeHasRow(view, QString::fromStdU16String(form.notShown)));
        const CDlgDataList& list = view->DataListPane();
        const std::vector<CString>& headings = list.m_columnNames;
        const auto column = std::find(headings.begin(), headings.end(), CString(form.label));
        ASSERT_NE(column, headings.end());
        EXPECT_EQ(std::find(headings.begin(), headings.end(), CString(form.notShown)), headings.end());
        ASSERT_GT(list.m_list->GetItemCount(), 0);
        EXPECT_EQ(CString(form.value), list.m_list->GetItemText(0, int(column - headings.begin())));
        const CSpectDataInfo shown = app.GetDocument()->CurrentRecord();
        EXPECT_TRUE(Has(SheetNames(shown), form.label));
        EXPECT_FALSE(Has(SheetNames(shown), form.notShown));
        EXPECT_EQ(view->OnPreparePrinting()->PageCount(), form.pages);
        const std::u16string csv = ExportCsv(view, csvName);
        EXPECT_NE(csv.find(u"\r\n" + std::u16string(form.label) + u"," + form.value + u"\r\n"), std::u16string::npos);
        EXPECT_NE(csv.find(u"\r\n" + std::u16string(form.spectrum) + u"\r\n"), std::u16string::npos);
        EXPECT_EQ(csv.find(u"\r\n" + std::u16string(form.notShown) + u","), std::u16string::npos);
    }

    static constexpr Form kTransmittance{u"Transm.(%)", u"42.5", u"Transmittance Data(%)", u"E(lx)", 1};
    static constexpr Form kReflectance{u"Reflectivity(%)", u"42.5", u"Reflectivity Data(%)", u"E(lx)", 1};
};

TEST_F(Type25OptionsTest, AnOpenedFileShowsTheReflectanceFormAndAMeasurementItsInstrumentsOptions)
{
    const std::string file = (folder.Path() / "sample.venk").string();
    WriteType25File(file);
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "a light-source instrument connected" : "no instrument");
        SimFaults faults;
        faults.lineCut = !connected;
        sim.SetFaults(faults);
        ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntil([&] { return view->IsInitialized(); }));
        if (connected) {
            ASSERT_TRUE(WaitUntil([&] { return TheConnectedInstrument().connected; }));
        }

        // As after File Open: the file's test is a sample.
        g_loadingFile = 1;
        ASSERT_TRUE(view->OpenDocumentFile(CString::FromUtf8(file)));
        const CSpectDataInfo opened = app.GetDocument()->CurrentRecord();
        ASSERT_EQ(opened.TypeCode, 25);
        EXPECT_EQ(TheConnectedInstrument().connected, connected);
        EXPECT_TRUE(TreeHasRow(view, "Reflectivity(%)"));
        EXPECT_FALSE(TreeHasRow(view, "E(lx)"));
        const std::vector<std::u16string> sheet = SheetNames(opened);
        EXPECT_TRUE(Has(sheet, u"Reflectivity(%)"));
        EXPECT_FALSE(Has(sheet, u"E(lx)"));
        EXPECT_EQ(view->OnPreparePrinting()->PageCount(), 1);
        const std::u16string csv = ExportCsv(view, "opened.csv");
        EXPECT_NE(csv.find(u"\r\nReflectivity(%),42.5"), std::u16string::npos);
        EXPECT_NE(csv.find(u"\r\nReflectivity Data(%)\r\n"), std::u16string::npos);
        EXPECT_EQ(csv.find(u"\r\nE(lx),"), std::u16string::npos);
        app.ExitInstance();
        UseProgramResources();
    }

    // A type-25 instrument in sample mode measuring transmittance: its test
    // takes its options.
    sim.SetFaults(SimFaults{});
    sim.Configure(MakeType25Instrument);
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    CKOLMView* view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntilListening());
    ASSERT_TRUE(TheConnectedInstrument().Type25Model());
    g_loadingFile = 1;
    ASSERT_TRUE(view->OpenDocumentFile(CString::FromUtf8(file)));
    EXPECT_EQ(app.GetDocument()->CurrentRecord().ReflectanceOption, 1);
    ASSERT_NO_FATAL_FAILURE(TakeTest());
    const CSpectDataInfo measured = app.GetDocument()->CurrentRecord();
    EXPECT_EQ(measured.TypeCode, 25);
    EXPECT_EQ(measured.TransmittanceOption, 1);
    EXPECT_EQ(measured.ReflectanceOption, 0);
    EXPECT_EQ(measured.SampleModeOption, 1);
    EXPECT_TRUE(TreeHasRow(view, "Transm.(%)"));
    EXPECT_FALSE(TreeHasRow(view, "Reflectivity(%)"));
    EXPECT_TRUE(Has(SheetNames(measured), u"Transm.(%)"));
    const std::u16string csv = ExportCsv(view, "measured.csv");
    EXPECT_NE(csv.find(u"\r\nTransmittance Data(%)\r\n"), std::u16string::npos);
    EXPECT_NE(csv.find(u"\r\nTransm.(%),"), std::u16string::npos);
}

// A transmittance test looks the same after the program was killed and
// started again (its tests restored), and after Open Database of the file it
// was archived to; a database written before the options were kept shows
// its type-25 tests as a sample's reflectance.
TEST_F(Type25OptionsTest, ATransmittanceTestLooksTheSameAfterARestartAndOpenDatabase)
{
    sim.Configure(MakeType25Instrument);
    CKOLMView* view = StartedView();
    TakeTest();
    {
        SCOPED_TRACE("as taken");
        ExpectForm(view, kTransmittance, "taken.csv");
    }
    view = RestartRestoring();
    {
        SCOPED_TRACE("restored");
        ExpectForm(view, kTransmittance, "restored.csv");
    }

    const std::filesystem::path archived = Archives().back();
    view->SetFileChooser([&](bool, const QString&) { return CString(archived.string()); });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    {
        SCOPED_TRACE("opened");
        ExpectForm(view, kTransmittance, "opened.csv");
    }

    view = RestartRestoring([](RawSqlite& raw) { raw.Exec("delete from kolm_test_extra where Name like '%Option'"); });
    {
        SCOPED_TRACE("an earlier version's database");
        ExpectForm(view, kReflectance, "earlier.csv");
    }
}

// The instrument's options change between tests: each test of new options
// starts the list anew (the tests before go to an archive) under the
// headings, parameters and sheet of its own form.
TEST_F(Type25OptionsTest, TheListsHeadingsFollowTheOptionsOfTheTestsListed)
{
    sim.Configure(MakeType25Instrument);
    CKOLMView* view = StartedView();
    TakeTest();
    ExpectForm(view, kTransmittance, "transmittance.csv");

    ASSERT_NO_FATAL_FAILURE(ChangeOptions(0, 1, 0));
    TakeTest();
    const std::vector<CString>& headings = view->DataListPane().m_columnNames;
    EXPECT_NE(std::find(headings.begin(), headings.end(), CString(u"E(lx)")), headings.end());
    EXPECT_EQ(std::find(headings.begin(), headings.end(), CString(u"Transm.(%)")), headings.end());
    EXPECT_TRUE(TreeHasRow(view, "E(lx)"));
    EXPECT_FALSE(TreeHasRow(view, "Transm.(%)"));
    EXPECT_EQ(view->DataListPane().m_list->GetItemCount(), 1);
    EXPECT_EQ(Archives().size(), 1u);

    ASSERT_NO_FATAL_FAILURE(ChangeOptions(0, 1, 1));
    TakeTest();
    ExpectForm(view, kReflectance, "reflectance.csv");
    EXPECT_EQ(Archives().size(), 2u);
}

}  // namespace
