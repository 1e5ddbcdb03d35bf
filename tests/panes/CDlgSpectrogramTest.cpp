/*
 * Checks the spectrum pane by its numbers and its pixels: records with known peaks go in, Refresh
 * makes one curve point per plot column and places the cursor, and DrawSpectrum paints into an
 * image or a PDF page. The tests then look at single pixels, point values and read-out texts. The
 * pane works through pointers to the current record, the reference, the list and the settings, so
 * a test changes these in place and calls Refresh before it draws or reads points. Two tests run a
 * worker thread, which needs either the shared lock or a UI thread that processes events.
 */
#include "panes/CDlgSpectrogram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include <QBuffer>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include "PaneTestSupport.h"
#include "control/KOLMDoc.h"

namespace {

// Images are filled with this colour before drawing, so a pixel that still has it was not covered
// by a curve or a band.
constexpr QRgb kBackground = 0xFF3296FA;  // RGB 50, 150, 250

// A spectrum over 380..780 nm: a narrow peak of the given height at peakNm on a flat floor.
CSpectDataInfo PeakRecord(int peakNm, float peak, int typeCode = 2, int ver = 1220)
{
    CSpectDataInfo d;
    d.TypeCode = typeCode;
    d.Ver = ver;
    d.HasData = 1;
    // Sample n belongs to 380 + n nm, 401 samples with both ends. The value is the full peak at
    // peakNm and falls to 1/e of it, about 0.37, at 10 nm to either side.
    for (int n = 0; n <= 400; ++n)
        d.Spect1nmData[n] = peak * float(std::exp(-std::pow((380 + n - peakNm) / 10.0, 2)));
    d.SpectPeak = peak;
    d.PeakWave = float(peakNm);
    return d;
}

CSpectDataInfo FlatRecord(float value)
{
    CSpectDataInfo d;
    d.TypeCode = 2;
    d.Ver = 1220;
    d.HasData = 1;
    for (int n = 0; n <= 400; ++n)
        d.Spect1nmData[n] = value;
    d.SpectPeak = value;
    return d;
}

// The two formats keep red and blue at opposite ends of the number, so a chart colour has to be
// taken apart before it can be compared with a pixel.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A pane whose chart static is 1000 x 600: plot (45, 50) - (945, 550), sx 45, sy 50.
class SpectrumPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Selects the comparison chart; tests of the coloured band set the pane's own m_printColor
        // to 0 afterwards.
        m_settings.m_printColor = 1;
        m_pane = std::make_unique<CDlgSpectrogram>(&m_current, &m_reference, &m_list, &m_settings, DocumentLock(),
                                                   ChartColors());
        m_pane->Create(nullptr);
        m_pane->resize(1010, 610);
        // Showing the pane and processing events lets the resize reach the chart before a test
        // uses its rectangle.
        m_pane->show();
        QCoreApplication::processEvents();
    }

    QImage Draw()
    {
        // As large as the chart static, so image coordinates are chart coordinates. The last
        // argument of DrawSpectrum is 0 for the screen; the report tests pass 1.
        QImage image(1000, 600, QImage::Format_RGB32);
        image.fill(kBackground);
        CDC dc(&image);
        m_pane->DrawSpectrum(&dc, m_pane->m_clientRect, 0);
        return image;
    }

    // Columns of the plot that hold a pixel of the colour.
    static int CountColour(const QImage& image, QRgb colour, const QRect& area)
    {
        // Counts pixels, not columns: a column with three matching pixels adds 3. The edges of the
        // area are included.
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == colour ? 1 : 0;
        return n;
    }

    CSpectDataInfo m_current;
    CSpectDataInfo m_reference;
    std::vector<CSpectDataInfo> m_list;
    CSysSettingInfo m_settings;
    // Declared last, so it is destroyed before the records, the list and the settings it points
    // to.
    std::unique_ptr<CDlgSpectrogram> m_pane;
};

