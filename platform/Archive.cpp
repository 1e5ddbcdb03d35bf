/*
 * Moves typed values between the program and a CFile through one byte buffer. Storing gathers
 * bytes in m_buffer until Flush hands them to the file; loading fills the buffer in 64 KiB chunks
 * and m_bufferPos marks the next byte to hand out. The typed operators go through WriteBytes and
 * ReadExact, and the string operators build on those. Using an archive against its mode throws.
 */
#include "Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "CodePage.h"

// The number operators copy the value's memory as it stands, without swapping bytes, so another
// byte order would change the format.
static_assert(std::endian::native == std::endian::little, "archives are little-endian byte images");

namespace {
constexpr std::size_t kChunk = 64 * 1024;

const char* CauseText(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::endOfFile:
        return "archive: unexpected end of file";
    case CArchiveException::readOnly:
        return "archive: store on a loading archive";
    case CArchiveException::writeOnly:
        return "archive: load from a storing archive";
    case CArchiveException::badSchema:
        return "archive: bad schema";
    default:
        return "archive: error";
    }
}
}  // namespace

CArchiveException::CArchiveException(Cause cause) : std::runtime_error(CauseText(cause)), m_cause(cause) {}

CArchive::CArchive(CFile* file, Mode mode) : m_file(file), m_mode(mode) {}

// The initialisers rely on m_memoryFile being declared before m_file, because m_file takes its
// pointer from it.
CArchive::CArchive(std::vector<std::uint8_t>& buffer, Mode mode)
    : m_memoryFile(std::make_unique<CFile>(buffer)), m_file(m_memoryFile.get()), m_mode(mode)
{
    // A memory CFile starts at position 0, where storing would overwrite what the buffer already
    // holds.
    if (mode == store)
        m_file->SeekToEnd();
}

CArchive::~CArchive()
{
    // An exception leaving a destructor would end the program, so a failed write is swallowed
    // here.
    try {
        Flush();
    } catch (...) {
        // Nothing to report to from a destructor; Close() reports write errors.
    }
}

// A loading archive whose buffer is used up needs no seek, because the file already stands behind
// the last byte handed out.
void CArchive::Flush()
{
    if (m_mode == store && !m_buffer.empty()) {
        std::vector<std::uint8_t> pending;
        // The bytes leave m_buffer before the write. If Write throws, the destructor's Flush finds
        // the buffer empty and does not send them a second time.
        pending.swap(m_buffer);
        m_file->Write(pending.data(), UINT(pending.size()));
    } else if (m_mode == load && m_bufferPos < m_buffer.size()) {
        // Give back what was read ahead, so the file stands right after the
        // last byte the archive handed out.
        m_file->Seek(-std::int64_t(m_buffer.size() - m_bufferPos), CFile::current);
        // Dropping the buffer makes the next Read fetch from the file again, which may have been
        // moved in the meantime.
        m_buffer.clear();
        m_bufferPos = 0;
    }
}

