#include "PrintWhole.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "control/RefusalCauseTexts.h"
#include "platform/DiskRoom.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/Log.h"
#include "platform/ModulePath.h"
#include "platform/PendingFile.h"
#include "platform/gui/QtText.h"

namespace {

// A PDF written to its end closes with this mark; the PDF writer reports no
// error of its own when the disk is full.
bool EndsLikeAPdf(int fd)
{
    char tail[32] = {};
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const off_t from = size > off_t(sizeof tail) ? size - off_t(sizeof tail) : 0;
    const ssize_t n = size > 0 ? ::pread(fd, tail, std::size_t(size - from), from) : 0;
    return n > 0 && ::memmem(tail, std::size_t(n), "%%EOF", 5) != nullptr;
}

std::unique_ptr<QPrinter> PdfPrinterLike(const QPrinter& settings, const QString& file)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(settings.resolution());
    printer->setPageLayout(settings.pageLayout());
    printer->setColorMode(settings.colorMode());
    printer->setDocName(settings.docName());
    printer->setCreator(settings.creator());
    printer->setPdfVersion(settings.pdfVersion());
    return printer;
}

// Why a step on the file failed with `error`. A full disk is the file's
// folder's, unless that one has room and only the program folder's has none:
// the temporary file is recorded there before anything is written into it.
bool Full(const std::string& folder)
{
    const DiskRoom room = RoomOnDisk(folder);
    return room == DiskRoom::NoBlock || room == DiskRoom::NoInode;
}

void Refused(PrintResult& result, int error, const std::string& folder)
{
    const std::string programFolder = GetProgramFolder().ToUtf8();
    const bool programFolderFull = error == ENOSPC && !Full(folder) && Full(programFolder);
    result.why = RefusalOf(error, programFolderFull ? programFolder : folder);
    result.programFolderFull = programFolderFull;
}

}  // namespace

PrintResult PrintWhole(QPrinter& printer, const QString& file, const PrintOnto& print, const ReplaceFileCalls& calls)
{
    PrintResult result;
    result.file = file;
    if (file.isEmpty()) {
        result.printed = print(printer);
        return result;
    }
    const std::string place = QFile::encodeName(file).toStdString();
    const std::string final = FinalLinkTarget(place);
    const std::string folder = FolderOfPath(final.empty() ? place : final);
    PendingFile pending(CString::FromUtf8(place), 0666, calls);
    if (!pending.IsOpen()) {
        Refused(result, errno, folder);
    } else if (!print(*PdfPrinterLike(printer, QFile::decodeName(pending.TempPath().c_str()))) ||
               !EndsLikeAPdf(pending.Fd())) {
        // The PDF writer does not say why it stopped; a disk it left without
        // room does. The temporary file still holds what it wrote.
        result.why = RefusalOfDisk(RoomOnDisk(folder));
    } else if (!pending.Replace()) {
        Refused(result, errno, folder);
    } else {
        result.printed = true;
        return result;
    }
    const bool unsaid = result.why == RefusalCause::Failed && result.why.error == 0;
    WriteLog(3, u"the report was not printed to %s%s", CString::FromUtf8(place),
             unsaid ? CString(u" (the PDF was not written to its end)") : RefusalLogText(result.why));
    return result;
}

CString NotPrintedText(const PrintResult& result)
{
    if (result.file.isEmpty())
        return g_english ? u"The report could not be printed!" : u"无法打印报告！";
    const CString file = FromQString(result.file);
    if (result.why == RefusalCause::Failed)
        return FormatText(
            g_english ? u"The report could not be printed to \"%s\" (the log file \"log.log\" tells "
                        u"more).\nChoose another file or folder, then print again."
                      : u"无法将报告打印到“%s”（详情见日志文件“log.log”）。\n请选择其它文件或文件夹，然后再次打印。",
            file);
    const CString told = FormatText(
        g_english ? u"The report was not printed: \"%s\" was not written." : u"报告未打印，文件“%s”未写入。", file);
    // Another folder helps unless the program folder's disk is the full one.
    static constexpr const char16_t* kOrAnotherFolder[2] = {u"\n%s, or choose another folder, then print again.",
                                                            u"\n请%s，或选择其它文件夹，然后再次打印。"};
    static constexpr const char16_t* kThenAgain[2] = {u"\n%s, then print again.", u"\n请%s，然后再次打印。"};
    if (result.programFolderFull)
        return TellRefusal(result.why, told, kThenAgain);
    return TellRefusalIn(FromQString(QFileInfo(result.file).absolutePath()), result.why, told, kOrAnotherFolder);
}
