#pragma once
// The database files of a folder as the operator sees them: SQLite keeps side
// files beside a database in use (the rollback journal, the write-ahead log
// and the log's index), which are no files of their own.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

inline bool IsDatabaseSideFile(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    for (const std::string side : {"-journal", "-wal", "-shm"})
        if (name.size() > side.size() && name.compare(name.size() - side.size(), side.size(), side) == 0)
            return true;
    return false;
}

// The files of the folder that are not side files, sorted by name.
inline std::vector<std::filesystem::path> DatabaseFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (!IsDatabaseSideFile(entry.path()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Header bytes 18 and 19 of a database file: 1 and 1 in the rollback
// journal's format, 2 and 2 in the write-ahead log's, which older readers
// cannot open; 0 and 0 for a file too short to hold them.
inline std::pair<int, int> FileFormatBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 20)
        return {0, 0};
    return {int(std::uint8_t(bytes[18])), int(std::uint8_t(bytes[19]))};
}
