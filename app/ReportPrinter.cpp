/*
 * Draws the measurement report on a paged device, either one page for each ticked test or the
 * current record on one or two pages. PrintPages opens the painter and walks the page range;
 * PrintPage divides the sheet into a grid of cells c wide and e high and hands each section its
 * rectangle. In the multi-page form SelectPageRecord first changes m_current and m_reference, the
 * members from which the sections take their data. Each section leaves the device context usable
 * for the next by saving and restoring it around the charts.
 */
#include "ReportPrinter.h"

#include <algorithm>
#include <iterator>

#include <QImage>
#include <QPagedPaintDevice>

#include "dialogs/LogoImage.h"
#include "dialogs/MarkDateTime.h"
#include "panes/ChartColors.h"
#include "panes/DrawCieDiagram.h"
#include "panes/DrawCriBars.h"
#include "panes/DrawFlickerWave.h"
#include "panes/DrawSdcmEllipses.h"
#include "panes/DrawTm30Graphic.h"
#include "panes/SdcmStandardChoice.h"
#include "platform/Language.h"
#include "platform/gui/QtText.h"
#include "tables/GetPrintParamList.h"

namespace {

// A text of the report in both interface languages.
struct Label {
    const char16_t* english;
    const char16_t* chinese;

    // Chosen at each call, so the constants follow a change of g_english.
    CString Text() const { return CString(g_english ? english : chinese); }
};

constexpr Label kProductMarkTitle{u"Product Mark", u"产品标识"};
constexpr Label kModel{u"Model", u"产品型号"};
constexpr Label kManufacturer{u"Manufacture", u"制造厂商"};
constexpr Label kTestBy{u"Test By", u"测试厂商"};
constexpr Label kTemperature{u"Temperature", u"环境温度"};
constexpr Label kHumidity{u"Humidity", u"环境湿度"};
constexpr Label kTester{u"Tester", u"测试员"};
constexpr Label kTestDate{u"Test Date", u"测试日期"};

constexpr Label kStatusTitle{u"Instrument Status", u"仪器状态"};
constexpr Label kType{u"Type", u"仪器型号"};
constexpr Label kSerial{u"SN", u"仪器编号"};
constexpr Label kScanRange{u"Scan Range", u"波长范围"};
constexpr Label kIntegralTime{u"Integral Time", u"积分时间"};
constexpr Label kPeakSignal{u"VPeak", u"峰值信号"};
constexpr Label kDarkSignal{u"VDark", u"暗电压"};

constexpr Label kParameter{u"Parameter", u"参数列表"};
constexpr Label kName{u"Name", u"参数名称"};
constexpr Label kValue{u"Value", u"参数值"};
constexpr Label kSpectrogram{u"Spectrogram", u"光谱图"};
constexpr Label kCri{u"CRI", u"显色指数"};

// A format, unlike the other labels: both languages must keep the one %d for the record number.
constexpr Label kUnreadable{u"Test record %d could not be read from the database.", u"无法从数据库读取测试记录 %d。"};

// The printed sheet holds four column pairs of sixteen rows.
constexpr std::size_t kGridRows = 16;
// 4 * 16 = 64 items; PrintParameterPage leaves out those beyond.
constexpr std::size_t kGridItems = 4 * kGridRows;

// Model names the instruments report without the maker's hyphen.
struct ModelRename {
    const char16_t* reported;
    const char16_t* printed;
};
constexpr ModelRename kModelRenames[] = {{u"VENK470MU", u"VENK-470MUV"}, {u"VENK470IRS", u"VENK-470IRS"}};

// The type codes whose second page shows the flicker waveform.
constexpr int kFlickerTypeCodes[] = {3,   6,   9,   16,  19,  22,  23,  26,  103, 106,
                                     109, 203, 206, 209, 223, 303, 306, 309, 503};
// The band-ratio instrument shows its uniformity waveform in a taller chart.
constexpr int kUniformityTypeCode = 31;

// Absorbance, and a transmittance instrument in sample mode, print one page.
bool OnePageRecord(const CSpectDataInfo& record)
{
    return record.TypeCode == 402 || (record.TypeCode == 25 && record.SampleModeOption == 1);
}

void Line(CDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

TEXTMETRIC Metrics(const CDC& dc)
{
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return tm;
}

}  // namespace

// The pen and fonts of one page; every font is "Verdana", modern family.
struct ReportPrinter::Fonts {
    // Heights follow the row height e, in whole numbers: e = 60 gives 90 for the title, 30 for the
    // header, 40 for footer, section and text, and 34 for the grid, which must stay below e to fit
    // between the ruled lines.
    explicit Fonts(int e)
    {
        Make(title, 3 * e / 2, 700);
        Make(header, e / 2, 400);
        Make(footer, 2 * e / 3, 550);
        Make(section, 2 * e / 3, 600);
        Make(text, 2 * e / 3, 550);
        Make(grid, int(2.0 * e / 3.5), 550);
    }
    static void Make(CFont& font, int height, int weight)
    {
        font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_MODERN, u"Verdana");
    }

