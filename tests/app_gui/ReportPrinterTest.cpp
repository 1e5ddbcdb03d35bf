// The printed report written to PDF files and read back with poppler's tools:
// pages, sheet texts, chart pixels, languages and fonts, multi-page selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "FullPrintDisks.h"
#include "ReportPanes.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "app/ReportPrinter.h"
#include "control/KOLMDoc.h"
#include "panes/CDlgSpectrogram.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/ModulePath.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/CommandManager.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "store/TestDatabase.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/PreviewPage.h"
#include "tests/support/PreviewPrint.h"
#include "tests/support/RadicalSigns.h"

namespace {

bool PopplerInstalled()
{
#if defined(KOLM_PDFTOPPM) && defined(KOLM_PDFTOTEXT) && defined(KOLM_PDFFONTS) && defined(KOLM_PDFINFO)
    return true;
#else
    return false;
#endif
}

#if defined(KOLM_PDFTOPPM) && defined(KOLM_PDFTOTEXT) && defined(KOLM_PDFFONTS) && defined(KOLM_PDFINFO)
std::string PdfInfo(const QString& pdf)
{
    return RunCommand(std::string(KOLM_PDFINFO) + " '" + pdf.toStdString() + "'").output;
}
std::string PdfFonts(const QString& pdf)
{
    return RunCommand(std::string(KOLM_PDFFONTS) + " '" + pdf.toStdString() + "'").output;
}
QImage PdfPage(const QString& pdf, int page, int dpi)
{
    const std::string prefix = pdf.toStdString() + "-p" + std::to_string(page);
    const std::string n = std::to_string(page);
    RunCommand(std::string(KOLM_PDFTOPPM) + " -f " + n + " -l " + n + " -r " + std::to_string(dpi) +
               " -png -singlefile '" + pdf.toStdString() + "' '" + prefix + "'");
    return QImage(QString::fromStdString(prefix + ".png"));
}
// Where the first page of the PDF shows the word, in points from the page's
// top left corner, once for each time it shows it.
std::vector<QRectF> PdfWordBoxes(const QString& pdf, const QString& word)
{
    const QString page = QString::fromStdString(
        RunCommand(std::string(KOLM_PDFTOTEXT) + " -bbox -enc UTF-8 -f 1 -l 1 '" + pdf.toStdString() + "' -").output);
    const QRegularExpression box(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re") +
        QRegularExpression::escape(word) + QStringLiteral("</word>"));
    std::vector<QRectF> boxes;
    for (const QRegularExpressionMatch& m : box.globalMatch(page))
        boxes.push_back(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    return boxes;
}
#else
std::string PdfInfo(const QString&) { return {}; }
std::string PdfFonts(const QString&) { return {}; }
QImage PdfPage(const QString&, int, int) { return {}; }
std::vector<QRectF> PdfWordBoxes(const QString&, const QString&) { return {}; }
#endif

// The texts of each page (pdftotext ends every page with a form feed).
std::vector<std::string> Pages(const std::string& text)
{
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        pages.push_back(text.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

// An illuminance test whose illuminance tells the tests apart.
CSpectDataInfo Lamp(float lx, int typeCode = 0)
{
    CSpectDataInfo r;
    r.TypeCode = typeCode;
    r.SysType = u"VENK470MU";
    r.SN = 4711;
    r.Ver = 1220;
    r.Lx = lx;
    r.Efc = lx / 10.764f;
    r.CCT = 5455.0f;
    r.x = 0.3327f;
    r.y = 0.3441f;
    r.Ra = 93.4f;
    for (int i = 0; i < kRiCount; ++i)
        r.Ri[i] = 80.0f + float(i);
    r.IntegTime = 12.5f;
    r.VPeak = 41000;
    r.VDark = 1200;
    r.TestDate = u"2024-05-17";
    r.TestTime = u"09:30:05";
    for (int i = 0; i <= 400; ++i)
        r.Spect1nmData[i] = 0.2f + float(i) / 400.0f;
    r.SpectPeak = 1.2f;
    r.HasData = 1;
    r.Mark.m_model = u"LED-A60";
    r.Mark.m_manufacturer = u"Lumen Works";
    r.Mark.m_temperature = u"25";
    r.Mark.m_humidity = u"60";
    r.Mark.m_operator = u"Chen";
    return r;
}

class ReportPrinterTest : public ::testing::Test, protected ReportPanes {
protected:
    void SetUp() override
    {
        g_english = 1;
        if (!PopplerInstalled())
            GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(LoadBackgrounds());
        source.current = Lamp(1234.5f);
        source.settings.m_printHeadFoot = 1;
        source.settings.m_multiPagePrint = 0;
        source.settings.m_title = u"Lamp Test Report";
        source.settings.m_company = u"Test House Ltd";
        source.settings.m_tel = u"555-0100";
        source.settings.m_logoFile = u"";
        SdcmEllipse standard;
        standard.m_name = u"F5000";
        standard.m_x = 0.3451f;
        standard.m_y = 0.3516f;
        standard.m_g11 = 50.0f;
        standard.m_g12 = -25.0f;
        standard.m_g22 = 28.0f;
        standard.m_xs = 0.33f;
        standard.m_ys = 0.33f;
        source.sdcmStandards = {standard};
    }

    ReportPrinter MakePrinter(ReportPrinter::MakeCurrent makeCurrent = {})
    {
        return ReportPrinter(
            source, std::move(makeCurrent),
            [this](CDC* dc, const CRect& r, CSpectDataInfo& record, const CSpectDataInfo& reference) {
                spectrumPane.DrawSpectrum(dc, r, 1, &record, &reference, nullptr);
            },
            backgrounds);
    }
    // Prints every page on A4 at 600 dpi into a file of the test folder.
    QString Print(ReportPrinter& printer, const char* name = "report.pdf")
    {
        const QString pdf = dir.filePath(name);
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_TRUE(printer.PrintPages(writer, 0, 0));
        return pdf;
    }

    ReportSource source;
};

TEST_F(ReportPrinterTest, OneIlluminanceTestGivesTwoA4PagesWithSheetHeaderAndCharts)
{
    ReportPrinter printer = MakePrinter();
    ASSERT_EQ(printer.PageCount(), 2);
    const QString pdf = Print(printer);

    const std::string info = PdfInfo(pdf);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

    const std::vector<std::string> pages = Pages(PdfText(pdf));
    ASSERT_EQ(pages.size(), 2u);
    const std::string& first = pages[0];
    for (const char* text : {"Lamp Test Report",
                             "Test House Ltd",
                             "Tel: 555-0100",
                             "Fax:",
                             "Remark:",
                             "Product Mark",
                             "Model: LED-A60",
                             "Manufacture: Lumen Works",
                             "Tester: Chen",
                             "Test Date: 2024-05-17,09:30:05",
                             "Parameter",
                             "Name",
                             "Value",
                             "E(lx)",
                             "1234.50",
                             "Candle E(fc)",
                             "CCT(K)",
                             "5455",
                             "x,y",
                             "0.3327,0.3441",
                             "Spectrogram",
                             "CIE1931",
                             "CRI",
                             "Instrument Status",
                             "Type: VENK-470MUV",
                             "SN: 4711",
                             "Scan Range: 380-780nm",
                             "Integral Time: 12.500ms",
                             "VPeak: 41000",
                             "VDark: 1200"})
        EXPECT_NE(first.find(text), std::string::npos) << text;
    for (const char* text : {"SDCM", "TM30", "Product Mark", "Instrument Status"})
        EXPECT_NE(pages[1].find(text), std::string::npos) << text;
    // The page numbers (pdftotext drops the blanks around them).
    EXPECT_NE(first.find("-1-"), std::string::npos);
    EXPECT_NE(pages[1].find("-2-"), std::string::npos);
    // A plain illuminance test has no flicker chart.
    EXPECT_EQ(pages[1].find("Flicker"), std::string::npos);
    EXPECT_EQ(pages[1].find("E(lx)"), std::string::npos) << "the sheet is on page 1 only";

    // The chart areas of page 1, from the page geometry: the spectrum to the
    // left of the CIE diagram, both between rows 19 and 33 of the body.
    const int dpi = 75;
    const QImage page = PdfPage(pdf, 1, dpi);
    ASSERT_FALSE(page.isNull());
    const int c = page.width() / 52, e = page.height() / 64;
    const int L = 2 * c, R = page.width() - 2 * c, bodyTop = 9 * e;
    const QRect spectrum(L + 2, bodyTop + 19 * e + 2, 2 * (R - L) / 3 - 4, 14 * e - 4);
    const QRect cie(L + 2 * (R - L) / 3 + 4, bodyTop + 19 * e + 2, R - L - 2 * (R - L) / 3 - 8, 14 * e - 4);
    auto share = [&page](const QRect& r, auto test) {
        int hits = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                hits += test(QColor(page.pixel(x, y)));
        return double(hits) / double(r.width() * r.height());
    };
    const double spectrumInk = share(spectrum, [](const QColor& p) { return p.lightness() < 200; });
    const double cieColour = share(cie, [](const QColor& p) { return p.saturation() > 60; });
    EXPECT_GT(spectrumInk, 0.05) << "the spectrum's colour band";
    EXPECT_GT(cieColour, 0.2) << "the CIE background";
    page.save(dir.filePath("page1.png"));
}

TEST_F(ReportPrinterTest, PageCountFollowsTheKindTheSampleModeAndTheTicks)
{
    struct Case {
        int typeCode, sampleMode, multiPage;
        std::vector<ListedTest> ticks;
        int pages;
    };
    const Case cases[] = {
        {0, 0, 0, {}, 2},
        {402, 0, 0, {}, 1},
        {25, 0, 0, {}, 2},
        {25, 1, 0, {}, 1},
        {3, 1, 0, {}, 2},
        {0, 0, 1, {}, 1},
        {0, 0, 1, {ListedTest(1), ListedTest(3), ListedTest(4)}, 3},
    };
    for (const Case& k : cases) {
        source.current.TypeCode = k.typeCode;
        source.current.SampleModeOption = k.sampleMode;
        source.settings.m_multiPagePrint = k.multiPage;
        source.ticked = k.ticks;
        EXPECT_EQ(MakePrinter().PageCount(), k.pages) << k.typeCode << " " << k.sampleMode << " " << k.multiPage;
    }
}

TEST_F(ReportPrinterTest, SecondPageShowsTheFlickerChartOnlyForTheFlickerKinds)
{
    struct Case {
        int typeCode;
        const char* caption;
    };
    const Case cases[] = {{3, "Flicker"},       {26, "Flicker"}, {503, "Flicker"},
                          {31, "Uniformity s"}, {0, nullptr},    {1, nullptr}};
    for (const Case& k : cases) {
        source.current.TypeCode = k.typeCode;
        ReportPrinter printer = MakePrinter();
        const QString pdf = dir.filePath(QString("page2-%1.pdf").arg(k.typeCode));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            ASSERT_TRUE(printer.PrintPages(writer, 2, 2));
        }
        const std::vector<std::string> pages = Pages(PdfText(pdf));
        ASSERT_EQ(pages.size(), 1u) << k.typeCode;
        EXPECT_NE(pages[0].find("TM30"), std::string::npos) << k.typeCode;
        for (const char* caption : {"Flicker", "Uniformity s"})
            EXPECT_EQ(pages[0].find(caption) != std::string::npos, k.caption && std::string(k.caption) == caption)
                << k.typeCode << " " << caption;
    }
}

// A logo named by hand as the working database is left out unread, however
// good an image the file would be.
TEST_F(ReportPrinterTest, TheLogoFileIsDrawnInTheHeaderAndABrokenOneIsLeftOut)
{
    QImage logo(80, 40, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 0));
    const QString good = dir.filePath("logo.bmp");
    ASSERT_TRUE(logo.save(good, "BMP"));
    const QString broken = dir.filePath("broken.bmp");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    AppTestFolder home;
    std::filesystem::create_directories(home.Root() / "profiles");
    const QString working = QString::fromStdString(home.File("profiles/KOLM_tmp.db"));
    ASSERT_TRUE(logo.save(working, "BMP"));
    for (const QString& file : {good, broken, working}) {
        source.settings.m_logoFile = FromQString(file);
        ReportPrinter printer = MakePrinter();
        const QString pdf = dir.filePath(QFileInfo(file).baseName() + ".pdf");
        {
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QPageSize::A4));
            ASSERT_TRUE(printer.PrintPages(writer, 1, 1));
        }
        EXPECT_NE(PdfText(pdf).find("Tel: 555-0100"), std::string::npos);
        const QImage page = PdfPage(pdf, 1, 75);
        ASSERT_FALSE(page.isNull());
        // Above the header rule, at the left edge of the printable area.
        const int e = page.height() / 64;
        int red = 0;
        for (int y = 0; y < 3 * e; ++y)
            for (int x = 0; x < page.width() / 3; ++x) {
                const QColor p(page.pixel(x, y));
                red += p.red() > 200 && p.green() < 60 && p.blue() < 60;
            }
        if (file == good) {
            EXPECT_GT(red, 100);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
}

TEST_F(ReportPrinterTest, MultiPagePrintsTheTickedTestsInListOrderAndSaysWhenOneCannotBeRead)
{
    std::map<int, CSpectDataInfo> stored;
    for (int id = 1; id <= 5; ++id) {
        stored[id] = Lamp(100.0f * float(id));
        stored[id].Mark.m_model = CString::FromUtf8("LED-" + std::to_string(id));  // the mark it was taken with
    }
    source.settings.m_multiPagePrint = 1;
    source.ticked = {ListedTest(2), ListedTest(4), ListedTest(5)};
    int reads = 0;
    // The document's door, as far as a page needs it: the stored test becomes the page's record.
    auto makeCurrent = [&stored, &reads](const ListedTest& test, CSpectDataInfo& current, CSpectDataInfo&) {
        ++reads;
        if (!stored.count(test.id))
            return false;
        current = stored[test.id];
        return true;
    };
    ReportPrinter printer = MakePrinter(makeCurrent);
    ASSERT_EQ(printer.PageCount(), 3);
    std::vector<std::string> pages = Pages(PdfText(Print(printer)));
    ASSERT_EQ(pages.size(), 3u);
    const char* expected[] = {"200.00", "400.00", "500.00"};
    const char* marks[] = {"LED-2", "LED-4", "LED-5"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(pages[size_t(i)].find(std::string("E(lx)")), std::string::npos) << i;
        EXPECT_NE(pages[size_t(i)].find(expected[i]), std::string::npos) << i;
        EXPECT_NE(pages[size_t(i)].find(marks[i]), std::string::npos) << "each test's own mark, page " << i;
        EXPECT_EQ(pages[size_t(i)].find("1234.50"), std::string::npos) << "the current test is not printed";
        EXPECT_EQ(pages[size_t(i)].find("TM30"), std::string::npos) << "every page has the page-1 body";
    }
    EXPECT_EQ(printer.PrintRecordId(), 5);

    // The fourth test has gone from the database: its page says so, the others print.
    stored.erase(4);
    pages = Pages(PdfText(Print(printer, "missing.pdf")));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("200.00"), std::string::npos);
    EXPECT_NE(pages[1].find("Test record 4 could not be read from the database."), std::string::npos) << pages[1];
    EXPECT_EQ(pages[1].find("E(lx)"), std::string::npos);
    EXPECT_NE(pages[2].find("500.00"), std::string::npos);
}

TEST_F(ReportPrinterTest, ChineseReportEmbedsItsFontsAndRendersTheCjkLabels)
{
    source.current.TypeCode = 402;  // one page, and the manufacturer reads "Test By"
    for (int english : {1, 0}) {
        g_english = english;
        ReportPrinter printer = MakePrinter();
        const QString pdf = Print(printer, english ? "en.pdf" : "zh.pdf");
        const std::string text = PdfText(pdf);
        if (english) {
            EXPECT_NE(text.find("Test By: Lumen Works"), std::string::npos) << text;
            EXPECT_NE(text.find("Temperature: 25°Ｃ"), std::string::npos);
            EXPECT_NE(text.find("Humidity: 60%"), std::string::npos);
        } else {
            // Searchable as drawn: 厂 and 日 read as themselves, not as the
            // radicals that share their glyphs.
            for (const char* label :
                 {"产品标识", "测试厂商: Lumen Works", "环境温度: 25°Ｃ", "测试员: Chen",
                  "测试日期: 2024-05-17,09:30:05", "仪器状态", "参数列表", "参数名称", "参数值", "光谱图"})
                EXPECT_NE(text.find(label), std::string::npos) << label << " in\n" << text;
            EXPECT_EQ(text.find("制造"), std::string::npos) << "an absorbance test names who tested it";
        }
        const std::string fonts = PdfFonts(pdf);
        // Every font row of pdffonts (after its two header lines) says "yes" under "emb".
        int rows = 0;
        size_t line = fonts.find('\n', fonts.find('\n') + 1);
        while (line != std::string::npos && line + 1 < fonts.size()) {
            const size_t end = fonts.find('\n', line + 1);
            const std::string row = fonts.substr(line + 1, end - line - 1);
            if (!row.empty()) {
                ++rows;
                EXPECT_NE(row.find(" yes "), std::string::npos) << row;
            }
            line = end;
        }
        EXPECT_GT(rows, 0) << fonts;
        if (!english) {
            EXPECT_NE(fonts.find("CJK"), std::string::npos) << fonts;
        }
    }
}

// A Chinese report is searchable: every ideograph reads back as itself,
// none as the radical sign that shares its glyph in the CJK face (色 as ⾊,
// 长 as ⻓), and the English report of the same test reads as before.
TEST_F(ReportPrinterTest, AChineseReportReadsBackAsDrawnForASearch)
{
    g_english = 0;
    ReportPrinter chinese = MakePrinter();
    const std::string text = PdfText(Print(chinese, "zh.pdf"));
    for (const char* words : {"相关色温(K)", "峰值波长(nm)", "测试日期: 2024-05-17,09:30:05", "制造厂商: Lumen Works"})
        EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;
    EXPECT_EQ("", RadicalSignsIn(text)) << "in place of the ideographs drawn";

    g_english = 1;
    ReportPrinter english = MakePrinter();
    const std::string englishText = PdfText(Print(english, "en.pdf"));
    for (const char* words :
         {"CCT(K)", "5455", "Peak(nm)", "Test Date: 2024-05-17,09:30:05", "Manufacture: Lumen Works"})
        EXPECT_NE(englishText.find(words), std::string::npos) << words << " in\n" << englishText;
}

}  // namespace

