#include "records/StandardListFile.h"

#include "platform/ReplaceFile.h"

int WriteListText(const CString& path, const CString& text)
{
    // Through a temporary file and a rename, so a failed write keeps the old file.
    return ReplaceFile(path, text.ToAnsi()) ? 1 : 0;
}
