#include "store/FileIdentity.h"

#include <sys/stat.h>

#include "platform/CodePage.h"

std::pair<unsigned long, unsigned long> FileIdentity(const CString& path)
{
    struct stat info {};
    if (stat(CStringToUtf8(path).c_str(), &info) != 0)
        return {};
    return {static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino)};
}

bool FileExists(const CString& path) { return FileIdentity(path) != std::pair<unsigned long, unsigned long>{}; }