    CPen pen{PS_SOLID, 2, RGB(0, 0, 0)};
    CFont title, header, footer, section, text, grid;
};

// The two working records are initialised from m_source, not from the parameter already moved
// from, so m_source must be declared before them. cieBackgrounds is kept as a pointer and may be
// null; otherwise it must point to three images, indexed by diagram 0 to 2, that outlive the
// printing.
ReportPrinter::ReportPrinter(ReportSource source, MakeCurrent makeCurrent, DrawSpectrumChart drawSpectrum,
                             const CDibImage* cieBackgrounds)
    : m_source(std::move(source)), m_current(m_source.current), m_reference(m_source.reference),
      m_makeCurrent(std::move(makeCurrent)), m_drawSpectrum(std::move(drawSpectrum)), m_cieBackgrounds(cieBackgrounds)
{
}

int ReportPrinter::PageCount() const
{
    // With nothing ticked there is still one page; SelectPageRecord then leaves the source's
    // current record in place for it.
    if (m_source.settings.m_multiPagePrint)
        return std::max(1, int(m_source.ticked.size()));
    return OnePageRecord(m_source.current) ? 1 : 2;
}

// False means that painting could not begin. A test that cannot be read does not fail the print:
// its page carries a message instead.
bool ReportPrinter::PrintPages(QPagedPaintDevice& device, int fromPage, int toPage)
{
    // An earlier multi-page print leaves its last test in these members, so each print starts
    // again from the source.
    m_current = m_source.current;
    m_reference = m_source.reference;
    m_printRecordId = 0;
    // 0 for both means every page, as a printer without a chosen range reports it.
    if (fromPage <= 0 && toPage <= 0)
        toPage = PageCount();
    // Brings the range within the report: of two pages, 0 to 1 prints page 1 and 2 to 9 prints
    // page 2. A range wholly beyond, such as 5 to 9, becomes 5 to 2; it prints nothing and counts
    // as success before the painter touches the device.
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, PageCount());

    QPainter painter;
    if (fromPage > toPage)
        return true;
    if (!painter.begin(&device))
        return false;
    CDC dc(&painter);
    const CRect drawRect(0, 0, device.width(), device.height());
    for (int page = 1; page <= toPage; ++page) {
        if (page < fromPage) {
            // The reference of a later page follows the tests printed before it.
            if (m_source.settings.m_multiPagePrint)
                SelectPageRecord(page);
            continue;
        }
        // The painter's begin has already opened the first sheet, so a range of 2 to 3 asks for a
        // new page once, before page 3.
        if (page > fromPage)
            device.newPage();
        PrintPage(dc, drawRect, page);
    }
    return true;
}

