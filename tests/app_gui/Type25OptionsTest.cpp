// The type-25 options belong to the test shown: an opened type-25 file is
// shown, printed and exported in the reflectance form whatever instrument is
// connected, and a test from a connected type-25 instrument in the form of
// that instrument's options.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"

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

// A type-25 instrument whose settings put it in sample mode measuring transmittance.
void MakeType25Instrument(SimInstrument& s)
{
    s.model = "VENK-760";
    s.measurementSource = nullptr;
    s.measurementBody.clear();
    s.testSetting.assign(48, 0);
    s.testSetting[43] = 1;  // transmittance
    s.testSetting[47] = 1;  // sample mode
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
    ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    ASSERT_TRUE(TheConnectedInstrument().Type25Model());
    g_loadingFile = 1;
    ASSERT_TRUE(view->OpenDocumentFile(CString::FromUtf8(file)));
    EXPECT_EQ(app.GetDocument()->CurrentRecord().ReflectanceOption, 1);
    const int before = app.GetDocument()->CurrentRecord().ID;
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
    ASSERT_TRUE(WaitUntil([&] { return app.GetDocument()->CurrentRecord().ID != before; }));
    // In sample mode Single Test runs until stopped.
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_STOP_TEST));
    ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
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

}  // namespace
