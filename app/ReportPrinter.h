#pragma once
// The printed test report. It works on copies of the records taken when
// printing starts, so a reading that arrives while the report prints changes
// neither the pages nor what the panes show afterwards. Every page is drawn
// through a CDC with the panes' drawing routines (print flag 1).
//
// Page 1 holds the parameter sheet with the spectrum, CIE and CRI charts,
// page 2 the SDCM, TM-30 and flicker charts. In multi-page mode each page
// shows one ticked test with the page-1 body: a stored test read from the
// database, a reading not stored yet as the document held it.
#include <functional>
#include <vector>

#include "control/ListedTest.h"
#include "panes/CDibImage.h"
#include "platform/gui/CDC.h"
#include "records/SdcmEllipse.h"
#include "records/SpectDataInfo.h"
#include "records/SysSettingInfo.h"

class QPagedPaintDevice;

// What a report prints, copied from the document and the panes.
struct ReportSource {
    CSpectDataInfo current;
    CSpectDataInfo reference;
    std::vector<ListedTest> ticked;  // the ticked rows' tests, in list order
    CSysSettingInfo settings;
    std::vector<SdcmEllipse> sdcmStandards;
    int sdcmChoice = 0;  // the SDCM pane's entry: 0 "Auto", k the k-th ticked standard
    int cieDiagram = 0;  // the CIE pane's diagram: 0 CIE 1931, 1 CIE 1960, 2 CIE 1976
};

class ReportPrinter {
public:
    // Makes the ticked test current in the report's copies of the current
    // and reference record, as the document makes a test current; false
    // when it cannot be read.
    using MakeCurrent = std::function<bool(const ListedTest& test, CSpectDataInfo& current, CSpectDataInfo& reference)>;
    // The spectrum pane's chart of a record beside its reference, for a printer.
    using DrawSpectrumChart =
        std::function<void(CDC* dc, const CRect& r, CSpectDataInfo& record, const CSpectDataInfo& reference)>;

    // cieBackgrounds: the three diagram backgrounds (CIE 1931, 1960, 1976),
    // which must outlive the printer.
    ReportPrinter(ReportSource source, MakeCurrent makeCurrent, DrawSpectrumChart drawSpectrum,
                  const CDibImage* cieBackgrounds);

    // One page per ticked test in multi-page mode (at least one); otherwise
    // 1 for absorbance and for a type-25 instrument in sample mode 1, else 2.
    int PageCount() const;
    // Pages fromPage..toPage (1-based), one device page each. Every call
    // starts again from the records copied when printing started. False
    // when the device cannot be drawn on (a file that cannot be written).
    bool PrintPages(QPagedPaintDevice& device, int fromPage, int toPage);
    // Page n into the device's drawing rectangle: picks the page's test
    // first in multi-page mode.
    void PrintPage(CDC& dc, const CRect& drawRect, int page);
    // Id of the test on the last page printed in multi-page mode, else 0
    // (0 too for a reading not stored yet).
    int PrintRecordId() const { return m_printRecordId; }

private:
    struct Fonts;
    // Multi-page mode: makes the n-th ticked test the page's record; false
    // when it cannot be read.
    bool SelectPageRecord(int page);
    void PrintHeadFoot(CDC& dc, int e, Fonts& fonts, int page);
    void PrintProductMark(CDC& dc, const CRect& r, int c, int e, Fonts& fonts);
    void PrintInstrumentStatus(CDC& dc, const CRect& r, int c, int e, Fonts& fonts);
    void PrintParameterPage(CDC& dc, const CRect& r, int c, int e, Fonts& fonts);
    void PrintColourPage(CDC& dc, const CRect& r, int c, int e, Fonts& fonts);
    void PrintUnreadable(CDC& dc, const CRect& r, Fonts& fonts);

    ReportSource m_source;
    CSpectDataInfo m_current;
    CSpectDataInfo m_reference;
    MakeCurrent m_makeCurrent;
    DrawSpectrumChart m_drawSpectrum;
    const CDibImage* m_cieBackgrounds;
    int m_printRecordId = 0;
    CRect m_area;  // the printable area of the page being drawn
};