// True when the page can be drawn from m_current. Without a m_makeCurrent callback, or when it
// reports failure, a ticked test counts as unreadable.
bool ReportPrinter::SelectPageRecord(int page)
{
    if (page < 1 || std::size_t(page) > m_source.ticked.size())
        return true;
    const ListedTest& test = m_source.ticked[std::size_t(page - 1)];
    // Set before the record is read, since PrintUnreadable names the test by it when the reading
    // fails.
    m_printRecordId = test.id;
    // The reference follows as if the tests had been looked at in this order.
    return m_makeCurrent && m_makeCurrent(test, m_current, m_reference);
}

void ReportPrinter::PrintPage(CDC& dc, const CRect& drawRect, int page)
{
    // The sheet is 52 cells wide and 64 high, with margins of 2 cells at the sides and 4 above and
    // below. On 5200 by 6400 pixels c and e are both 100, and m_area runs from (200, 400) to
    // (5000, 6000), which is 48 by 56 cells.
    const int c = drawRect.Width() / 52;
    const int e = drawRect.Height() / 64;
    m_area = CRect(drawRect.left + 2 * c, drawRect.top + 4 * e, drawRect.right - 2 * c, drawRect.bottom - 4 * e);
    // Comes before the sections, which read m_current. The single-record form skips the selection
    // and counts as readable.
    const bool readable = !m_source.settings.m_multiPagePrint || SelectPageRecord(page);

    const int saved = dc.SaveDC();
    // Declared in this scope so that the pen and fonts outlive their use: RestoreDC at the end
    // selects the former objects again before these are destroyed.
    Fonts fonts(e);
    dc.SelectObject(&fonts.pen);
    if (m_source.settings.m_printHeadFoot)
        PrintHeadFoot(dc, e, fonts, page);

    const int L = m_area.left, T = m_area.top, R = m_area.right, B = m_area.bottom;
    dc.SelectObject(&fonts.title);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(L + (R - L) / 2, int(T - e / 1.1), m_source.settings.m_title);

    // Five rows above go to the product mark and three below to the instrument status. Of the 56
    // rows of the area at least 48 remain, as many as PrintParameterPage fills.
    const CRect body(L, T + 5 * e, R, B - 3 * e);
    // An unreadable test gets the message in place of all three sections, so no values of another
    // record are printed under its page.
    if (!readable) {
        PrintUnreadable(dc, body, fonts);
    } else {
        PrintProductMark(dc, CRect(L, T + e, R, T + 5 * e), c, e, fonts);
        // In the multi-page form each test has the parameter page alone; the colour page exists
        // only as page 2 of a single record.
        if (m_source.settings.m_multiPagePrint || page == 1)
            PrintParameterPage(dc, body, c, e, fonts);
        else if (page == 2)
            PrintColourPage(dc, body, c, e, fonts);
        PrintInstrumentStatus(dc, CRect(L, B - 3 * e, R, B), c, e, fonts);
    }
    dc.RestoreDC(saved);
}