namespace {

// The report printed through the program's view and document.
class ReportViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        if (!PopplerInstalled())
            GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        app.ExitInstance();
        UseProgramResources();
        g_english = m_english;
    }

    // Starts the program in the system language of `locale` and waits until
    // its first showing has loaded `tests` tests.
    CKOLMView* Start(std::size_t tests, const char* locale = "en_US.UTF-8")
    {
        if (!app.InitInstance({}, locale))
            return nullptr;
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        auto loaded = [this] {
            return app.GetDocument()->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); });
        };
        QElapsedTimer timer;
        timer.start();
        while ((!view->IsInitialized() || loaded() < tests) && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return view->IsInitialized() && loaded() == tests ? view : nullptr;
    }

    ProgramFolder folder{kShippedFiles};
    ScriptedMessageBox boxes;
    CKOLMApp app;
    QTemporaryDir dir;

private:
    const int m_english = g_english;
};

TEST_F(ReportViewTest, AReadingArrivingWhileTheReportPrintsChangesNeitherThePageNorTheDocument)
{
    CKOLMView* view = Start(0);
    ASSERT_NE(view, nullptr);
    CKOLMDoc* doc = app.GetDocument();
    doc->Edit([](KOLMDocData& d) { d.m_sysSetting.m_multiPagePrint = 0; });
    {
        CSpectDataInfo lamp = Lamp(111.0f);
        doc->AddReading(lamp);
    }
    view->RefreshResultPanes();

    const std::unique_ptr<ReportPrinter> report = view->OnPreparePrinting();
    // The test thread hands over the next reading while the report is open.
    {
        CSpectDataInfo lamp = Lamp(222.0f);
        doc->AddReading(lamp);
    }
    view->RefreshResultPanes();

    const QString pdf = dir.filePath("report.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        ASSERT_TRUE(report->PrintPages(writer, 0, 0));
    }
    const std::vector<std::string> pages = Pages(PdfText(pdf));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("111.00"), std::string::npos);
    EXPECT_EQ(pages[0].find("222.00"), std::string::npos);
    EXPECT_FLOAT_EQ(doc->CurrentRecord().Lx, 222.0f);
    EXPECT_FLOAT_EQ(doc->Read([](const KOLMDocData& d) { return d.m_refSpectData.Lx; }), 111.0f);
}