TEST_F(SpectrumPaneTest, CurvePointsCoverThePlotColumnByColumn)
{
    m_current = PeakRecord(550, 1000);
    m_pane->Refresh(1000, 380, 780);
    EXPECT_EQ(m_pane->m_plotRect.left, 45);
    EXPECT_EQ(m_pane->m_plotRect.right, 945);
    EXPECT_EQ(m_pane->m_plotRect.top, 50);
    EXPECT_EQ(m_pane->m_plotRect.bottom, 550);
    const auto& points = m_pane->m_curvePoints;
    // The plot is 900 pixels wide and both edges get a point.
    ASSERT_EQ(points.size(), 901u);
    // The 401 samples are spread over 900 columns by i * 401 / 900, rounded down: columns 0 to 2
    // give sample 0 and column 3 gives 1. Column 382 gives 170, which is 550 nm.
    const float firstWaves[] = {380, 380, 380, 381};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(points[std::size_t(i)].wavelength, firstWaves[i]) << i;
    EXPECT_EQ(points[0].column, 45);
    EXPECT_EQ(points[900].column, 945);
    // The right edge maps to sample 401, one past the last, so its point reads 781 nm and must
    // have the value 0 instead of a read beyond the data.
    EXPECT_EQ(points[900].wavelength, 781.0f);
    EXPECT_EQ(points[900].value, 0.0f);
    // Column 382 is the first at 550 nm, the peak.
    EXPECT_EQ(points[382].wavelength, 550.0f);
    EXPECT_FLOAT_EQ(points[382].value, 1000.0f);
    EXPECT_FLOAT_EQ(points[382].relative, 1.0f);
    // The cursor is put at 45 + 170 * 900 / 401 = 426.5, cut to 426.
    EXPECT_EQ(m_pane->m_cursorX, 426);
}

TEST_F(SpectrumPaneTest, ReadOutDependsOnFirmwareKindAndOptions)
{
    struct Case {
        int typeCode, ver, relative, ppf;
        float value;
        const char16_t* text;
    };
    // Version 1220 shows a stored 1000 as 100.000, a tenth, while 1202 shows it as stored. The
    // relative option divides by the peak and drops the unit. For type 402 the absorbance is
    // -log10(0.5) = 0.3010.
    const Case cases[] = {
        {2, 1220, 0, 0, 1000, u"Wave: 550.0nm Value: 100.000uW/cm\u00B2/nm  "},
        {2, 1202, 0, 0, 1000, u"Wave: 550.0nm Value: 1000.000uW/cm\u00B2/nm   "},
        {2, 1220, 1, 0, 1000, u"Wave: 550.0nm Value: 1.000"},
        {2, 1220, 0, 1, 1000, u"Wave: 550.0nm Value: 100.000uW/cm\u00B2/nm   PPFD(nm): 4.5976umol/m\u00B2/s"},
        {401, 1220, 0, 0, 0.5f, u"Wave: 550.0nm T: 50.0%"},
        {402, 1220, 0, 0, 0.5f, u"Wave: 550.0nm T: 50.0% A: 0.3010 "},
    };
    for (const Case& c : cases) {
        // The same number serves as the record's peak and as the full scale in Refresh.
        m_current = PeakRecord(550, c.value, c.typeCode, c.ver);
        m_pane->m_showRelative = c.relative;
        m_pane->m_showPpfRqe = c.ppf;
        m_pane->Refresh(c.value, 380, 780);
        const CurvePoint& p = m_pane->m_curvePoints[382];
        EXPECT_EQ(SpectrumReadoutText(m_current, &p, c.relative, c.ppf).ToUtf8(), CString(c.text).ToUtf8())
            << c.typeCode << " " << c.ver;
    }
    // A cursor outside the points reads zeros without units.
    EXPECT_EQ(SpectrumReadoutText(m_current, nullptr, 0, 0), CString(u"Wave: 0.0nm T: 0.0 A: 0.0000 "));
}

TEST_F(SpectrumPaneTest, TransmittanceOfSampleModeReadsAsPercent)
{
    m_current = PeakRecord(550, 0.25f, 25);
    // Type 25 reads as a transmittance only with this option: 0.25 gives 25.0% and an absorbance
    // of -log10(0.25) = 0.6021.
    m_current.SampleModeOption = 1;
    m_pane->Refresh(1, 380, 780);
    EXPECT_EQ(SpectrumReadoutText(m_current, &m_pane->m_curvePoints[382], 0, 0),
              CString(u"Wave: 550.0nm T: 25.0% A: 0.6021 "));
    // Without the sample mode a type-25 test is a light source.
    m_current.SampleModeOption = 0;
    EXPECT_EQ(SpectrumReadoutText(m_current, &m_pane->m_curvePoints[382], 0, 0).Left(11), CString(u"Wave: 550.0"));
    EXPECT_EQ(SpectrumReadoutText(m_current, &m_pane->m_curvePoints[382], 0, 0).Find(u"T:"), -1);
}

