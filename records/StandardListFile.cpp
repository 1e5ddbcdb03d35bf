#include "records/StandardListFile.h"

#include "platform/CFile.h"

int WriteListText(const CString& path, const CString& text)
{
    const std::string bytes = text.ToAnsi();
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return 0;
    try {
        file.Write(bytes.data(), UINT(bytes.size()));
    } catch (const CFileException&) {
        return 0;
    }
    return 1;
}