void CArchive::WriteBytes(const void* buffer, std::size_t count)
{
    if (m_mode != store)
        throw CArchiveException(CArchiveException::readOnly);
    if (count == 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    m_buffer.insert(m_buffer.end(), p, p + count);
    // The buffer goes out whole once it reaches 64 KiB, so a large block leaves in a single Write
    // and is not cut up.
    if (m_buffer.size() >= kChunk)
        Flush();
}

UINT CArchive::Read(void* buffer, UINT count)
{
    if (m_mode != load)
        throw CArchiveException(CArchiveException::writeOnly);
    auto* out = static_cast<std::uint8_t*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_bufferPos == m_buffer.size()) {
            m_buffer.resize(kChunk);
            // The buffer is first stretched to give the file room, then cut to the bytes that
            // arrived. If it ends up empty the file is at its end, and the loop stops with a short
            // count.
            m_buffer.resize(m_file->Read(m_buffer.data(), UINT(kChunk)));
            m_bufferPos = 0;
            if (m_buffer.empty())
                break;
        }
        const std::size_t n = std::min<std::size_t>(count - done, m_buffer.size() - m_bufferPos);
        std::memcpy(out + done, m_buffer.data() + m_bufferPos, n);
        m_bufferPos += n;
        done += UINT(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count) { WriteBytes(buffer, count); }

void CArchive::ReadExact(void* buffer, std::size_t count)
{
    // The bytes before the end have been consumed by the time this throws, so the read cannot
    // simply be repeated.
    if (Read(buffer, UINT(count)) != count)
        throw CArchiveException(CArchiveException::endOfFile);
}

CArchive& CArchive::operator<<(BYTE v)
{
    WriteBytes(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator<<(WORD v)
{
    WriteBytes(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator<<(short v)
{
    WriteBytes(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator<<(int v)
{
    WriteBytes(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator<<(DWORD v)
{
    WriteBytes(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator<<(float v)
{
    WriteBytes(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator<<(double v)
{
    WriteBytes(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator>>(BYTE& v)
{
    ReadExact(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator>>(WORD& v)
{
    ReadExact(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator>>(short& v)
{
    ReadExact(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator>>(int& v)
{
    ReadExact(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator>>(DWORD& v)
{
    ReadExact(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator>>(float& v)
{
    ReadExact(&v, sizeof v);
    return *this;
}
CArchive& CArchive::operator>>(double& v)
{
    ReadExact(&v, sizeof v);
    return *this;
}

// The length counts UTF-16 units, not bytes. "AB" is stored as FF FE FF 02 41 00 42 00.
CArchive& CArchive::operator<<(const CString& s)
{
    const std::size_t length = s.str().size();
    *this << BYTE(0xFF) << WORD(0xFFFE);
    // A length of 300 is written as FF 2C 01 after the marker. The 16-bit form stops short of
    // 0xFFFE because that value is the marker itself.
    if (length < 0xFF) {
        *this << BYTE(length);
    } else if (length < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(length);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
    }
    std::vector<std::uint8_t> bytes(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[2 * i] = std::uint8_t(s.str()[i] & 0xFF);
        bytes[2 * i + 1] = std::uint8_t(s.str()[i] >> 8);
    }
    WriteBytes(bytes.data(), bytes.size());
    return *this;
}

// The first byte and word may hold either a length or the marker. After the marker, b and w are
// read afresh, so the code below treats both forms alike.
CArchive& CArchive::operator>>(CString& s)
{
    bool wide = false;
    DWORD length = 0;
    BYTE b = 0;
    WORD w = 0;
    *this >> b;
    if (b < 0xFF) {
        length = b;
    } else {
        *this >> w;
        if (w == 0xFFFE) {
            wide = true;
            *this >> b;
            if (b < 0xFF) {
                length = b;
            } else {
                *this >> w;
            }
        }
        // Here b is 0xFF only if a 16-bit word followed it, and w then holds that word; 0xFFFF in
        // it announces a 32-bit length.
        if (b == 0xFF) {
            if (w < 0xFFFF)
                length = w;
            else
                *this >> length;
        }
    }
    // The length comes from the file: read in chunks so that a corrupt length
    // ends in an end-of-file exception rather than a huge allocation.
    const std::size_t unit = wide ? 2 : 1;
    std::string bytes;
    for (std::size_t left = std::size_t(length) * unit; left > 0;) {
        const std::size_t n = std::min(left, kChunk);
        const std::size_t old = bytes.size();
        bytes.resize(old + n);
        ReadExact(bytes.data() + old, n);
        left -= n;
    }
    if (wide) {
        std::u16string text(length, u'\0');
        // The low byte comes first. Going through uint8_t keeps bytes from 0x80 up from being
        // sign-extended into the other half.
        for (std::size_t i = 0; i < length; ++i)
            text[i] = char16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
        s = CString(std::move(text));
    } else {
        s = CString(MultiByteToWide(bytes, CP_ACP));
    }
    return *this;
}
