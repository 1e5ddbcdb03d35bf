// The view's print commands: thin handlers over ReportPrinter.
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "CKOLMView.h"
#include "control/KOLMDoc.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/CommandManager.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"

void CKOLMView::WirePrintCommands(CommandManager& commands)
{
    commands.SetHandler(ID_FILE_PRINT, [this] { OnFilePrint(); });
    commands.SetHandler(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    commands.SetHandler(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    commands.SetHandler(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
}

QPrinter& CKOLMView::Printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setResolution(600);
    }
    return *m_printer;
}

const CDibImage* CKOLMView::PrintImages()
{
    if (!m_printImagesRead) {
        const UINT ids[] = {IDB_CIE1931, IDB_CIE1960, IDB_CIE1976, IDB_LOGO};
        for (int i = 0; i < 4; ++i)
            m_printImages[i].LoadBitmapResource(ids[i]);
        m_printImagesRead = true;
    }
    return m_printImages;
}

std::unique_ptr<ReportPrinter> CKOLMView::OnPreparePrinting()
{
    m_printRecordId = 0;
    ReportSource source = m_pDocument->Read([](const KOLMDocData& d) {
        ReportSource s;
        s.current = d.m_curSpectData;
        s.reference = d.m_refSpectData;
        s.checkList = d.m_checkList;
        s.settings = d.m_sysSetting;
        s.sdcmStandards = d.m_sdcmInfo.m_ellipses;
        return s;
    });
    source.cieDiagram = m_dlgCIE.m_curDiagram;
    source.sdcmChoice = m_dlgSDCM.m_nStandard;
    CKOLMDoc* document = m_pDocument;
    return std::make_unique<ReportPrinter>(
        std::move(source), [document](int id, CSpectDataInfo& record) { return document->LoadTestRecords(id, record); },
        [this](CDC* dc, const CRect& r, CSpectDataInfo& record, const CSpectDataInfo& reference) {
            m_dlgSpectrogram.DrawSpectrum(dc, r, 1, &record, &reference, nullptr);
        },
        PrintImages());
}

void CKOLMView::OnFilePrint()
{
    const std::unique_ptr<ReportPrinter> report = OnPreparePrinting();
    QPrinter& printer = Printer();
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, report->PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    report->PrintPages(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    m_printRecordId = report->PrintRecordId();
}

void CKOLMView::OnFilePrintDirect()
{
    const std::unique_ptr<ReportPrinter> report = OnPreparePrinting();
    // Every page: the range the last print dialog chose is not asked again.
    if (!report->PrintPages(Printer(), 0, 0)) {
        KMessageBox(g_english ? u"The report could not be printed!" : u"无法打印报告！", g_english ? u"Error" : u"错误",
                    MB_ICONERROR);
        return;
    }
    m_printRecordId = report->PrintRecordId();
}

void CKOLMView::OnFilePrintPreview()
{
    const std::unique_ptr<ReportPrinter> report = OnPreparePrinting();
    QPrintPreviewDialog preview(&Printer(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &report](QPrinter* printer) {
        report->PrintPages(*printer, 0, 0);
        m_printRecordId = report->PrintRecordId();
    });
    preview.exec();
}

void CKOLMView::OnFilePrintSetup()
{
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

bool CKOLMView::PrintReportToFile(const QString& pdfPath)
{
    const std::unique_ptr<ReportPrinter> report = OnPreparePrinting();
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setPageLayout(Printer().pageLayout());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    const bool printed = report->PrintPages(printer, 0, 0);
    m_printRecordId = report->PrintRecordId();
    return printed;
}