TEST_F(SpectrumPaneTest, CursorFallsBackToAFifthOfThePlot)
{
    m_current = PeakRecord(550, 1000);
    m_current.PeakWave = 0;
    m_pane->Refresh(1000, 380, 780);
    // A peak of 0 nm lies outside the range, so the cursor goes to 45 + 180 = 225.
    EXPECT_EQ(m_pane->m_cursorX, 45 + 900 / 5);
    // NaN is neither below nor above a limit, so a check that only asks whether the peak is
    // outside would let it through to the conversion to a pixel.
    m_current.PeakWave = std::numeric_limits<float>::quiet_NaN();
    m_pane->Refresh(1000, 380, 780);
    EXPECT_EQ(m_pane->m_cursorX, 45 + 900 / 5);
}

// The printed read-out is taken from the test alone: at its peak, or a fifth
// into its range when the peak lies outside it.
TEST(PeakCurvePoint, PeakOrAFifthIntoTheRange)
{
    CSpectDataInfo d = PeakRecord(550, 1000);
    CurvePoint p = PeakCurvePoint(d, 0);
    EXPECT_EQ(p.wavelength, 550.0f);
    EXPECT_EQ(p.value, d.Spect1nmData[170]);
    EXPECT_EQ(p.relative, 1.0f);
    // The fraction is cut, not rounded: 550.7 still takes the sample at 550 nm.
    d.PeakWave = 550.7f;
    EXPECT_EQ(PeakCurvePoint(d, 0).wavelength, 550.0f);
    // 0 is below the range, 781 is one past the last sample, and NaN compares with nothing. Each
    // falls back to sample 401 / 5 = 80, which is 460 nm.
    for (float outside : {0.0f, 781.0f, std::numeric_limits<float>::quiet_NaN()}) {
        d.PeakWave = outside;
        p = PeakCurvePoint(d, 1);
        EXPECT_EQ(p.wavelength, 380.0f + 401 / 5) << outside;
        EXPECT_EQ(p.value, d.Spect1nmData[401 / 5]) << outside;
        EXPECT_GT(p.ppf, 0.0f) << outside;
    }
    // At 460 nm the curve is 1000 * e^-81, which is above zero as a float but prints as 0.000.
    // That is why the photon value can be checked as positive above.
    EXPECT_EQ(SpectrumReadoutText(d, &p, 0, 0), CString(u"Wave: 460.0nm Value: 0.000uW/cm\u00B2/nm  "));
}

TEST_F(SpectrumPaneTest, ComparisonDrawsReferenceAndCurrentOnOneScale)
{
    m_current = PeakRecord(580, 1000);
    m_reference = PeakRecord(480, 500);
    m_pane->Refresh(1000, 380, 780);
    const QImage image = Draw();
    // x(580) = 45 + 200 * 900 / 400; the current peak reaches the top, the reference half of it.
    EXPECT_EQ(image.pixel(495, 50), Rgb(m_pane->m_curveColors[1]));
    // x(480) = 45 + 100 * 900 / 400 = 270, and half of the 500-pixel plot height puts the peak of
    // 500 at y = 300. Colour 0 is the reference, colour 1 the current test.
    EXPECT_EQ(image.pixel(270, 300), Rgb(m_pane->m_curveColors[0]));
    // With the relative option each curve reaches the top at its own peak.
    m_pane->m_showRelative = 1;
    const QImage relative = Draw();
    EXPECT_EQ(relative.pixel(270, 50), Rgb(m_pane->m_curveColors[0]));
}

TEST_F(SpectrumPaneTest, RollAndLockWriteTheSetting)
{
    ASSERT_TRUE(m_pane->m_roll->isVisible());
    m_pane->m_lock->click();
    EXPECT_EQ(m_settings.m_lockRef, 1);
    m_pane->m_roll->click();
    EXPECT_EQ(m_settings.m_lockRef, 0);
    // Re-read from the setting at every resize.
    m_settings.m_lockRef = 1;
    // The size has to differ from the one set in SetUp, or there would be no resize and the button
    // would not take up the changed setting.
    m_pane->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pane->m_lock->isChecked());
    // Hidden without the contrast chart or with several spectra.
    m_pane->m_multiSpect = 1;
    // Repainting runs at once, and it is the painting that hides or shows the buttons.
    m_pane->m_chart->repaint();
    EXPECT_FALSE(m_pane->m_roll->isVisible());
}