TEST_F(ReportViewTest, MultiPageReportPrintsThreeOfFiveTickedTestsAndKeepsTheCurrentTest)
{
    {
        TestDatabase db(GetProfilesFolder());
        ASSERT_TRUE(db.OpenTempDatabase());
        for (int i = 1; i <= 5; ++i) {
            CSpectDataInfo r = Lamp(100.0f * float(i));
            ASSERT_EQ(db.InsertTestRecord(r), TestDatabase::kInsertStored);
        }
    }
    boxes.Answer(IDYES);  // restore the last test data
    CKOLMView* view = Start(5);
    ASSERT_NE(view, nullptr);
    CKOLMDoc* doc = app.GetDocument();
    const auto [currentId, referenceLx, ids] = doc->Edit([](KOLMDocData& d) {
        d.m_sysSetting.m_multiPagePrint = 1;
        std::vector<int> ids;
        for (std::size_t i = 0; i < d.m_checkList.size(); ++i) {
            d.m_checkList[i].second = i == 0 || i == 1 || i == 3;
            ids.push_back(d.m_checkList[i].first);
        }
        return std::tuple(d.m_curSpectData.ID, d.m_refSpectData.Lx, ids);
    });
    ASSERT_EQ(ids.size(), 5u);

    const QString pdf = dir.filePath("ticked.pdf");
    ASSERT_TRUE(view->PrintReportToFile(pdf));
    const std::vector<std::string> pages = Pages(PdfText(pdf));
    ASSERT_EQ(pages.size(), 3u);
    const char* expected[] = {"100.00", "200.00", "400.00"};
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(pages[size_t(i)].find(expected[i]), std::string::npos) << i;
    EXPECT_EQ(view->PrintRecordId(), ids[3]);
    // The document and the panes keep the test they showed before printing.
    EXPECT_EQ(doc->CurrentRecord().ID, currentId);
    EXPECT_FLOAT_EQ(doc->CurrentRecord().Lx, 500.0f);
    EXPECT_FLOAT_EQ(doc->Read([](const KOLMDocData& d) { return d.m_refSpectData.Lx; }), referenceLx);
}

