// The same drawing calls on a 600 dpi PDF page, rendered back to pixels by
// pdftoppm, and its text read back by pdftotext.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include "QtTestApp.h"
#include "platform/gui/CDC.h"
#include "tests/support/PreviewPage.h"
#include "tests/support/RadicalSigns.h"

namespace {

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 100; }

// Dark within one pixel of (x, y): the page is rasterised again, so allow for rounding.
bool DarkNear(const QImage& img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Dark(img, x + dx, y + dy))
                return true;
    return false;
}

// One page at 600 dpi, drawn through a CDC into a PDF file of a fresh folder.
class CDCPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(dir.isValid());
    }
    QString Pdf(const char* name, const QPageSize& size, const std::function<void(CDC&)>& draw)
    {
        const QString pdf = dir.filePath(QString::fromUtf8(name));
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(size);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        CDC dc(&writer);
        draw(dc);
        return pdf;
    }

    // The page as the print preview shows it, `dpi` pixels to the inch: the
    // preview records the page as a picture, which the toolkit draws again.
    static QImage PreviewPage(const QPageSize& size, int dpi, const std::function<void(CDC&)>& draw)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(600);
        printer.setPageSize(size);
        printer.setFullPage(true);
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&draw](QPrinter* page) {
            CDC dc(page);
            draw(dc);
        });
        preview.updatePreview();
        return PreviewFirstPage(preview, size.sizePixels(600), 600, dpi);
    }
    // The PDF's first page rendered by pdftoppm; null without it.
    static QImage PdfPage(const QString& pdf, int dpi)
    {
#ifdef KOLM_PDFTOPPM
        const std::string prefix = (pdf + QStringLiteral("-page")).toStdString();
        const std::string command = std::string(KOLM_PDFTOPPM) + " -r " + std::to_string(dpi) + " -png -singlefile '" +
                                    pdf.toStdString() + "' '" + prefix + "'";
        if (std::system(command.c_str()) == 0)
            return QImage(QString::fromStdString(prefix + ".png"));
#else
        (void)pdf;
        (void)dpi;
#endif
        return {};
    }

    QTemporaryDir dir;
};

