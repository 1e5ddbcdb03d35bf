/*
 * Gives one set of calls to two kinds of file: a POSIX descriptor in m_fd, or a caller's vector in
 * m_memory with its own position. The calls that move data or the position test m_memory first and
 * otherwise use the descriptor. Failed reads, writes and seeks on a descriptor throw, while Open
 * reports failure by its return value.
 */
#include "CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "WriteAll.h"

CFileException::CFileException(const CString& path, int error)
    : std::runtime_error("file error on " + path.ToUtf8() + ": " + std::strerror(error)), m_error(error)
{
}

CFile::CFile(std::vector<std::uint8_t>& buffer) : m_memory(&buffer) {}

CFile::~CFile() { Close(); }

BOOL CFile::Open(const CString& path, UINT flags)
{
    // Whatever was open is let go first, so a failed Open leaves the object closed.
    Close();
    int oflags = O_CLOEXEC;
    // The low two bits choose the access; the share flags lie above them and do not disturb the
    // choice.
    switch (flags & 0x3) {
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        // modeCreate alone empties an existing file; together with modeNoTruncate it keeps the
        // content.
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const int fd = ::open(path.ToUtf8().c_str(), oflags, 0666);
    if (fd < 0) {
        m_lastError = errno;
        return FALSE;
    }
    m_fd = fd;
    m_path = path;
    m_lastError = 0;
    return TRUE;
}

void CFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // The vector belongs to the caller and is only detached, with its content left in place.
    m_memory = nullptr;
    m_memoryPos = 0;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_memory) {
        // Seek may leave the position past the end, where the subtraction would wrap round; such a
        // read gives 0 bytes.
        const std::size_t n =
            m_memoryPos >= m_memory->size() ? 0 : std::min<std::size_t>(count, m_memory->size() - m_memoryPos);
        if (n > 0)
            std::memcpy(buffer, m_memory->data() + m_memoryPos, n);
        m_memoryPos += n;
        return UINT(n);
    }
    UINT done = 0;
    while (done < count) {
        // A single read may deliver less than asked, so the loop goes on until the count is met or
        // the file ends.
        const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(m_path, errno);
        }
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (m_memory) {
        // Writing past the end fills the gap with zeros: size 4, position 6 and count 2 give size
        // 8, with bytes 4 and 5 zero.
        if (m_memory->size() < m_memoryPos + count)
            m_memory->resize(m_memoryPos + count);
        std::memcpy(m_memory->data() + m_memoryPos, buffer, count);
        m_memoryPos += count;
        return;
    }
    if (!WriteAll(m_fd, buffer, count))
        throw CFileException(m_path, errno);
}

std::uint64_t CFile::Seek(std::int64_t offset, UINT from)
{
    if (m_memory) {
        const std::int64_t base = from == begin     ? 0
                                  : from == current ? std::int64_t(m_memoryPos)
                                                    : std::int64_t(m_memory->size());
        // A target before the start becomes 0 here, whereas lseek reports an error for it.
        m_memoryPos = std::size_t(std::max<std::int64_t>(0, base + offset));
        return m_memoryPos;
    }
    const off_t r = ::lseek(m_fd, offset, from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END);
    if (r < 0)
        throw CFileException(m_path, errno);
    return std::uint64_t(r);
}

std::uint64_t CFile::GetPosition() const
{
    if (m_memory)
        return m_memoryPos;
    const off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    return r < 0 ? 0 : std::uint64_t(r);
}

std::uint64_t CFile::GetLength() const
{
    if (m_memory)
        return m_memory->size();
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 ? std::uint64_t(st.st_size) : 0;
}

void CFile::Flush()
{
    // fsync gives EINVAL for descriptors that cannot be synchronised, such as pipes, and that is
    // not treated as a failure.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
        throw CFileException(m_path, errno);
}
