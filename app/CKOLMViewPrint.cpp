// The view's print commands: thin handlers over ReportPrinter.
#include <QChildEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "CKOLMView.h"
#include "PrintWhole.h"
#include "control/KOLMDoc.h"
#include "control/WorkingDatabaseFileRefusal.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/gui/CommandManager.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/PrintDialogFileCheck.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"

namespace {

const QString kProposedPdfName = QStringLiteral("print.pdf");

// A print to a file (`target` not empty) may not write one of the working
// database's, nor one whose name is a pattern; the operator is told.
bool MayPrintTo(const QString& target)
{
    return target.isEmpty() || !(RefusesPatternName(target) ||
                                 RefuseWorkingDatabaseFile(CString::FromUtf8(QFile::encodeName(target).toStdString())));
}

// Printed to a file, the report goes where the last PDF went in this run,
// or into the program folder as the program's other files do, not into the
// home folder the dialog proposes. The proposal is made in the dialog's file
// field (Qt names it "filename"), so the printer chosen and its settings stay
// as they are; a dialog without the field keeps its own proposal.
void ProposePdfFile(QPrintDialog& dialog)
{
    QLineEdit* file = dialog.printer()->outputFileName().isEmpty()
                          ? dialog.findChild<QLineEdit*>(QStringLiteral("filename"))
                          : nullptr;
    if (file)
        file->setText(QDir(FileDialogStartFolder(FileDialogKind::Pdf)).filePath(kProposedPdfName));
}

// The preview makes its print dialog itself, on its Print: each of its
// children is watched, and the print dialog gets the proposal as it shows.
class PreviewPrintProposal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        else if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QPrintDialog*>(watched))
                ProposePdfFile(*dialog);
        return false;
    }
};

void TellNotPrinted(const PrintResult& result)
{
    if (!result.printed)
        KMessageBox(NotPrintedText(result), g_english ? u"Error" : u"错误", MB_ICONERROR);
}

}  // namespace

void CKOLMView::WirePrintCommands(CommandManager& commands)
{
    // No print dialog, the preview's own included, opens a file of the working
    // database to see whether it can write it.
    UsePrintDialogFileCheck();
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
        s.settings = d.m_sysSetting;
        s.sdcmStandards = d.m_sdcmInfo.m_ellipses;
        return s;
    });
    // A reading not stored yet prints as the document holds it, never as a test loaded for its ID 0.
    source.ticked = m_pDocument->ListedTests(true);
    source.cieDiagram = m_dlgCIE.m_curDiagram;
    source.sdcmChoice = m_dlgSDCM.m_nStandard;
    CKOLMDoc* document = m_pDocument;
    return std::make_unique<ReportPrinter>(
        std::move(source),
        [document](const ListedTest& test, CSpectDataInfo& current, CSpectDataInfo& reference) {
            return document->MakeListedTestCurrent(test, current, reference);
        },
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
    ProposePdfFile(dialog);
    if (dialog.exec() != QDialog::Accepted || !MayPrintTo(printer.outputFileName()))
        return;
    NoteChosenFile(FileDialogKind::Pdf, printer.outputFileName());
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int from = range ? printer.fromPage() : 0;
    const int to = range ? printer.toPage() : 0;
    const PrintResult result = PrintWhole(
        printer, printer.outputFileName(), [&](QPrinter& p) { return report->PrintPages(p, from, to); },
        *m_printFileCalls);
    m_printRecordId = report->PrintRecordId();
    TellNotPrinted(result);
}

void CKOLMView::OnFilePrintDirect()
{
    QPrinter& printer = Printer();
    if (!MayPrintTo(printer.outputFileName()))
        return;
    const std::unique_ptr<ReportPrinter> report = OnPreparePrinting();
    // Every page: the range the last print dialog chose is not asked again.
    const PrintResult result = PrintWhole(
        printer, printer.outputFileName(), [&](QPrinter& p) { return report->PrintPages(p, 0, 0); }, *m_printFileCalls);
    if (result.printed)
        m_printRecordId = report->PrintRecordId();
    TellNotPrinted(result);
}

void CKOLMView::OnFilePrintPreview()
{
    const std::unique_ptr<ReportPrinter> report = OnPreparePrinting();
    QPrintPreviewDialog preview(&Printer(), this);
    PreviewPrintProposal proposal;
    preview.installEventFilter(&proposal);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &report](QPrinter* printer) {
        const auto print = [&report](QPrinter& p) { return report->PrintPages(p, 0, 0); };
        // The preview's pages are pictures; its Print writes to the printer,
        // a file whole, as the Print command does.
        if (printer->paintEngine()->type() == QPaintEngine::Picture) {
            print(*printer);
        } else if (MayPrintTo(printer->outputFileName())) {
            NoteChosenFile(FileDialogKind::Pdf, printer->outputFileName());
            TellNotPrinted(PrintWhole(*printer, printer->outputFileName(), print, *m_printFileCalls));
        }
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
    if (pdfPath.isEmpty() || !MayPrintTo(pdfPath))
        return false;
    const PrintResult result = PrintWhole(
        Printer(), pdfPath, [&](QPrinter& p) { return report->PrintPages(p, 0, 0); }, *m_printFileCalls);
    m_printRecordId = report->PrintRecordId();
    return result.printed;
}