// Two tests stored, then two readings kept out of the working database by
// another program holding it, all four ticked: each page prints its own
// test, the readings not stored with their own values. A pending row
// double-clicked is the test on screen, and the report of the test on screen
// prints it; stored later, it gets its own ID.
TEST_F(ReportViewTest, PendingReadingsPrintAndShowAsThemselves)
{
    CKOLMView* view = Start(0);
    ASSERT_NE(view, nullptr);
    CKOLMDoc* doc = app.GetDocument();
    std::optional<OtherProgramWrites> other;
    for (const float lx : {100.0f, 200.0f, 300.0f, 400.0f}) {
        if (lx == 300.0f)
            other.emplace(doc->GetDatabasePath().ToUtf8());
        CSpectDataInfo lamp = Lamp(lx);
        ASSERT_EQ(other ? CKOLMDoc::AddResult::Pending : CKOLMDoc::AddResult::Stored, doc->AddReading(lamp));
    }
    doc->Edit([](KOLMDocData& d) {
        d.m_sysSetting.m_multiPagePrint = 1;
        for (auto& [id, checked] : d.m_checkList)
            checked = 1;
    });
    const QString ticked = dir.filePath("ticked.pdf");
    ASSERT_TRUE(view->PrintReportToFile(ticked));
    std::vector<std::string> pages = Pages(PdfText(ticked));
    ASSERT_EQ(pages.size(), 4u);
    const char* lux[] = {"100.00", "200.00", "300.00", "400.00"};
    for (std::size_t page = 0; page < 4; ++page)
        for (std::size_t other = 0; other < 4; ++other)
            EXPECT_EQ(page == other, pages[page].find(lux[other]) != std::string::npos) << page << " " << lux[other];
    EXPECT_EQ(view->PrintRecordId(), 0) << "the last page's reading has no ID yet";

    view->OnSelectRecord(3);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(view->ShownRecord().Lx, 300.0f);
    EXPECT_EQ(doc->CurrentRecord().ID, 0);
    EXPECT_EQ(ToQString(view->DataListPane().m_list->GetItemText(2, 0)), QStringLiteral("3 (not stored)"));
    doc->Edit([](KOLMDocData& d) { d.m_sysSetting.m_multiPagePrint = 0; });
    const QString onScreen = dir.filePath("on-screen.pdf");
    ASSERT_TRUE(view->PrintReportToFile(onScreen));
    pages = Pages(PdfText(onScreen));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("300.00"), std::string::npos);
    EXPECT_EQ(pages[0].find("400.00"), std::string::npos);

    other.reset();
    doc->StorePendingReadings();
    EXPECT_EQ(doc->Pending().count, 0);
    EXPECT_EQ(doc->CurrentRecord().ID, 3);
    EXPECT_FLOAT_EQ(doc->CurrentRecord().Lx, 300.0f);
}

}  // namespace

