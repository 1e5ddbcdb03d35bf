/*
 * Supplies the program's bitmaps by resource id from three kinds of source: a packed DIB for the
 * hue wheel, PNG bytes for the CIE diagrams, and line icons, held here as shape tables, for the
 * others. LoadResBitmap tests for the first two kinds and then looks in kBitmaps, whose rows join
 * an id to an icon list, a pixel size and a drawing grid. ResBitmapImageSize reads the same rows,
 * so the size it reports matches the strip that is drawn. Images are decoded or drawn anew on each
 * call.
 */
#include "ResourceBitmaps.h"

#include <QByteArray>

#include "CieDiagramImages.h"
#include "LineIcon.h"
#include "Tm30WheelDib.h"
#include "resources/ResourceIds.h"

namespace {

// Colours are 0xRRGGBB without an alpha byte and are drawn opaque. None can be mistaken for
// kNoFill, which is negative.
constexpr int kInk = 0x2B3A4A;
constexpr int kBlue = 0x1E78C8;
constexpr int kLightBlue = 0xDCEBFA;
constexpr int kGreen = 0x2E9E4F;
constexpr int kLightGreen = 0xD7ECD9;
constexpr int kRed = 0xD23C3C;
constexpr int kLightRed = 0xF6DADA;
constexpr int kAmber = 0xF2C45A;
constexpr int kLightAmber = 0xF8E3A8;
constexpr int kWhite = 0xFFFFFF;
constexpr int kGrey = 0xC9D0D8;

// Toolbar images, 32 units, in the order of toolbar 128's buttons.
constexpr IconShape kOpen[] = {
    {kInk, kLightAmber, 1.5, "M4 8 L12 8 L14 11 L26 11 L26 25 L4 25 Z"},
    {kInk, kAmber, 1.5, "M4 25 L8 15 L30 15 L26 25 Z"},
};
// Shapes are painted in the order listed, later ones on top: the blue body has to come first, or
// it would hide the two white panels and the text lines.
constexpr IconShape kSaveAs[] = {
    {kInk, 0x4F8FD6, 1.5, "M5 5 L24 5 L27 8 L27 27 L5 27 Z"},
    {kInk, kWhite, 1.2, "R9 5 13 8"},
    {kInk, kWhite, 1.2, "R10 18 12 9"},
    {kInk, kNoFill, 1.2, "M13 21 L19 21 M13 24 L19 24"},
};
// The body's path is left open at the top, so it is filled but gets no line there. The ellipse
// that follows spans the same x range, 5 to 21, and closes the cylinder as its lid.
constexpr IconShape kOpenDatabase[] = {
    {kInk, kLightBlue, 1.5, "M5 8 L5 24 C5 28 21 28 21 24 L21 8"},
    {kInk, kWhite, 1.5, "E13 8 8 3"},
    {kInk, kNoFill, 1.2, "M5 16 C5 20 21 20 21 16"},
    {kGreen, kNoFill, 2.5, "M19 23 L28 14 M23 14 L28 14 L28 19"},
};
constexpr IconShape kSaveDatabase[] = {
    {kInk, kLightBlue, 1.5, "M5 10 L5 25 C5 29 21 29 21 25 L21 10"},
    {kInk, kWhite, 1.5, "E13 10 8 3"},
    {kInk, kNoFill, 1.2, "M5 17 C5 21 21 21 21 17"},
    {kBlue, kNoFill, 2.5, "M26 3 L26 15 M22 11 L26 15 L30 11"},
};
constexpr IconShape kExport[] = {
    {kInk, kWhite, 1.5, "R4 4 18 23"},
    {kGreen, kNoFill, 1.2, "M4 10 L22 10 M4 16 L22 16 M4 22 L22 22 M10 4 L10 27"},
    {kGreen, kNoFill, 2.5, "M17 22 L29 22 M25 18 L29 22 L25 26"},
};
constexpr IconShape kDelete[] = {
    {kRed, kNoFill, 1.8, "M6 8 L26 8 M13 8 L13 5 L19 5 L19 8"},
    {kRed, kLightRed, 1.8, "M9 8 L10 27 L22 27 L23 8"},
    {kRed, kNoFill, 1.4, "M13 12 L13 23 M16 12 L16 23 M19 12 L19 23"},
};
constexpr IconShape kSingleTest[] = {
    {kInk, kGreen, 1.5, "M9 6 L25 16 L9 26 Z"},
};
constexpr IconShape kContinuousTest[] = {
    {kInk, kGreen, 1.5, "M4 7 L15 16 L4 25 Z M16 7 L27 16 L16 25 Z"},
};
constexpr IconShape kStopTest[] = {
    {kInk, kRed, 1.5, "R7 7 18 18"},
};
// One path may hold several figures: both rings are in the first text and share its pen.
constexpr IconShape kCalibration[] = {
    {kBlue, kNoFill, 1.8, "E16 16 10 10 E16 16 5 5"},
    {kInk, kNoFill, 1.5, "M16 2 L16 10 M16 22 L16 30 M2 16 L10 16 M22 16 L30 16"},
    {kNoFill, kRed, 1, "E16 16 1.8 1.8"},
};
constexpr IconShape kLuxCalibration[] = {
    {kInk, 0xFFE08A, 1.5, "E16 13 7.5 7.5"},
    {kInk, kGrey, 1.5, "R12.5 21 7 6"},
    {kAmber, kNoFill, 1.8, "M16 1 L16 3 M5.5 3.5 L7 5 M26.5 3.5 L25 5 M2 13 L4 13 M28 13 L30 13"},
};
// The gear reaches from 3 to 29 on the 32-unit grid. Its hub is a white disc painted over it, not
// a hole, so it stays white on a coloured toolbar.
constexpr IconShape kSystemSetting[] = {
    {kInk, kGrey, 1.5, "G16 16 13 10 10"},
    {kInk, kWhite, 1.5, "E16 16 4.5 4.5"},
};
constexpr IconShape kProductMark[] = {
    {kGreen, kLightGreen, 1.6, "M3 16 L11 8 L28 8 L28 24 L11 24 Z"},
    {kGreen, kWhite, 1.4, "E11 16 2 2"},
    {kInk, kNoFill, 1.4, "M16 13 L25 13 M16 19 L23 19"},
};
constexpr IconShape kPrint[] = {
    {kInk, kWhite, 1.5, "R9 3 14 9"},         {kInk, kGrey, 1.5, "R3 12 26 11"},
    {kInk, kWhite, 1.5, "R9 19 14 9"},        {kInk, kNoFill, 1.2, "M12 23 L20 23 M12 25.5 L18 25.5"},
    {kNoFill, kGreen, 1, "E25 15.5 1.3 1.3"},
};
constexpr IconShape kPrintPreview[] = {
    {kInk, kWhite, 1.5, "M4 3 L17 3 L21 7 L21 28 L4 28 Z"},
    {kBlue, kLightBlue, 2, "E17 17 6 6"},
    {kBlue, kNoFill, 3.2, "M21.5 21.5 L28.5 28.5"},
};
constexpr IconShape kAbout[] = {
    {kInk, kBlue, 1.2, "E16 16 12.5 12.5"},
    {kNoFill, kWhite, 1, "E16 9.5 2 2 R14.3 13.5 3.4 10.5"},
};

// An icon's position here is its image index in the strip, so a new icon put in the middle shifts
// the images of the buttons after it. The 16 icons make a strip of 512 x 32 pixels.
constexpr IconDef kToolBarIcons[] = {
    {kOpen},        {kSaveAs},         {kOpenDatabase}, {kSaveDatabase}, {kExport},         {kDelete},
    {kSingleTest},  {kContinuousTest}, {kStopTest},     {kCalibration},  {kLuxCalibration}, {kSystemSetting},
    {kProductMark}, {kPrint},          {kPrintPreview}, {kAbout},
};

// Tab images of the result panes, 16 units.
constexpr IconShape kTabDocument[] = {{kInk, kWhite, 1.1, "M3 1.5 L10 1.5 L13 4.5 L13 14.5 L3 14.5 Z"}};
constexpr IconShape kTabFolder[] = {{kInk, kLightAmber, 1.1, "M1.5 3.5 L6 3.5 L7.5 5 L14.5 5 L14.5 13.5 L1.5 13.5 Z"}};
constexpr IconShape kTabLineChart[] = {{kInk, kNoFill, 1.1, "M1.5 1.5 L1.5 14.5 L14.5 14.5"},
                                       {kBlue, kNoFill, 1.4, "M3 12 L6 7 L9 10 L14 3"}};
constexpr IconShape kTabGauge[] = {{kInk, kNoFill, 1.2, "M2 12 C2 3 14 3 14 12"},
                                   {kRed, kNoFill, 1.4, "M8 12 L11.5 6"}};
constexpr IconShape kTabFlicker[] = {{kBlue, kNoFill, 1.4, "M1 11 L4 11 L4 5 L8 5 L8 11 L12 11 L12 5 L15 5"}};
constexpr IconShape kTabBulb[] = {{kInk, 0xFFE08A, 1.1, "E8 6.5 4.5 4.5"}, {kInk, kGrey, 1.1, "R6 11 4 3.5"}};
constexpr IconShape kTabWave[] = {{kGreen, kNoFill, 1.5, "M1 8 C4 1 6 1 8 8 C10 15 12 15 15 8"}};
constexpr IconShape kTabDataList[] = {{kInk, kWhite, 1.1, "R1.5 2.5 13 11"},
                                      {kBlue, kNoFill, 1, "M1.5 6 L14.5 6 M1.5 9.5 L14.5 9.5 M6 2.5 L6 13.5"}};
constexpr IconShape kTabParameter[] = {{kNoFill, kBlue, 1, "R2 3 2.5 2.5 R2 7 2.5 2.5 R2 11 2.5 2.5"},
                                       {kInk, kNoFill, 1.2, "M6.5 4.2 L14 4.2 M6.5 8.2 L14 8.2 M6.5 12.2 L12 12.2"}};
constexpr IconShape kTabSpectrum[] = {
    {kInk, kNoFill, 1, "M1.5 14.5 L14.5 14.5"},
    {kBlue, kNoFill, 1.4, "M1.5 14 C4 14 4 4 6 4 C8 4 7 11 9.5 11 C11.5 11 11.5 7 14.5 13"}};
constexpr IconShape kTabSdcm[] = {{kBlue, kLightBlue, 1.3, "E8 8 6.5 4"}, {kNoFill, kRed, 1, "E8 8 1.3 1.3"}};
constexpr IconShape kTabCie[] = {{kInk, 0xE4F2DF, 1.2, "M4 14 C1 8 2 2 6 1.5 C9 1.5 11 6 14 14 Z"},
                                 {kNoFill, kRed, 1, "E8 10 1.2 1.2"}};
constexpr IconShape kTabCri[] = {{kNoFill, kRed, 1, "R2 6 2.5 8.5"},
                                 {kNoFill, kGreen, 1, "R5.5 3 2.5 11.5"},
                                 {kNoFill, kBlue, 1, "R9 5 2.5 9.5"},
                                 {kNoFill, kAmber, 1, "R12.5 2 2.5 12.5"}};
constexpr IconShape kTabChroma[] = {{kGreen, kLightGreen, 1.3, "M3 11 L6 3 L13 5 L12 13 Z"},
                                    {kNoFill, kInk, 1, "E8 8 1.2 1.2"}};

// Position is the image index here too; the 14 icons give a strip of 224 x 16 pixels.
constexpr IconDef kPaneTabIcons[] = {
    {kTabDocument}, {kTabFolder},    {kTabLineChart}, {kTabGauge}, {kTabFlicker}, {kTabBulb}, {kTabWave},
    {kTabDataList}, {kTabParameter}, {kTabSpectrum},  {kTabSdcm},  {kTabCie},     {kTabCri},  {kTabChroma},
};

// Tab-strip buttons: close, menu, scroll left, scroll right, pin, maximise, restore (16 units).
constexpr IconShape kStripClose[] = {{kInk, kNoFill, 1.6, "M4.5 4.5 L11.5 11.5 M11.5 4.5 L4.5 11.5"}};
constexpr IconShape kStripMenu[] = {{kNoFill, kInk, 1, "M4 6 L12 6 L8 11 Z"}};
constexpr IconShape kStripLeft[] = {{kNoFill, kInk, 1, "M10.5 4 L10.5 12 L5.5 8 Z"}};
constexpr IconShape kStripRight[] = {{kNoFill, kInk, 1, "M5.5 4 L5.5 12 L10.5 8 Z"}};
constexpr IconShape kStripPin[] = {{kInk, kNoFill, 1.3, "R5.5 3 5 6 M3.5 9 L12.5 9 M8 9 L8 14"}};
constexpr IconShape kStripMaximise[] = {{kInk, kNoFill, 1.3, "R3.5 3.5 9 9 M3.5 5.5 L12.5 5.5"}};
constexpr IconShape kStripRestore[] = {{kInk, kNoFill, 1.2, "R3 6 7 7 M6 6 L6 3 L13 3 L13 10 L10 10"}};

// Used by two rows of kBitmaps, so a change in order or number affects both strips.
constexpr IconDef kStripIcons[] = {
    {kStripClose}, {kStripMenu}, {kStripLeft}, {kStripRight}, {kStripPin}, {kStripMaximise}, {kStripRestore},
};

// The logo: a spectrum curve over a lens, 32 units drawn at 64 pixels.
constexpr IconShape kLogoShapes[] = {
    {kInk, 0xF4F8FC, 1.2, "E16 16 14.5 14.5"},
    {kNoFill, 0x6A3FC8, 1, "R6 20 3 4"},
    {kNoFill, kBlue, 1, "R9 14 3 10"},
    {kNoFill, kGreen, 1, "R12 8 3 16"},
    {kNoFill, 0xE8D020, 1, "R15 11 3 13"},
    {kNoFill, 0xF08C1E, 1, "R18 15 3 9"},
    {kNoFill, kRed, 1, "R21 18 3 6"},
    {kInk, kNoFill, 1.4, "M4.5 24 L27.5 24"},
    {kInk, kNoFill, 1.2, "M5 23 C9 23 10 7 13.5 7 C17 7 17 14 21 16 C24 18 25 22 27 23"},
};
// A list of one icon, so the logo goes through the same drawing code as the strips and comes out
// as a single 64 x 64 image.
constexpr IconDef kLogo[] = {{kLogoShapes}};

// The size is the edge of one image in pixels, not the strip's width, and units is the grid the
// icon paths were written on. The span only refers to the icons, which must therefore outlive the
// row; the tables here are static.
struct BitmapDef {
    UINT id;
    std::span<const IconDef> icons;
    int size;
    double units;
};

// The ratio of size to units sets the scale: the strip buttons are drawn at 1 for 16 pixels and at
// 14 / 16 = 0.875 for the tab strip, while the logo is doubled.
constexpr BitmapDef kBitmaps[] = {
    {IDR_MAINFRAME, kToolBarIcons, 32, 32},
    {IDB_PANE_TABS, kPaneTabIcons, 16, 16},
    {IDB_PANE_TABS2, kStripIcons, 16, 16},
    {IDB_TAB_STRIP, kStripIcons, 14, 16},
    {IDB_LOGO, kLogo, 64, 32},
};

// Gives null for an id without a row, which includes the wheel and the CIE diagrams; both callers
// test for it.
const BitmapDef* Find(UINT id)
{
    for (const BitmapDef& b : kBitmaps)
        if (b.id == id)
            return &b;
    return nullptr;
}

// A packed DIB as a Windows resource holds it (header, colour table, bits), read
// by prefixing the 14-byte file header that the image reader expects.
QImage ImageFromPackedDib(const unsigned char* dib, unsigned size)
{
    // Reading byte by byte makes the result independent of the host's byte order and of the data's
    // alignment. The casts come before the shifts because a top byte of 0x80 or more would not fit
    // a signed int when shifted by 24.
    const auto le32 = [dib](int at) {
        return unsigned(dib[at]) | unsigned(dib[at + 1]) << 8 | unsigned(dib[at + 2]) << 16 |
               unsigned(dib[at + 3]) << 24;
    };
    const unsigned headerSize = le32(0);
    // The number of colour table entries, at offset 32 of the bitmap header. A 0 is taken to mean
    // that the bits follow the header directly.
    const unsigned colours = le32(32);
    const unsigned fileSize = 14 + size;
    // Each colour takes 4 bytes. A 40-byte header with 256 colours, for example, puts the bits at
    // 14 + 40 + 1024 = 1078.
    const unsigned bitsOffset = 14 + headerSize + 4 * colours;
    QByteArray file;
    file.append("BM", 2);
    // Three values of 4 bytes, low byte first, complete the 14-byte header after the "BM" mark.
    // The zero in the middle covers the two reserved 16-bit fields.
    for (unsigned v : {fileSize, 0u, bitsOffset})
        for (int i = 0; i < 4; ++i)
            file.append(char(v >> (8 * i)));
    file.append(reinterpret_cast<const char*>(dib), int(size));
    // Naming the format spares the reader from guessing it; data it cannot decode gives a null
    // image.
    return QImage::fromData(file, "BMP");
}

}  // namespace

// A null image is the answer both for an unknown id and for data that fails to decode, so callers
// should test for it.
QImage LoadResBitmap(UINT id)
{
    if (id == IDB_TM30_WHEEL)
        return ImageFromPackedDib(kTm30WheelDib, kTm30WheelDibSize);
    // The position in this array is the index CieDiagramPng expects. The ids cannot be turned into
    // it by subtraction, since they run 159, 172, 160.
    const UINT cieIds[] = {IDB_CIE1931, IDB_CIE1960, IDB_CIE1976};
    for (int diagram = 0; diagram < 3; ++diagram)
        if (id == cieIds[diagram]) {
            const std::span<const unsigned char> png = CieDiagramPng(diagram);
            return QImage::fromData(png.data(), int(png.size()), "PNG");
        }
    const BitmapDef* b = Find(id);
    return b ? DrawIconStrip(b->icons, b->size, b->units) : QImage();
}

// Gives the edge of one image, so 16 for IDB_PANE_TABS although its strip is 224 pixels wide. The
// wheel and the CIE diagrams give 0 even though LoadResBitmap can load them, so a 0 does not mean
// that the id is unknown.
int ResBitmapImageSize(UINT id)
{
    const BitmapDef* b = Find(id);
    return b ? b->size : 0;
}
