/*
 * Serializes a copy of the current record into memory and hands the finished bytes to ReplaceFile,
 * so a failure while serializing returns false before the path is touched.
 */
#include "control/TestFileSave.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "control/KOLMDoc.h"
#include "platform/Archive.h"
#include "platform/CFile.h"
#include "platform/ReplaceFile.h"

bool SaveTestFile(CKOLMDoc& doc, const CString& path)
{
    std::vector<std::uint8_t> bytes;
    CSpectDataInfo record = doc.CurrentRecord();
    try {
        CArchive ar(bytes, CArchive::store);
        record.Serialize(ar);
        // Closing flushes what the archive still buffers; it stays inside the try so that a late
        // failure also returns false.
        ar.Close();
    } catch (const CArchiveException&) {
        return false;
    } catch (const CFileException&) {
        return false;
    }
    return ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