namespace {

TEST_F(ReportViewTest, PrintPreviewCommandShowsTheReportPages)
{
    CKOLMView* view = Start(0);
    ASSERT_NE(view, nullptr);
    app.GetDocument()->Edit([](KOLMDocData& d) { d.m_sysSetting.m_multiPagePrint = 0; });
    {
        CSpectDataInfo lamp = Lamp(111.0f);
        app.GetDocument()->AddReading(lamp);
    }
    CommandManager& commands = app.GetMainWnd()->Commands();
    commands.UpdateAll();
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP})
        EXPECT_TRUE(commands.Action(id)->isEnabled()) << id;

    // The preview is closed once it shows its pages.
    int pages = -1;
    {
        ModalAnswers answers([&](QWidget* modal, int) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            if (preview == nullptr)
                return UnexpectedModalWindow(modal);
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            if (widget == nullptr || widget->pageCount() == 0)
                return;
            pages = widget->pageCount();
            preview->reject();
        });
        ASSERT_TRUE(commands.Execute(ID_FILE_PRINT_PREVIEW));
        EXPECT_EQ(1, answers.Shown());
    }
    EXPECT_EQ(pages, 2);
}

// The preview of a Chinese report shows its headings as the PDF of the
// report does: the ideographs as heavy as the PDF's and on the same line, not
// lighter and lower beside the bold Latin text.
TEST_F(ReportViewTest, AChineseReportsPreviewShowsItsHeadingsAsItsPdfDoes)
{
    CKOLMView* view = Start(0, "zh_CN.UTF-8");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(g_english, 0);
    app.GetDocument()->Edit([](KOLMDocData& d) { d.m_sysSetting.m_multiPagePrint = 0; });
    {
        CSpectDataInfo lamp = Lamp(111.0f);
        app.GetDocument()->AddReading(lamp);
    }
    const QString pdf = dir.filePath("zh.pdf");
    ASSERT_TRUE(view->PrintReportToFile(pdf));
    constexpr int kDpi = 150;
    const QImage printed = PdfPage(pdf, 1, kDpi);
    QImage shown;
    {
        const int resolution = view->Printer().resolution();
        const QSizeF paper = view->Printer().pageLayout().fullRectPixels(resolution).size();
        ModalAnswers answers([&](QWidget* modal, int) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            if (preview == nullptr)
                return UnexpectedModalWindow(modal);
            const auto* widget = preview->findChild<QPrintPreviewWidget*>();
            if (widget == nullptr || widget->pageCount() == 0)
                return;
            shown = PreviewFirstPage(*widget, paper, resolution, kDpi);
            preview->reject();
        });
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_FILE_PRINT_PREVIEW));
    }
    ASSERT_FALSE(printed.isNull());
    // pdftoppm rounds the page's size up to whole pixels.
    ASSERT_NEAR(shown.width(), printed.width(), 1);
    ASSERT_NEAR(shown.height(), printed.height(), 1);
    // A section heading, a label before Latin text and a column heading of
    // the parameter sheet, in the report's three bold weights.
    for (const char* heading : {"产品标识", "制造厂商:", "参数名称"}) {
        SCOPED_TRACE(heading);
        const std::vector<QRectF> boxes = PdfWordBoxes(pdf, QString::fromUtf8(heading));
        ASSERT_FALSE(boxes.empty());
        const QRectF inPoints = boxes.front();
        const QRect box = QRectF(inPoints.topLeft() * kDpi / 72, inPoints.bottomRight() * kDpi / 72).toAlignedRect();
        ExpectDrawnAsPrinted(shown, printed, box, 50);
    }
}

}  // namespace