// The Roll and Lock buttons stand on the chart in its colour, and the legend's
// "Ref" above the middle of Lock shows whole below the chart's top edge.
TEST_F(SpectrumPaneTest, RadioButtonsAndLegendStandOnTheChart)
{
    m_current = PeakRecord(550, 100.0f);
    m_pane->m_chart->repaint();
    ASSERT_TRUE(m_pane->m_lock->isVisible());
    const QImage pane = m_pane->grab().toImage();
    const QColor background(50, 150, 250);
    for (QRadioButton* radio : {m_pane->m_roll, m_pane->m_lock}) {
        const QRect g = radio->geometry();
        EXPECT_EQ(pane.pixelColor(g.topLeft()), background);
        EXPECT_EQ(pane.pixelColor(g.bottomRight()), background);
        EXPECT_EQ(pane.pixelColor(g.right(), g.top()), background);
    }

    const QImage chart = m_pane->m_chart->grab().toImage();
    const CRect r = m_pane->m_radioRect;
    const int middle = r.top + r.Height() / 2;
    // Counts black pixels in a strip just right of the buttons, between two heights. The upper
    // half holds the legend of the reference, the lower half that of the current test.
    const auto textPixels = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = r.right + 2; x < r.right + 40; ++x)
                n += chart.pixelColor(x, y) == QColor(0, 0, 0) ? 1 : 0;
        return n;
    };
    EXPECT_GT(textPixels(1, middle), 10) << "Ref";
    // Text that touched the first pixel row would probably go on above it, so the row must hold no
    // text pixel.
    EXPECT_EQ(textPixels(0, 1), 0) << "Ref cut at the chart's top";
    EXPECT_GT(textPixels(middle, r.bottom + 10), 10) << "Test";
}

TEST_F(SpectrumPaneTest, ColourBandFollowsTheWavelength)
{
    m_current = FlatRecord(2.0f);
    m_current.VPeak = 65535;
    m_current.VDark = 0;
    m_pane->m_printColor = 0;
    m_pane->Refresh(2, 380, 780);
    const QImage image = Draw();
    // One column right of x(λ) = 45 + (λ - 380) * 2.25, half-way up.
    EXPECT_EQ(image.pixel(192, 300), qRgb(0, 65, 255));
    // x(544) = 45 + 164 * 2.25 = 414, and the pixel one column to the right is read.
    EXPECT_EQ(image.pixel(415, 300), qRgb(180, 255, 48));
    EXPECT_EQ(image.pixel(561, 300), qRgb(245, 125, 0));
    // Signal bars at R + 13: the red peak reaches the top, no green for a dark signal of 0.
    EXPECT_EQ(image.pixel(958, 51), qRgb(255, 0, 0));
    EXPECT_EQ(CountColour(image, qRgb(0, 255, 0), QRect(958, 50, 1, 500)), 0);
}

TEST_F(SpectrumPaneTest, TransmittanceBandIsAFractionOfThePlotHeight)
{
    m_current = FlatRecord(0.5f);
    m_current.TypeCode = 401;
    m_current.SpectPeak = 0.5f;
    m_pane->m_printColor = 0;
    m_pane->Refresh(1, 380, 780);
    const QImage image = Draw();
    // A transmittance of 0.5 on a scale of 1 ends half-way up the 500-pixel plot, at y = 300. Two
    // pixels below that are coloured, three above are still background.
    EXPECT_EQ(image.pixel(415, 302), qRgb(180, 255, 48));
    EXPECT_EQ(image.pixel(415, 297), kBackground);
}

