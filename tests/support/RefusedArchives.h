#pragma once
// File calls under which no archive can be made, as in a folder that takes
// no new names: an archive is a file renamed, copied or linked to a name no
// file has, and that rename or link is refused. Everything else goes to the
// system.

#include <cerrno>
#include <string>

#include "platform/ReplaceFile.h"

inline const ReplaceFileCalls& ArchivesRefused()
{
    static const ReplaceFileCalls calls = [] {
        ReplaceFileCalls refusing = SystemReplaceFileCalls();
        const auto refuse = [](const std::string&, const std::string&) {
            errno = EACCES;
            return false;
        };
        refusing.renameNoReplace = refuse;
        refusing.link = refuse;
        return refusing;
    }();
    return calls;
}