TEST_F(CDCPdfTest, DrawingOnAPdfPageRendersAtDevicePixels)
{
#ifndef KOLM_PDFTOPPM
    GTEST_SKIP() << "pdftoppm is not installed";
#else
    bool printing = false;
    int dpi = 0;
    const QString pdf = Pdf("page.pdf", QPageSize(QSizeF(1, 1), QPageSize::Inch), [&](CDC& dc) {
        printing = dc.IsPrinting();
        dpi = dc.GetDeviceCaps(LOGPIXELSX);
        CPen pen(PS_SOLID, 6, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(100, 100, 300, 200);
        CBrush fill(RGB(0, 0, 0));
        dc.SelectObject(&fill);
        dc.SelectStockObject(NULL_PEN);
        const CPoint triangle[] = {{350, 100}, {550, 100}, {350, 300}};
        dc.Polygon(triangle, 3);
        // No raster operations on a printer: the inverting pen draws plainly.
        dc.SelectObject(&pen);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(100, 400);
        dc.LineTo(500, 400);
    });
    EXPECT_TRUE(printing);
    EXPECT_EQ(dpi, 600);

    const std::string prefix = dir.filePath("page").toStdString();
    const std::string command =
        std::string(KOLM_PDFTOPPM) + " -r 600 -png -singlefile '" + pdf.toStdString() + "' '" + prefix + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QImage img(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(img.isNull());
    EXPECT_NEAR(img.width(), 600, 1);

    EXPECT_TRUE(DarkNear(img, 100, 150)) << "left edge of the rectangle";
    EXPECT_TRUE(DarkNear(img, 200, 100)) << "top edge";
    EXPECT_TRUE(DarkNear(img, 299, 150)) << "right edge";
    EXPECT_FALSE(Dark(img, 200, 150)) << "no fill with the null brush";
    EXPECT_FALSE(Dark(img, 320, 150));
    EXPECT_TRUE(Dark(img, 380, 130)) << "inside the triangle";
    EXPECT_FALSE(Dark(img, 520, 250)) << "outside the triangle";
    EXPECT_TRUE(DarkNear(img, 300, 400)) << "inverted line drawn plainly";
    EXPECT_FALSE(Dark(img, 50, 50));
#endif
}

// Text drawn on a PDF page keeps its characters: the CJK faces share the
// glyphs of 色, 心, 长, 日, 黑 and 厂 with radical signs of lower code points,
// which a PDF would otherwise record in their place, so that a search for
// 相关色温 found nothing. Latin text reads as before.
TEST_F(CDCPdfTest, ChineseTextOnAPdfPageReadsBackAsTheCharactersDrawn)
{
#ifndef KOLM_PDFTOTEXT
    GTEST_SKIP() << "pdftotext is not installed";
#else
    const char16_t* const lines[] = {u"相关色温(K) 5455", u"质心波长(nm)",          u"测试日期: 2024-05-17",
                                     u"视黑素比",         u"测试厂商: Lumen Works", u"CCT(K) Ra E(lx)"};
    const QString pdf = Pdf("text.pdf", QPageSize(QPageSize::A4), [&lines](CDC& dc) {
        // The report's weights: plain, and the bold of its titles and texts.
        int y = 200;
        for (const int weight : {400, 700}) {
            CFont font;
            font.CreateFont(90, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_MODERN, u"Verdana");
            dc.SelectObject(&font);
            for (const char16_t* line : lines) {
                dc.TextOut(200, y, CString(line));
                y += 150;
            }
        }
    });
    const std::string textFile = dir.filePath("text.txt").toStdString();
    const std::string command =
        std::string(KOLM_PDFTOTEXT) + " -enc UTF-8 '" + pdf.toStdString() + "' '" + textFile + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(textFile, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    for (const char16_t* line : lines) {
        const std::string words = CString(line).ToUtf8();
        const auto first = text.find(words);
        ASSERT_NE(first, std::string::npos) << words << " in\n" << text;
        EXPECT_NE(text.find(words, first + 1), std::string::npos) << words << " bold";
    }
    EXPECT_EQ("", RadicalSignsIn(text)) << "in place of the ideographs drawn";
#endif
}

// The print preview shows a page as its PDF shows it. The toolkit draws a
// preview's recorded text again by laying it out anew, run by run, and the
// ideographs beside Latin text came back lighter than drawn (the regular face
// where the PDF has the bold one) and below the line.
TEST_F(CDCPdfTest, APreviewPageShowsChineseTextAsThePdfDoes)
{
#ifndef KOLM_PDFTOPPM
    GTEST_SKIP() << "pdftoppm is not installed";
#else
    // A heading in each of the report's weights: plain, its texts, sections
    // and title; the ideographs are compared, the Latin text after them checks
    // the comparison.
    const int weights[] = {400, 550, 600, 700};
    const CString ideographs(u"产品标识");
    const CString heading = ideographs + CString(u": Lumen");
    constexpr int kLine = 400;
    std::vector<CSize> extents;
    const auto draw = [&](CDC& dc) {
        extents.clear();
        for (std::size_t i = 0; i < std::size(weights); ++i) {
            CFont font;
            font.CreateFont(150, 0, 0, 0, weights[i], 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_MODERN, u"Verdana");
            dc.SelectObject(&font);
            dc.TextOut(200, 100 + int(i) * kLine, heading);
            extents.push_back(dc.GetTextExtent(ideographs));
        }
    };
    const QPageSize size(QSizeF(4, 3), QPageSize::Inch);
    constexpr int kDpi = 150;
    constexpr int kScale = 600 / kDpi;
    const QImage pdf = PdfPage(Pdf("heading.pdf", size, draw), kDpi);
    const QImage preview = PreviewPage(size, kDpi, draw);
    ASSERT_FALSE(pdf.isNull());
    ASSERT_EQ(preview.size(), pdf.size());
    for (std::size_t i = 0; i < std::size(weights); ++i) {
        SCOPED_TRACE(weights[i]);
        const int top = (int(i) * kLine) / kScale;
        const QRect line(200 / kScale, top, extents[i].cx / kScale, kLine / kScale);
        ExpectDrawnAsPrinted(preview, pdf, line, 100);
        const QRect latin(line.right() + 1, top, 600 / kScale, kLine / kScale);
        EXPECT_NEAR(InkIn(preview, latin).pixels, InkIn(pdf, latin).pixels, InkIn(pdf, latin).pixels / 10);
    }
#endif
}

}  // namespace