TEST_F(SpectrumPaneTest, RqeCurvePeaksBetween600And620nm)
{
    m_current = PeakRecord(450, 1000);
    m_pane->m_printColor = 0;
    m_pane->m_showPpfRqe = 1;
    m_pane->Refresh(1000, 380, 780);
    const QImage image = Draw();
    // Starts below the plot, and the inner loop stops at the highest red pixel found so far, so
    // topX becomes the first column that reaches the greatest height.
    int top = 600, topX = -1;
    for (int x = 46; x < 945; ++x)
        for (int y = 50; y < top; ++y)
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                top = y;
                topX = x;
            }
    EXPECT_EQ(top, 50);
    // Between x(595) = 528 and x(625) = 596 (x(600) = 540, x(620) = 585).
    EXPECT_GE(topX, 528);
    EXPECT_LE(topX, 596);
    // The photon spectrum is kept in the record.
    EXPECT_FLOAT_EQ(m_current.PhotonSpectrum[70], m_current.Spect1nmData[70] * 450.0f / kPhotonConstant);
}

TEST_F(SpectrumPaneTest, MultiSpectrumDrawsTheNewestCheckedTests)
{
    for (int i = 0; i < 12; ++i)
        m_list.push_back(PeakRecord(400 + 30 * i, 1000));
    // Takes out the 700 nm record. Eleven checked ones remain, one more than the ten curves drawn,
    // so the oldest has to drop out.
    m_list[10].Checked = 0;
    m_current = m_list.back();
    m_pane->m_multiSpect = 1;
    m_pane->Refresh(1000, 380, 780);
    const QImage image = Draw();
    // Newest first: record 12 in colour 0, record 10 (11 is unchecked) in colour 1, ...
    // x(λ) = 45 + (λ - 380) * 2.25 at the common full scale.
    EXPECT_EQ(image.pixel(45 + int((730 - 380) * 2.25), 50), Rgb(m_pane->m_curveColors[0]));
    EXPECT_EQ(image.pixel(45 + int((670 - 380) * 2.25), 50), Rgb(m_pane->m_curveColors[1]));
    // Ten curves: the tenth is record 2 (430 nm); the oldest (400 nm) is left out.
    EXPECT_EQ(image.pixel(45 + int((430 - 380) * 2.25), 50), Rgb(m_pane->m_curveColors[9]));
    EXPECT_EQ(image.pixel(45 + int((400 - 380) * 2.25), 50), kBackground);
}

TEST_F(SpectrumPaneTest, UnusableRecordsDrawNoCurve)
{
    CSpectDataInfo neverFilled;
    CSpectDataInfo zeroSpan = PeakRecord(500, 1000);
    // A range of zero width, which must not lead to a division by the span.
    zeroSpan.WaveStart = zeroSpan.WaveEnd = 500;
    CSpectDataInfo nan = PeakRecord(500, 1000);
    const float qnan = std::numeric_limits<float>::quiet_NaN();
    for (float& v : nan.Spect1nmData)
        v = qnan;
    nan.SpectPeak = nan.PeakWave = nan.VPeak = nan.VDark = qnan;
    CSpectDataInfo wide = PeakRecord(500, 1000);
    // A range far wider than the 401 samples, so wavelengths taken from it must not be used as
    // indexes unchecked.
    wide.WaveStart = -5000;
    wide.WaveEnd = 5000;
    // The plot less its ticks.
    const QRect plot(50, 50, 890, 495);
    for (const CSpectDataInfo* record : {&neverFilled, &zeroSpan, &nan, &wide}) {
        m_current = *record;
        m_reference = *record;
        m_list.assign(3, *record);
        // The three forms are the coloured band, the comparison chart and the multi-spectrum
        // chart.
        for (int form = 0; form < 3; ++form) {
            m_pane->m_printColor = form == 0 ? 0 : 1;
            m_pane->m_multiSpect = form == 2 ? 1 : 0;
            m_pane->m_showPpfRqe = 0;
            m_pane->Refresh(record->SpectPeak, 380, 780);
            const QImage image = Draw();
            if (record == &wide)
                continue;  // a damaged range only has to draw within the arrays
            // The cursor column is left out of the count, since the cursor line is drawn even
            // where there is no curve.
            int drawn = 0;
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                for (int x = plot.left(); x <= plot.right(); ++x)
                    drawn += image.pixel(x, y) != kBackground && x != m_pane->m_cursorX ? 1 : 0;
            EXPECT_EQ(drawn, 0) << "form " << form << " record " << (record - &neverFilled);
        }
    }
}

