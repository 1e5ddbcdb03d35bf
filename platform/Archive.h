#pragma once
// Byte-exact little-endian archive over a file or a memory buffer, as the MFC
// archive wrote it: integers and floats in little-endian order, strings by the
// archive-string rule (see operator<<(CString)).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "CFile.h"
#include "CString.h"
#include "WinTypes.h"

class CArchiveException : public std::runtime_error {
public:
    enum Cause {
        none = 0,
        generic = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7
    };
    explicit CArchiveException(Cause cause);
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // The file must stay open for the archive's life.
    CArchive(CFile* file, Mode mode);
    // Storing appends to the buffer; loading reads it from the start.
    CArchive(std::vector<std::uint8_t>& buffer, Mode mode);
    // Flushes what was stored; call Close() to see write errors as exceptions.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    CFile* GetFile() const { return m_file; }
    // Storing: writes the buffered bytes. Loading: moves the file back to the
    // first byte not yet read through the archive.
    void Flush();
    void Close() { Flush(); }

    // Raw blocks: Read returns the bytes read, fewer only at the end.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // LONG and BOOL are int here, so the int overloads carry them.
    CArchive& operator<<(BYTE v);
    CArchive& operator<<(WORD v);
    CArchive& operator<<(int v);
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(short v);
    CArchive& operator<<(bool) = delete;  // say which width is meant
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    // 0xFF, the marker 0xFFFE, the length (one byte below 0xFF; else 0xFF and a
    // 16-bit length below 0xFFFE; else 0xFF 0xFFFF and a 32-bit length), then the
    // UTF-16LE characters.
    CArchive& operator<<(const CString& s);

    // Typed reads throw CArchiveException(endOfFile) past the end.
    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(short& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    // Accepts the stored form above; a length without the marker is 8-bit GBK text.
    CArchive& operator>>(CString& s);

private:
    void ReadExact(void* buffer, std::size_t count);
    void WriteBytes(const void* buffer, std::size_t count);

    std::unique_ptr<CFile> m_memoryFile;
    CFile* m_file;
    Mode m_mode;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_bufferPos = 0;
};