void ReportPrinter::PrintHeadFoot(CDC& dc, int e, Fonts& fonts, int page)
{
    const CSysSettingInfo& s = m_source.settings;
    const int L = m_area.left, T = m_area.top, R = m_area.right, B = m_area.bottom;

    dc.SelectObject(&fonts.header);
    const int h = Metrics(dc).tmHeight;
    dc.SetTextAlign(TA_BOTTOM | TA_RIGHT);
    Line(dc, L, T - e, R, T - e);
    // With bottom alignment y is the lower edge of a line, so the four lines stack upwards from
    // here in steps of h: fax lowest, company on top.
    const int y0 = T - h / 2 - e;
    CString text;
    text.Format(u"Fax: %s", s.m_fax);
    dc.TextOut(R, y0, text);
    text.Format(u"Tel: %s", s.m_tel);
    dc.TextOut(R, y0 - h, text);
    dc.TextOut(R, y0 - 2 * h, s.m_website);
    dc.TextOut(R, y0 - 3 * h, s.m_company);

    // A missing file or one that is not an image leaves out the logo only.
    const QImage logo = LoadLogoImage(s.m_logoFile);
    // A null image also has height 0, so this test must come before the division.
    if (!logo.isNull()) {
        const float ratio = float(logo.width()) / float(logo.height());
        // As tall as the four lines of text beside it, with the image's proportions: h = 30 and an
        // image of 200 by 100 give 240 by 120.
        const int width = int(h * ratio * 4.0);
        CDibImage::DrawDibToDc(&dc, CRect(L, y0 - 4 * h, L + width, y0), logo,
                               CRect(0, 0, logo.width(), logo.height()));
    }

    dc.SelectObject(&fonts.footer);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    Line(dc, L, B, R, B);
    text.Format(u"Remark: %s", s.m_footer);
    dc.TextOut(L, B + e / 4, text);

    dc.SelectObject(&fonts.header);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    Line(dc, L, B, R, B);
    text.Format(u"- %d -", page);
    dc.TextOut(L + (R - L) / 2, B + e / 4, text);
}

void ReportPrinter::PrintProductMark(CDC& dc, const CRect& r, int c, int e, Fonts& fonts)
{
    const CMarkInfo& mark = m_current.Mark;
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectObject(&fonts.section);
    dc.TextOut(r.left, r.top, kProductMarkTitle.Text());

    dc.SelectObject(&fonts.text);
    CString text;
    text.Format(u"%s: %s", kModel.Text(), mark.m_model);
    dc.TextOut(r.left + c, r.top + e, text);
    // The test that limits a record to one page also picks the label here; the value comes from
    // the same field either way.
    text.Format(u"%s: %s", (OnePageRecord(m_current) ? kTestBy : kManufacturer).Text(), mark.m_manufacturer);
    dc.TextOut(r.left + 20 * c, r.top + e, text);
    text.Format(u"%s: %s°Ｃ", kTemperature.Text(), mark.m_temperature);
    dc.TextOut(r.left + c, r.top + 2 * e, text);
    text.Format(u"%s: %s%%", kHumidity.Text(), mark.m_humidity);
    dc.TextOut(r.left + 20 * c, r.top + 2 * e, text);
    text.Format(u"%s: %s", kTester.Text(), mark.m_operator);
    dc.TextOut(r.left + c, r.top + 3 * e, text);
    // When set, the one global text replaces the date and time of each record, on all pages of a
    // multi-page print too.
    if (g_useMarkDateTime)
        text.Format(u"%s: %s", kTestDate.Text(), g_markDateTime);
    else
        text.Format(u"%s: %s,%s", kTestDate.Text(), m_current.TestDate, m_current.TestTime);
    dc.TextOut(r.left + 20 * c, r.top + 3 * e, text);
}

void ReportPrinter::PrintInstrumentStatus(CDC& dc, const CRect& r, int c, int e, Fonts& fonts)
{
    CString model = m_current.SysType;
    // Compared without regard to case; a model not in the table is printed as reported. No printed
    // name equals a reported one, so a name is replaced at most once.
    for (const ModelRename& rename : kModelRenames)
        if (model.CompareNoCase(CString(rename.reported)) == 0)
            model = rename.printed;

    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectObject(&fonts.section);
    dc.TextOut(r.left, r.bottom - 3 * e, kStatusTitle.Text());

    dc.SelectObject(&fonts.text);
    // Counted up from the bottom edge, so the block stays on the lower line of the area when the
    // body's height changes.
    const int row1 = r.bottom - 2 * e, row2 = r.bottom - e;
    CString text;
    text.Format(u"%s: %s", kType.Text(), model);
    dc.TextOut(r.left + c, row1, text);
    text.Format(u"%s: %d", kSerial.Text(), m_current.SN);
    dc.TextOut(r.left + 16 * c, row1, text);
    text.Format(u"%s: %d-%dnm", kScanRange.Text(), m_current.WaveStart, m_current.WaveEnd);
    dc.TextOut(r.left + 31 * c, row1, text);
    text.Format(u"%s: %.3fms", kIntegralTime.Text(), m_current.IntegTime);
    dc.TextOut(r.left + c, row2, text);
    text.Format(u"%s: %.0f", kPeakSignal.Text(), m_current.VPeak);
    dc.TextOut(r.left + 16 * c, row2, text);
    text.Format(u"%s: %.0f", kDarkSignal.Text(), m_current.VDark);
    dc.TextOut(r.left + 31 * c, row2, text);
}

