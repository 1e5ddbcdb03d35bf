/*
 * Turns chosen paths into new tests of the document. Each path is first checked against the
 * working database's files, then read either as a meter CSV or through an archive, and the
 * document's verdict is reduced to one FileRead value that both entry points judge by. Refused and
 * damaged test files are reported from here; one that will not open gives NotOpened with no
 * message from this code.
 */
#include "control/TestFileOpen.h"

#include "control/KOLMDoc.h"
#include "control/MeterCsvImport.h"
#include "control/RecordCommands.h"
#include "control/WorkingDatabaseFileRefusal.h"
#include "platform/Archive.h"
#include "platform/CFile.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "records/RecordGlobals.h"

namespace {

// NotTaken means the document added no test, which OpenTestFileDocument still answers with TRUE;
// NotOpened and Damaged make it answer FALSE.
enum class FileRead { Taken, NotTaken, NotOpened, Damaged };

CString Text(const char16_t* english, const char16_t* chinese) { return g_english ? english : chinese; }

void Warn(const CString& text, const CString& path)
{
    KMessageBox(text + path, Text(u"Warning", u"警告"), MB_OK | MB_ICONWARNING);
}

FileRead Taken(const CKOLMDoc& doc, CKOLMDoc::TakeResult result, const CString& path)
{
    // Only these two results are explained to the operator here; other results short of Taken
    // become NotTaken without a message.
    if (result == CKOLMDoc::TakeResult::NotArchived || result == CKOLMDoc::TakeResult::InUse)
        KMessageBox(OtherKindNotTakenText(doc.ArchiveRefusal(), path), Text(u"Warning", u"警告"),
                    MB_OK | MB_ICONWARNING);
    return result == CKOLMDoc::TakeResult::Taken ? FileRead::Taken : FileRead::NotTaken;
}

FileRead ReadTestFile(CKOLMDoc& doc, const CString& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return FileRead::NotOpened;
    try {
        // Declared after the file and inside the try, so the archive is destroyed while its file
        // is still open, and before a handler runs.
        CArchive ar(&file, CArchive::load);
        return Taken(doc, doc.LoadTestFile(ar), path);
    } catch (const CArchiveException&) {
    } catch (const CFileException&) {
    }
    Warn(Text(u"This test file cannot be read:\n", u"无法读取该测试文件：\n"), path);
    return FileRead::Damaged;
}

}  // namespace

bool IsMeterCsvPath(const CString& path) { return path.GetLength() >= 3 && path.Right(3).CompareNoCase(u"csv") == 0; }

int OpenChosenFiles(CKOLMDoc& doc, const std::vector<CString>& paths, const std::function<void(const CString&)>& taken)
{
    int added = 0;
    for (const CString& path : paths) {
        if (RefuseWorkingDatabaseFile(path))
            continue;
        // Stays NotTaken when the CSV import is not accepted, so that path is neither counted nor
        // passed to `taken`.
        FileRead read = FileRead::NotTaken;
        if (IsMeterCsvPath(path)) {
            CSpectDataInfo imported;
            if (ImportMeterCsv(path, doc.CurrentRecord(), imported) == MeterCsvStatus::Accepted)
                read = Taken(doc, doc.TakeLoadedRecord(imported), path);
        } else {
            g_loadingFile = 1;
            read = ReadTestFile(doc, path);
        }
        if (read != FileRead::Taken)
            continue;
        ++added;
        if (taken)
            taken(path);
    }
    return added;
}

BOOL OpenTestFileDocument(CKOLMDoc& doc, const CString& path)
{
    if (RefuseWorkingDatabaseFile(path))
        return FALSE;
    const FileRead read = ReadTestFile(doc, path);
    return read == FileRead::Taken || read == FileRead::NotTaken ? TRUE : FALSE;
}