TEST_F(SpectrumPaneTest, PrintsTheCurveIntoTheReportRectangle)
{
#ifndef KOLM_PDFTOPPM
    GTEST_SKIP() << "pdftoppm is not installed";
#endif
    m_current = FlatRecord(2.0f);
    m_pane->m_printColor = 0;
    m_pane->Refresh(2, 380, 780);
    QTemporaryDir dir;
    const std::string pdf = dir.filePath("report.pdf").toStdString();
    {
        // Context and writer live in this inner block, so the PDF is complete before it is
        // rendered below.
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(8, 4), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        CDC dc(&writer);
        // A copy, as the report draws it: sx = sy = 200, plot (800, 800) - (4800, 2800).
        CSpectDataInfo copy = m_current;
        m_pane->DrawSpectrum(&dc, CRect(600, 600, 5000, 3000), 1, &copy, nullptr, nullptr);
    }
    // Rendered at 60 dpi from a page laid out at 600, so device coordinates are divided by ten.
    const QImage page = RenderPdfPage(pdf, 60);
    ASSERT_FALSE(page.isNull());
    // x(544) = 800 + 164 * 10 = 2440 device pixels, 244 at 60 dpi; mid-height 1800 -> 180.
    const QColor band = page.pixelColor(245, 180);
    // The tolerance allows for blending at the edges when the page is turned into pixels.
    EXPECT_NEAR(band.red(), 180, 12);
    EXPECT_NEAR(band.green(), 255, 12);
    EXPECT_NEAR(band.blue(), 48, 12);
    EXPECT_EQ(page.pixel(20, 20), qRgb(255, 255, 255));
    // The outer frame of the report rectangle at x = 600 device pixels.
    EXPECT_LT(qGray(page.pixel(60, 150)), 128);
}

// The pane on a real document, as the view hosts it: Lock keeps the first
// reference, Roll makes the previous test the reference.
TEST(SpectrumPaneOnDocumentTest, ReferenceKeptWithLockAndReplacedWithRoll)
{
    EnsureQtApp();
    TempProgramFolder folder;
    CKOLMDoc doc;
    KOLMDocData& data = doc.PaneData();
    // Created after the document and destroyed before it, because it points into the document's
    // data.
    CDlgSpectrogram pane(
        &data.m_curSpectData, &data.m_refSpectData, &data.m_spectDataList, &data.m_sysSetting,
        [&doc] { return doc.LockForPanes(); }, ChartColors());
    pane.Create(nullptr);
    pane.m_printColor = 1;
    pane.m_multiSpect = 0;
    // In relative form a curve reaches the top at its own peak, so looking for the reference
    // colour in the top row at one wavelength tells which test is the reference.
    pane.m_showRelative = 1;
    pane.resize(1010, 610);
    pane.show();
    QCoreApplication::processEvents();
    const auto referenceTopAt = [&pane](int nm) {
        QImage image(1000, 600, QImage::Format_RGB32);
        image.fill(kBackground);
        {
            // The context ends with this block, before the pixel is read from the image.
            CDC dc(&image);
            pane.DrawSpectrum(&dc, pane.m_clientRect, 0);
        }
        return image.pixel(45 + int((nm - 380) * 2.25), 50) == Rgb(pane.m_curveColors[0]);
    };

    pane.m_lock->click();
    ASSERT_EQ(doc.Settings().m_lockRef, 1);
    // With Lock on, the first reading, 450 nm, becomes the reference and stays so through the next
    // two.
    for (int nm : {450, 550, 650}) {
        CSpectDataInfo r = PeakRecord(nm, 1000);
        doc.AddReading(r);
    }
    pane.Refresh(1000, 380, 780);
    EXPECT_TRUE(referenceTopAt(450));
    EXPECT_FALSE(referenceTopAt(550));

    pane.m_roll->click();
    ASSERT_EQ(doc.Settings().m_lockRef, 0);
    CSpectDataInfo last = PeakRecord(500, 1000);
    doc.AddReading(last);
    pane.Refresh(1000, 380, 780);
    // With Roll on, the new 500 nm reading makes the one before it, 650 nm, the reference.
    EXPECT_TRUE(referenceTopAt(650));
    EXPECT_FALSE(referenceTopAt(450));
}