// Rows of e from the top: the grid takes 1 to 18, the spectrum and CIE charts 19 to 33, the CRI
// bars 34 to 48. Section titles are aligned by their lower edge and so stand in the free row above
// their block. A taller block means moving those below it and the reserve in PrintPage.
void ReportPrinter::PrintParameterPage(CDC& dc, const CRect& r, int c, int e, Fonts& fonts)
{
    const int left = r.left, top = r.top, right = r.right;
    std::vector<CString> names, values;
    GetPrintParamList(m_current, m_current.TypeCode, g_english ? 1 : 0, names, values);

    dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc.SelectObject(&fonts.section);
    dc.TextOut(left, top + e, kParameter.Text());

    dc.SelectObject(&fonts.grid);
    // Measured after the grid font is selected, since the metrics are those of the selected font.
    const TEXTMETRIC tm = Metrics(dc);
    const int a = tm.tmAveCharWidth;
    // Centres a line of text in its row: e = 60 and a text height of 34 leave 13 above it.
    const int d = (e - tm.tmHeight) / 2;
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // Lists of different lengths never read past either.
    const std::size_t items = std::min({names.size(), values.size(), kGridItems});
    for (std::size_t item = 0; item < items; ++item) {
        // Fills down a column pair before going to the next: item 17 has k = 1 and i = 1, so it
        // stands in the second pair, 3 rows below the top. The header takes the row before the
        // items, hence i + 2.
        const int k = int(item / kGridRows), i = int(item % kGridRows);
        const int x = left + a + 12 * c * k;
        const int y = top + (i + 2) * e + d;
        dc.TextOut(x, y, names[item]);
        dc.TextOut(x + 6 * c, y, values[item]);
    }
    for (int m = 1; m <= 18; ++m)
        Line(dc, left, top + m * e, right, top + m * e);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    // Eight columns of 6 * c, names at even j and values at odd j, match the four pairs of 12 * c
    // used for the items.
    for (int j = 0; j < 8; ++j) {
        dc.TextOut(left + 6 * c * j + 4 * c, top + e + d, (j % 2 == 0 ? kName : kValue).Text());
        Line(dc, left + 6 * c * j, top + e, left + 6 * c * j, top + 18 * e);
    }
    // c was rounded down, so right can lie up to 51 pixels beyond left + 48 * c; the closing line
    // uses right itself to meet the ends of the horizontal lines.
    Line(dc, right, top + e, right, top + 18 * e);

    dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc.SelectObject(&fonts.section);
    dc.TextOut(left, top + 19 * e, kSpectrogram.Text());
    // Two thirds of the width, less half of the gap of 10 pixels before the CIE chart: a width of
    // 4800 gives 3195 for the spectrum and 1595 for the CIE chart.
    const CRect spectrum(left, top + 19 * e, left + 2 * (right - left) / 3 - 5, top + 33 * e);
    if (m_drawSpectrum) {
        // Saved and restored around the callback, so whatever it selects or sets does not reach
        // the text that follows.
        const int saved = dc.SaveDC();
        m_drawSpectrum(&dc, spectrum, m_current, m_reference);
        dc.RestoreDC(saved);
    }

    dc.SetTextColor(RGB(0, 0, 0));
    const CRect cie(spectrum.right + 10, top + 19 * e, right, top + 33 * e);
    // Any other value falls back to 0, which keeps the index within the three captions and the
    // three backgrounds.
    const int diagram = m_source.cieDiagram == 1 || m_source.cieDiagram == 2 ? m_source.cieDiagram : 0;
    constexpr const char16_t* kCieCaptions[] = {u"CIE1931", u"CIE1960", u"CIE1976"};
    dc.TextOut(cie.left, cie.top, CString(kCieCaptions[diagram]));
    {
        const int saved = dc.SaveDC();
        // Drawn first, since the diagram goes on top of it; without backgrounds the diagram is
        // drawn alone.
        if (m_cieBackgrounds)
            m_cieBackgrounds[diagram].Draw(&dc, cie.left, cie.top, cie.Width(), 14 * e);
        DrawCieDiagram(diagram, cie, &dc, &m_current, 1, ChartColors());
        dc.RestoreDC(saved);
    }

    dc.SelectObject(&fonts.section);
    dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc.TextOut(left, top + 34 * e, kCri.Text());
    {
        const int saved = dc.SaveDC();
        DrawCriBars(CRect(left, top + 34 * e, right, top + 48 * e), &dc, m_current, 1);
        dc.RestoreDC(saved);
    }
    dc.SetTextColor(RGB(0, 0, 0));
}

