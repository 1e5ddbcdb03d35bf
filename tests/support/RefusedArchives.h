#pragma once
// File calls under which no archive can be made, as in a folder that takes
// no new names: an archive is a file renamed or copied to a name no file has,
// and that rename is refused. Everything else goes to the system.

#include <cerrno>
#include <string>

#include "platform/ReplaceFile.h"

inline const ReplaceFileCalls& ArchivesRefused()
{
    static const ReplaceFileCalls calls = [] {
        ReplaceFileCalls refusing = SystemReplaceFileCalls();
        refusing.renameNoReplace = [](const std::string&, const std::string&) {
            errno = EACCES;
            return false;
        };
        return refusing;
    }();
    return calls;
}