namespace {

TEST_F(ReportViewTest, PrintDirectPrintsEveryPageWithoutADialogOrSaysWhyNot)
{
    CKOLMView* view = Start(0);
    ASSERT_NE(view, nullptr);
    app.GetDocument()->Edit([](KOLMDocData& d) { d.m_sysSetting.m_multiPagePrint = 0; });
    {
        CSpectDataInfo lamp = Lamp(111.0f);
        app.GetDocument()->AddReading(lamp);
    }
    // The shared printer, sent to a file here as a default printer would print.
    QPrinter& printer = view->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("direct.pdf");
    printer.setOutputFileName(pdf);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);

    ModalAnswers guard(CloseEachModalWindow);
    CommandManager& commands = app.GetMainWnd()->Commands();
    ASSERT_TRUE(commands.Execute(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(0, guard.Shown());
    EXPECT_EQ(boxes.Count(), 0);
    const std::vector<std::string> pages = Pages(PdfText(pdf));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("111.00"), std::string::npos);

    // Nowhere to print: the operator is told.
    const QString nowhere = dir.filePath("no-such-folder/direct.pdf");
    printer.setOutputFileName(nowhere);
    ASSERT_TRUE(commands.Execute(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(0, guard.Shown());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Texts()[0].ToUtf8(), "The report could not be printed to \"" + nowhere.toStdString() +
                                             "\" (the log file \"log.log\" tells more).\nChoose another file or "
                                             "folder, then print again.");

    // A pattern for the file's name: nothing is written, and the operator is told.
    const QString pattern = dir.filePath("*.pdf");
    printer.setOutputFileName(pattern);
    ASSERT_TRUE(commands.Execute(ID_FILE_PRINT_DIRECT));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Texts()[1].ToUtf8(), "A file name cannot contain \"*\" or \"?\", and this file is not written:\n" +
                                             pattern.toStdString() + "\nChoose another name.");
    EXPECT_FALSE(QFileInfo::exists(pattern));
}

}  // namespace

