#pragma once
// File calls of a file system whose renames take no flags (as some network
// file systems): a rename that keeps the new name free and a swap of two
// names are refused as such a system refuses them (EINVAL); of one that
// gives no file a second name and swaps no names, but keeps a new name free
// (EPERM and EINVAL, as a FAT disk); and of one that does none of the three,
// renaming only over whatever has the new name. Everything else goes to the
// system.

#include <cerrno>
#include <string>

#include "platform/ReplaceFile.h"

inline const ReplaceFileCalls& NoRenameFlags()
{
    static const ReplaceFileCalls calls = [] {
        ReplaceFileCalls refusing = SystemReplaceFileCalls();
        refusing.renameNoReplace = [](const std::string&, const std::string&) {
            errno = EINVAL;
            return false;
        };
        refusing.exchange = refusing.renameNoReplace;
        return refusing;
    }();
    return calls;
}

inline const ReplaceFileCalls& NoSecondNamesNorSwaps()
{
    static const ReplaceFileCalls calls = [] {
        ReplaceFileCalls refusing = SystemReplaceFileCalls();
        refusing.exchange = NoRenameFlags().exchange;
        refusing.link = [](const std::string&, const std::string&) {
            errno = EPERM;
            return false;
        };
        return refusing;
    }();
    return calls;
}

inline const ReplaceFileCalls& NoRenameFlagsNorSecondNames()
{
    static const ReplaceFileCalls calls = [] {
        ReplaceFileCalls refusing = NoRenameFlags();
        refusing.link = NoSecondNamesNorSwaps().link;
        return refusing;
    }();
    return calls;
}
