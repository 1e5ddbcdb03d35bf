#pragma once
// The system's file calls, a call failing with an error where the test says
// so, by the file it makes, flushes or renames to: no room, a refused name, a
// refused rename, at the very step the test picks.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ReplaceFile.h"

enum class FileCall { Create, Sync, Rename, RenameNoReplace };
// The error the call on that file fails with; 0: it is made as asked.
using FileCallFailure = std::function<int(FileCall call, const std::string& path)>;

// The file an open descriptor names.
inline std::string PathOfDescriptor(int fd)
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

inline ReplaceFileCalls FailingFileCalls(const FileCallFailure& failure)
{
    const ReplaceFileCalls& system = SystemReplaceFileCalls();
    ReplaceFileCalls calls = system;
    const auto failed = [failure](FileCall call, const std::string& path) {
        const int error = failure ? failure(call, path) : 0;
        if (error != 0)
            errno = error;
        return error != 0;
    };
    calls.createFile = [&system, failed](const std::string& path, mode_t mode) {
        return failed(FileCall::Create, path) ? -1 : system.createFile(path, mode);
    };
    calls.syncFile = [&system, failed](int fd) {
        return !failed(FileCall::Sync, PathOfDescriptor(fd)) && system.syncFile(fd);
    };
    calls.rename = [&system, failed](const std::string& from, const std::string& to) {
        return !failed(FileCall::Rename, to) && system.rename(from, to);
    };
    calls.renameNoReplace = [&system, failed](const std::string& from, const std::string& to) {
        return !failed(FileCall::RenameNoReplace, to) && system.renameNoReplace(from, to);
    };
    return calls;
}