// The view hands the document's lock: painting and rebuilding the points hold it.
TEST(SpectrumPaneLockTest, ReadsTheRecordsUnderTheDocumentLock)
{
    EnsureQtApp();
    std::mutex mutex;
    std::atomic<int> taken = 0;
    std::atomic<bool> heldWhileReading = false;
    CSpectDataInfo current = PeakRecord(550, 1000);
    CSysSettingInfo settings;
    CDlgSpectrogram pane(
        &current, nullptr, nullptr, &settings,
        [&] {
            // The lock is returned to the caller and lasts as long as the caller keeps it. The
            // count goes up after the mutex is held, so a waiting caller is not yet counted.
            std::unique_lock<std::mutex> hold(mutex);
            ++taken;
            return hold;
        },
        ChartColors());
    pane.Create(nullptr);
    pane.resize(1010, 610);
    pane.show();
    QCoreApplication::processEvents();
    // Forgets the locks taken while the pane was shown, so that the count belongs to the Refresh
    // alone.
    taken = 0;
    pane.Refresh(1000, 380, 780);
    EXPECT_GE(taken, 1);
    taken = 0;
    pane.m_chart->repaint();
    EXPECT_GE(taken, 1);
    // A worker holding the lock keeps the paint waiting, not reading half a record.
    std::atomic<int> locked = 0;
    std::thread worker([&] {
        std::lock_guard hold(mutex);
        locked = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Read while the worker still holds the mutex: a count of 0 means the paint has not got
        // past the lock in those 50 ms.
        heldWhileReading = taken == 0;
    });
    // The paint may start only once the worker holds the mutex, or it could take the lock first
    // and prove nothing.
    while (!locked)
        std::this_thread::yield();
    taken = 0;
    pane.m_chart->repaint();
    worker.join();
    EXPECT_TRUE(heldWhileReading);
    EXPECT_GE(taken, 1);
}

TEST_F(SpectrumPaneTest, PaneTooSmallForAPlotKeepsNoPoints)
{
    m_current = PeakRecord(550, 1000);
    m_pane->resize(12, 12);
    QCoreApplication::processEvents();
    m_pane->Refresh(1000, 380, 780);
    // Once the margins are taken off, 12 x 12 leaves no room for a plot, so the points must be
    // empty; the repaint that follows has to cope with that.
    EXPECT_TRUE(m_pane->m_curvePoints.empty());
    m_pane->m_chart->repaint();
    EXPECT_EQ(SpectrumReadoutText(m_current, nullptr, 0, 0), CString(u"Wave: 0.0nm Value: 0.000"));
}

TEST_F(SpectrumPaneTest, RefreshFromAWorkerRunsOnTheUiThread)
{
    m_current = PeakRecord(600, 1000);
    std::atomic<int> done = 0;
    std::thread worker([&] {
        m_pane->Refresh(1000, 380, 780);
        done = 1;
    });
    QElapsedTimer timer;
    timer.start();
    // Refresh from the worker is carried out on this thread and needs its events processed, so the
    // join comes after the loop.
    while (!done && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(m_pane->m_curvePoints.size(), 901u);
    // 220 * 900 / 401 + 45 = 538.8, cut to 538, the same mapping as for the curve points.
    EXPECT_EQ(m_pane->m_cursorX, int((600 - 380) * 900 / 401.0 + 45));
}

TEST_F(SpectrumPaneTest, PrinterCurveShowsOnlyTheCurrentTest)
{
    m_current = PeakRecord(580, 1000);
    m_reference = PeakRecord(480, 1000);
    m_pane->Refresh(1000, 380, 780);
    // Larger than the report rectangle and offset from it by 100 rows, so a plot placed without
    // regard to the rectangle would miss the pixels checked below.
    QImage page(1100, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(&page);
        // Report rectangle 1100 x 600 at (0, 100): sx = 50, sy = 50, plot (50, 150) - (1050, 650).
        m_pane->DrawSpectrum(&dc, CRect(0, 100, 1100, 700), 1, &m_current, &m_reference, &m_list);
    }
    EXPECT_LT(qGray(page.pixel(50 + 200 * 1000 / 400, 150)), 60) << "current peak in the context's pen";
    // The reference has the same height as the current test, so its peak would reach the top edge
    // here, at x = 300, if it were drawn.
    EXPECT_EQ(page.pixel(50 + 100 * 1000 / 400, 150), qRgb(255, 255, 255)) << "no reference";
    EXPECT_EQ(CountColour(page, Rgb(m_pane->m_curveColors[0]), QRect(0, 0, 1100, 700)), 0);
}

}  // namespace
