// Every caption the printed report draws can be found and copied in its PDF:
// the texts of each page, as the report draws them, come back from pdftotext,
// the spectrum chart's read-out with its digits among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QPageSize>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "ReportPanes.h"
#include "app/ReportPrinter.h"
#include "panes/CDibImage.h"
#include "panes/CDlgSpectrogram.h"
#include "platform/Language.h"
#include "platform/gui/CDC.h"
#include "platform/gui/QtText.h"
#include "records/DecodeMeasurement.h"
#include "resources/ResourceIds.h"
#include "tests/support/SimModel.h"

namespace {

#if defined(KOLM_PDFTOTEXT)
// The text of one page in the order it was drawn.
std::string PageText(const QString& pdf, int page)
{
    const std::string n = std::to_string(page);
    // The page number is both first and last page, so pdftotext gives this page alone; -raw keeps
    // the content stream's order and the closing "-" sends the text to standard output.
    return RunCommand(std::string(KOLM_PDFTOTEXT) + " -raw -f " + n + " -l " + n + " '" + pdf.toStdString() + "' -")
        .output;
}
#else
// Lets the tests compile without pdftotext. SetUp skips them then, so this empty text is never
// compared with a caption.
std::string PageText(const QString&, int) { return {}; }
#endif

// Applied to the page's text and to each caption alike, so blanks and line breaks that pdftotext
// adds or drops cannot spoil the match: "Wave: 550" is sought as "Wave:550".
std::string WithoutBlanks(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if (!c.isSpace())
            kept += c;
    return kept.toStdString();
}

// A device that draws nothing and keeps the texts drawn on it, each as a
// painter hands it to the engine.
class TextRecorder : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating operations the engine would otherwise
    // lack.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text()); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<QString> texts;
};

// Stands in for the PDF writer when a page is drawn a second time: it answers with the writer's
// measures, so the page is laid out alike, while its engine collects the texts. The device passed
// as `like` is held by reference and must outlive this one.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QPaintDevice& like) : m_like(like) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::vector<QString>& Texts() { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_like.width();
        case PdmHeight:
            return m_like.height();
        case PdmWidthMM:
            return m_like.widthMM();
        case PdmHeightMM:
            return m_like.heightMM();
        case PdmNumColors:
            return m_like.colorCount();
        case PdmDepth:
            return m_like.depth();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_like.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_like.logicalDpiY();
        // Qt expects this ratio as a scaled integer, so 1.0 has to be answered as
        // devicePixelRatioFScale(), not as the plain 1 of the default case.
        case PdmDevicePixelRatioScaled:
            return int(m_like.devicePixelRatioF() * devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    const QPaintDevice& m_like;
    // Mutable because paintEngine() is const yet must hand out an engine that can be changed.
    mutable TextRecorder m_engine;
};

// The parameters are the simulator model's name and the language, 1 for English and 0 for Chinese.
// The ReportPanes base puts g_english back when the test is destroyed.
class ReportCaptions : public ::testing::TestWithParam<std::tuple<std::string, int>>, protected ReportPanes {
protected:
    void SetUp() override
    {
#if !defined(KOLM_PDFTOTEXT)
        GTEST_SKIP() << "pdftotext is not installed";
#endif
        // A fatal failure here, like the skip above, keeps the test body from running.
        ASSERT_TRUE(LoadBackgrounds());
    }
};

// A measurement of the simulator's model, stored and printed in the language.
TEST_P(ReportCaptions, EveryCaptionOfEveryPageComesBackFromThePdf)
{
    const auto& [modelName, english] = GetParam();
    g_english = english;
    const SimModel& model = *FindSimModel(modelName);
    const SimInstrument instrument = SimulatedInstrument(model, 1220);
    ReportSource source;
    ASSERT_TRUE(DecodeMeasurement(instrument.measurementSource(instrument), source.current));
    source.current.HasData = 1;
    source.current.Mark.m_model = u"LED-A60";
    source.settings.m_printHeadFoot = 1;
    source.settings.m_title = u"Lamp Test Report";
    ReportPrinter printer(
        source, {},
        [this](CDC* dc, const CRect& r, CSpectDataInfo& record, const CSpectDataInfo& reference) {
            spectrumPane.DrawSpectrum(dc, r, 1, &record, &reference, nullptr);
        },
        backgrounds);

    const QString pdf = dir.filePath("report.pdf");
    QPdfWriter writer(pdf);
    // Resolution and page size are set before printing and left alone afterwards, because the
    // recording below takes its measures from the same writer.
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // pdftotext reads the file while `writer` still exists, so the PDF has to be complete when
    // PrintPages returns.
    ASSERT_TRUE(printer.PrintPages(writer, 0, 0));

    bool readout = false;
    for (int page = 1; page <= printer.PageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // A new recorder for each page, so that a caption is looked for only on the page that drew
        // it.
        RecordingDevice captions(writer);
        {
            // The block ends the painter before the recorded texts are read and before its device
            // goes away.
            QPainter painter(&captions);
            CDC dc(&painter);
            printer.PrintPage(dc, CRect(0, 0, writer.width(), writer.height()), page);
        }
        const std::string text = WithoutBlanks(QString::fromStdString(PageText(pdf, page)));
        // Without this check a page that recorded no text would pass, the loop below having
        // nothing to compare.
        ASSERT_FALSE(captions.Texts().empty());
        for (const QString& caption : captions.Texts()) {
            // pdftotext gives a glyph the CJK fonts share between an ideograph
            // and a radical (色, 长, 日 ...) as the radical: the Chinese pages
            // are held to their captions without ideographs.
            if (!english && std::any_of(caption.begin(), caption.end(), [](QChar c) { return c.unicode() >= 0x2E80; }))
                continue;
            // A caption of blanks alone becomes empty here and counts as found, since find() of an
            // empty string gives 0.
            const std::string wanted = WithoutBlanks(caption);
            EXPECT_NE(text.find(wanted), std::string::npos) << caption.toStdString();
            // Tests the caption as drawn, blank included, and stays true once set: one page with
            // the read-out is enough.
            readout = readout || caption.startsWith(QStringLiteral("Wave: "));
        }
    }
    EXPECT_TRUE(readout) << "the spectrum chart's read-out was drawn";
}

// Four models in two languages make eight tests. A name added here must be one FindSimModel knows,
// as the test dereferences its result at once.
INSTANTIATE_TEST_SUITE_P(Models, ReportCaptions,
                         ::testing::Combine(::testing::Values("VENK-470", "VENK-470SF", "KOLM-630C", "VENK-750T"),
                                            ::testing::Values(1, 0)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and each must be unique: "VENK-470SF" with 0 becomes
                             // "VENK_470SF_Chinese".
                             std::string name = std::get<0>(info.param);
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name + (std::get<1>(info.param) ? "_English" : "_Chinese");
                         });

}  // namespace