// The two upper charts take both width and height from c, 23 * c by 20 * c each, so their
// proportions do not depend on the shape of the sheet; e serves for the gaps and for the height of
// the waveform.
void ReportPrinter::PrintColourPage(CDC& dc, const CRect& r, int c, int e, Fonts& fonts)
{
    const int left = r.left, top = r.top;
    const UINT align = dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc.SelectObject(&fonts.section);

    dc.TextOut(left + c, top + 2 * e, CString(u"SDCM"));
    const int standard = ChooseSdcmStandard(m_source.sdcmStandards, m_source.sdcmChoice, m_current.x, m_current.y);
    // A negative index means that no standard applies: the caption then stands without a chart.
    if (standard >= 0) {
        const int saved = dc.SaveDC();
        DrawSdcmEllipses(CRect(left + c, top + 2 * e, left + 24 * c, top + 2 * e + 20 * c), &dc,
                         m_source.sdcmStandards[std::size_t(standard)], m_current, 1);
        dc.RestoreDC(saved);
    }

    dc.TextOut(left + 26 * c, top + 2 * e, CString(u"TM30"));
    {
        const int saved = dc.SaveDC();
        DrawTm30Graphic(&dc, CRect(left + 26 * c, top + 2 * e, left + 49 * c, top + 2 * e + 20 * c), m_current, 1);
        dc.RestoreDC(saved);
    }

    const int type = m_current.TypeCode;
    const bool flicker =
        std::find(std::begin(kFlickerTypeCodes), std::end(kFlickerTypeCodes), type) != std::end(kFlickerTypeCodes);
    // For other instrument types the lower part of the page stays empty.
    if (flicker || type == kUniformityTypeCode) {
        // The chart starts at 4 * e + 20 * c, so it is 24 rows high for the uniformity waveform
        // and 10 for the flicker one.
        const int bottom = type == kUniformityTypeCode ? top + 28 * e + 20 * c : top + 14 * e + 20 * c;
        const CRect chart(left + c, top + 4 * e + 20 * c, left + 49 * c, bottom);
        dc.TextOut(chart.left, chart.top, CString(type == kUniformityTypeCode ? u"Uniformity s" : u"Flicker"));
        const int saved = dc.SaveDC();
        DrawFlickerWave(chart, &dc, m_current, 1);
        dc.RestoreDC(saved);
    }
    dc.SetTextAlign(align);
}

void ReportPrinter::PrintUnreadable(CDC& dc, const CRect& r, Fonts& fonts)
{
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectObject(&fonts.text);
    CString text;
    text.Format(kUnreadable.Text(), m_printRecordId);
    dc.TextOut(r.left, r.top, text);
}
