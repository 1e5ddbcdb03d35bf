#pragma once
// A binary file on disk, or a growable byte buffer in memory, with the open
// flags and calls of the MFC file class that the program uses.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

// Thrown when a read or write on an open file fails.
class CFileException : public std::runtime_error {
public:
    CFileException(const CString& path, int error);
    int error() const { return m_error; }

private:
    int m_error;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        shareCompat = 0x0,
        shareExclusive = 0x10,
        shareDenyWrite = 0x20,
        shareDenyRead = 0x30,
        shareDenyNone = 0x40,
        modeNoInherit = 0x80,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Memory file over the caller's buffer, positioned at its start.
    explicit CFile(std::vector<std::uint8_t>& buffer);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Share flags are accepted and ignored. Returns FALSE on failure (errno kept in LastError()).
    BOOL Open(const CString& path, UINT flags);
    void Close();
    bool IsOpen() const { return m_fd >= 0 || m_memory != nullptr; }
    int LastError() const { return m_lastError; }
    const CString& GetFilePath() const { return m_path; }

    // Returns the bytes read: fewer than asked only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    std::uint64_t Seek(std::int64_t offset, UINT from);
    std::uint64_t SeekToBegin() { return Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    std::uint64_t GetPosition() const;
    std::uint64_t GetLength() const;
    void Flush();

private:
    int m_fd = -1;
    std::vector<std::uint8_t>* m_memory = nullptr;
    std::size_t m_memoryPos = 0;
    int m_lastError = 0;
    CString m_path;
};
