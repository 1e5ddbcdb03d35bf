#include "panes/CDlgCIE.h"

#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QTemporaryDir>

#include "PaneTestSupport.h"
#include "panes/CieDiagramGeometry.h"
#include "panes/CiePlanckianLocus.h"
#include "panes/DrawCieDiagram.h"
#include "resources/ResourceIds.h"

namespace {

TEST(CiePlanckianLocusTest, ReproducesTheGivenRows)
{
    struct Row {
        int entry;
        double x, y, u, v, v1976;
    };
    const Row rows[] = {
        {0, 0.6526914, 0.3445204, 0.447903199, 0.354635673, 0.5319535},
        {37, 0.4479944, 0.4075784, 0.256181545, 0.349605034, 0.5244076},
        {110, 0.3135486, 0.3236916, 0.200440083, 0.310386282, 0.4655794},
        {140, 0.2952132, 0.3048416, 0.194613803, 0.301441712, 0.4521626},
        {141, 0.2933648, 0.3028266, 0.194050350, 0.300463460, 0.4506952},
        // 58000 K from Planck's law (the published table lists about 100,000 K here).
        {390, 0.2447653, 0.2412827, 0.1811111, 0.2678012, 0.4017018},
    };
    for (const Row& r : rows) {
        const auto i = std::size_t(r.entry);
        EXPECT_NEAR(g_planck1931X[i], r.x, 1e-4) << r.entry;
        EXPECT_NEAR(g_planck1931Y[i], r.y, 1e-4) << r.entry;
        EXPECT_NEAR(g_planck1960U[i], r.u, 1e-4) << r.entry;
        EXPECT_NEAR(g_planck1960V[i], r.v, 1e-4) << r.entry;
        EXPECT_NEAR(g_planck1976U[i], r.u, 1e-4) << r.entry;
        EXPECT_NEAR(g_planck1976V[i], r.v1976, 1e-4) << r.entry;
    }
}

TEST(CiePlotRectTest, KeepsThirtyNineBitmapPixelsFree)
{
    const CRect plot = CiePlotRect(CRect(0, 0, 664, 736), g_cieBitmapSize[kCie1931]);
    EXPECT_EQ(plot.left, 39);
    EXPECT_EQ(plot.right, 624);
    EXPECT_EQ(plot.top, 38);
    EXPECT_EQ(plot.bottom, 696);
}

// A white canvas of the diagram's bitmap size with the diagram drawn for the record.
QImage DrawOnWhite(int diagram, const CSpectDataInfo& record)
{
    const CieBitmapSize size = g_cieBitmapSize[diagram];
    QImage image(size.width, size.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    DrawCieDiagram(diagram, CRect(0, 0, size.width, size.height), &dc, &record, 0, ChartColors());
    return image;
}

bool Black(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 60; }

// The screen cross inverts: on white both arms are black a few pixels from the centre.
bool CrossAt(const QImage& image, int x, int y)
{
    return Black(image, x - 6, y) && Black(image, x + 6, y) && Black(image, x, y - 6) && Black(image, x, y + 6);
}

class CieDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_F(CieDrawingTest, CrossSitsAtTheMeasuredPoint)
{
    CSpectDataInfo d;
    d.HasData = 1;
    d.x = 0.7347f;
    d.y = 0.2653f;
    EXPECT_TRUE(CrossAt(DrawOnWhite(kCie1931, d), 576, 502));
    // Beyond the x axis the cross sits on the y axis at the measured y.
    // (The arms along the black axis invert to white.)
    d.x = 0.85f;
    const QImage onAxis = DrawOnWhite(kCie1931, d);
    EXPECT_TRUE(Black(onAxis, 33, 502));
    EXPECT_TRUE(Black(onAxis, 45, 502));

    // CIE 1976 at (u, 1.5 v): plot 834 x 726 -> (39, 38) - (795, 687), sx = 108, sy = 108.17.
    CSpectDataInfo e;
    e.HasData = 1;
    e.u = 0.2f;
    e.v = 0.3f;
    const CRect plot = CiePlotRect(CRect(0, 0, 834, 726), g_cieBitmapSize[kCie1976]);
    const double sx = plot.Width() / 7.0, sy = plot.Height() / 6.0;
    const int X = int(plot.left + 0.2 * 10 * sx), Y = int(plot.bottom - 10 * sy * 0.45);
    EXPECT_TRUE(CrossAt(DrawOnWhite(kCie1976, e), X, Y));
    // v = 0.41 is beyond v 0.4: on the x axis.
    e.v = 0.41f;
    EXPECT_TRUE(Black(DrawOnWhite(kCie1976, e), X, plot.bottom - 6));
}

// Without a test the diagram has no cross (at the origin it would sit on the
// axis labels); a test measured at the origin has one there.
TEST_F(CieDrawingTest, OnlyATestHasACross)
{
    const CieBitmapSize size = g_cieBitmapSize[kCie1960];
    QImage bare(size.width, size.height, QImage::Format_RGB32);
    bare.fill(Qt::white);
    {
        CDC dc(&bare);
        DrawCieDiagram(kCie1960, CRect(0, 0, size.width, size.height), &dc, nullptr, 0, ChartColors());
    }
    EXPECT_TRUE(DrawOnWhite(kCie1960, CSpectDataInfo()) == bare);

    CSpectDataInfo origin;
    origin.HasData = 1;
    const QImage image = DrawOnWhite(kCie1960, origin);
    const CRect plot = CiePlotRect(CRect(0, 0, size.width, size.height), g_cieBitmapSize[kCie1960]);
    EXPECT_TRUE(Black(image, plot.left - 8, plot.bottom));
    EXPECT_FALSE(Black(bare, plot.left - 8, plot.bottom));
}

TEST_F(CieDrawingTest, PrintsBackgroundAndDiagramOnAPage)
{
#ifndef KOLM_PDFTOPPM
    GTEST_SKIP() << "pdftoppm is not installed";
#endif
    QTemporaryDir dir;
    const std::string pdf = dir.filePath("cie.pdf").toStdString();
    CSpectDataInfo d;
    d.x = 0.45f;
    d.y = 0.41f;
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(4, 4.5), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        CDC dc(&writer);
        CDibImage background;
        ASSERT_EQ(background.LoadBitmapResource(IDB_CIE1931), 1);
        const CRect r(100, 100, 100 + 1992, 100 + 2208);  // three times the bitmap
        background.Draw(&dc, r.left, r.top, r.Width(), r.Height());
        DrawCie1931(r, &dc, &d, 1, ChartColors());
    }
    const QImage page = RenderPdfPage(pdf, 300);
    ASSERT_FALSE(page.isNull());
    // At 300 dpi half the device pixels: the y axis, and the red corner of the locus.
    const CRect plot = CiePlotRect(CRect(100, 100, 2092, 2308), g_cieBitmapSize[kCie1931]);
    EXPECT_LT(qGray(page.pixel(plot.left / 2, 500)), 100) << "y axis";
    const QColor red = page.pixelColor(int((plot.left + 0.68 * 10 * plot.Width() / 8.0) / 2),
                                       int((plot.bottom - 0.29 * 10 * plot.Height() / 9.0) / 2));
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 120);
    EXPECT_EQ(page.pixel(3, 3), qRgb(255, 255, 255));
}

class CiePaneTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_F(CiePaneTest, TabsChooseTheDiagramThatIsShownAndPrinted)
{
    CSpectDataInfo d;
    CDlgCIE pane(&d, DocumentLock(), ChartColors());
    pane.Create(nullptr);
    pane.resize(700, 800);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.m_curDiagram, 0);
    ASSERT_EQ(pane.m_diagramTab->count(), 3);
    EXPECT_EQ(pane.m_diagramTab->tabText(2), QString("CIE 1976"));
    EXPECT_TRUE(pane.m_cie1931->isVisible());
    EXPECT_FALSE(pane.m_cie1960->isVisible());

    pane.m_diagramTab->setCurrentIndex(2);
    EXPECT_EQ(pane.m_curDiagram, 2);
    EXPECT_TRUE(pane.m_cie1976->isVisible());
    EXPECT_FALSE(pane.m_cie1931->isVisible());

    // Each picture keeps its bitmap's proportions inside the area above the tabs.
    const QRect p1931 = pane.m_cie1931->geometry();
    EXPECT_NEAR(double(p1931.width()) / p1931.height(), 664.0 / 736.0, 0.01);
    const QRect p1960 = pane.m_cie1960->geometry();
    EXPECT_EQ(p1960.left(), 5);
    EXPECT_NEAR(double(p1960.width()) / p1960.height(), 834.0 / 510.0, 0.01);
    EXPECT_LE(p1931.bottom(), pane.m_diagramTab->geometry().top());
}

}  // namespace