namespace {

// Prints the report into `pdf` through the print dialog of `command`: the
// Print command's, or the one the print preview's own Print opens inside its
// click (the preview closes once it has printed).
void PrintThroughDialog(CommandManager& commands, UINT command, const QString& pdf)
{
    ModalAnswers dialogs(PrintToFile(pdf));
    ASSERT_TRUE(commands.Execute(command));
    EXPECT_EQ(command == ID_FILE_PRINT_PREVIEW ? 2 : 1, dialogs.Shown());
}

// What a folder holds, hidden files too.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A print into a folder whose disk is full fails and says so; the next
// print, into another folder while that disk is still full or into the same
// folder once there is room, prints every page, from the Print command and
// from the print preview's own Print alike: the printer's PDF writer that
// met the full disk is not the next print's.
TEST_F(ReportViewTest, APrintThatFoundTheDiskFullStopsNoLaterPrint)
{
    CKOLMView* view = Start(0);
    ASSERT_NE(view, nullptr);
    app.GetDocument()->Edit([](KOLMDocData& d) { d.m_sysSetting.m_multiPagePrint = 0; });
    {
        CSpectDataInfo lamp = Lamp(111.0f);
        app.GetDocument()->AddReading(lamp);
    }
    FullPrintDisks disks;
    view->SetPrintFileCalls(disks.calls);
    const QString full = dir.filePath("full");
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(full) && QDir().mkpath(other));
    CommandManager& commands = app.GetMainWnd()->Commands();

    for (const UINT command : {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(command == ID_FILE_PRINT ? "Print" : "the preview's Print");
        const int before = boxes.Count();
        const QString name = QStringLiteral("report-%1.pdf").arg(before);
        disks.SetFull(full.toStdString(), true);
        PrintThroughDialog(commands, command, QDir(full).filePath(name));
        ASSERT_EQ(before + 1, boxes.Count());
        EXPECT_EQ(FormatText(u"The disk that holds the folder \"%s\" is full.\nThe report was not printed: \"%s\" "
                             u"was not written.\nFree some space on the disk, or choose another folder, then print "
                             u"again.",
                             FromQString(full), FromQString(QDir(full).filePath(name)))
                      .ToUtf8(),
                  boxes.Texts().back().ToUtf8());
        EXPECT_EQ(QStringList(), FilesIn(full)) << "nothing left behind";

        PrintThroughDialog(commands, command, QDir(other).filePath(name));
        EXPECT_EQ(before + 1, boxes.Count());
        EXPECT_NE(PdfInfo(QDir(other).filePath(name)).find("Pages:           2"), std::string::npos)
            << "another folder, the full disk as it was";

        disks.SetFull(full.toStdString(), false);
        PrintThroughDialog(commands, command, QDir(full).filePath(name));
        EXPECT_EQ(before + 1, boxes.Count());
        EXPECT_NE(PdfInfo(QDir(full).filePath(name)).find("Pages:           2"), std::string::npos)
            << "the same folder, with room made";
        ASSERT_TRUE(QFile::remove(QDir(full).filePath(name)));
    }
    view->SetPrintFileCalls(SystemReplaceFileCalls());
}

// A print refused for want of room or of leave to write says what was not
// printed, why, naming the disk that has no room or the folder, and what to
// do, in either language; the folder printed to is left as it was.
TEST_F(ReportViewTest, ARefusedPrintSaysWhyAndWhatToDo)
{
    const auto inFolder = [this](FileCall call, const std::string& path) {
        return path.starts_with(dir.filePath("pdfs/").toStdString()) && call == FileCall::Create;
    };
    const struct {
        const char* name;
        FileCallFailure refuse;
        bool pdfDiskFull;
        bool programDiskFull;
        const char16_t* english;  // "{folder}" and "{file}" stand for the folder and the file printed to
        const char16_t* chinese;
    } cases[] = {
        {"the folder's disk is full",
         {},
         true,
         false,
         u"The disk that holds the folder \"{folder}\" is full.\nThe report was not printed: \"{file}\" was not "
         u"written.\nFree some space on the disk, or choose another folder, then print again.",
         u"存放文件夹“{folder}”的磁盘已满：报告未打印，文件“{file}”未写入。\n请释放磁盘空间，或选择其它文件夹，然后再"
         u"次打印。"},
        {"the folder may not be written to",
         [&](FileCall call, const std::string& path) { return inFolder(call, path) ? EACCES : 0; }, false, false,
         u"The program may not write to the folder \"{folder}\" or to a file in it.\nThe report was not printed: "
         u"\"{file}\" was not written.\nMake the folder and its files writable for the program (check their "
         u"permissions, and whether the disk is read-only), or choose another folder, then print again.",
         u"本程序无权写入文件夹“{folder}”或其中的文件：报告未打印，文件“{file}”未写入。\n请使本程序可以写入该文件夹及"
         u"其中的文件（检查其权限，以及磁盘是否为只读），或选择其它文件夹，然后再次打印。"},
        // The temporary file is recorded in the program folder before the
        // PDF is written into it: another folder does not help.
        {"the program folder's disk is full",
         [](FileCall call, const std::string& path) {
             return call == FileCall::Sync && path.ends_with("/temporaries.lst") ? ENOSPC : 0;
         },
         false, true,
         u"The disk that holds the program folder is full.\nThe report was not printed: \"{file}\" was not "
         u"written.\nFree some space on the disk, then print again.",
         u"存放程序文件夹的磁盘已满：报告未打印，文件“{file}”未写入。\n请释放磁盘空间，然后再次打印。"},
        {"the disk fails", [&](FileCall call, const std::string& path) { return inFolder(call, path) ? EIO : 0; },
         false, false,
         u"The report could not be printed to \"{file}\" (the log file \"log.log\" tells more).\nChoose another "
         u"file or folder, then print again.",
         u"无法将报告打印到“{file}”（详情见日志文件“log.log”）。\n请选择其它文件或文件夹，然后再次打印。"},
    };
    const QString pdfFolder = dir.filePath("pdfs");
    const QString pdf = QDir(pdfFolder).filePath("report.pdf");
    ASSERT_TRUE(QDir().mkpath(pdfFolder));
    for (const char* locale : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
        SCOPED_TRACE(locale);
        app.ExitInstance();
        CKOLMView* view = Start(0, locale);
        ASSERT_NE(view, nullptr);
        app.GetDocument()->Edit([](KOLMDocData& d) { d.m_sysSetting.m_multiPagePrint = 0; });
        {
            CSpectDataInfo lamp = Lamp(111.0f);
            app.GetDocument()->AddReading(lamp);
        }
        // Print Direct prints to the shared printer's file without a dialog.
        view->Printer().setOutputFormat(QPrinter::PdfFormat);
        view->Printer().setOutputFileName(pdf);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const int before = boxes.Count();
            {
                FullPrintDisks disks(c.refuse);
                disks.SetFull(pdfFolder.toStdString(), c.pdfDiskFull);
                disks.SetFull(folder.Path().string(), c.programDiskFull);
                view->SetPrintFileCalls(disks.calls);
                ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_FILE_PRINT_DIRECT));
                view->SetPrintFileCalls(SystemReplaceFileCalls());
            }
            ASSERT_EQ(before + 1, boxes.Count());
            CString expected(g_english ? c.english : c.chinese);
            expected.Replace(u"{folder}", FromQString(pdfFolder));
            expected.Replace(u"{file}", FromQString(pdf));
            EXPECT_EQ(expected.ToUtf8(), boxes.Texts().back().ToUtf8());
            EXPECT_EQ(CString(g_english ? u"Error" : u"错误"), boxes.AskedBoxes().back().caption);
            EXPECT_EQ(QStringList(), FilesIn(pdfFolder));
        }
    }
}

}  // namespace
