#include "store/SideFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "store/DatabaseMark.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t Big32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A file read piece by piece with a descriptor of its own.
class SideFile {
public:
    explicit SideFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st {};
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0)
            m_size = std::uint64_t(st.st_size);
    }
    ~SideFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    bool Exists() const { return m_fd >= 0; }
    std::uint64_t Size() const { return m_size; }
    // `n` bytes from `offset`; false when the file has fewer.
    bool Read(std::uint64_t offset, std::size_t n, Bytes& out) const
    {
        out.resize(n);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(m_fd, out.data() + done, n - done, off_t(offset + done));
            if (got <= 0)
                return false;
            done += std::size_t(got);
        }
        return true;
    }

private:
    int m_fd;
    std::uint64_t m_size = 0;
};

bool AllZero(const SideFile& file)
{
    Bytes chunk;
    for (std::uint64_t at = 0; at < file.Size(); at += 4096) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(4096, file.Size() - at));
        if (!file.Read(at, n, chunk))
            return false;
        for (unsigned char b : chunk)
            if (b != 0)
                return false;
    }
    return true;
}

bool ValidPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

SideFileCheck Unproven(std::string reason) { return {SideFileVerdict::Unproven, std::move(reason)}; }

// Whether a header page's image carries the file's identity.
bool CarriesIdentity(const Bytes& page, std::size_t at, const DatabaseHeader& file)
{
    const DatabaseHeader image = ReadDatabaseHeader(page.data() + at, page.size() - at);
    return image.marked && image.identity == file.identity;
}

// Whether what the file's own header says lets a log of pages of
// `pageSize` with these header images be applied to it.
std::optional<std::string> Belonging(const std::optional<DatabaseHeader>& file, std::uint32_t pageSize,
                                     int headerImages, bool identityShown, bool markRequired)
{
    if (!file || !file->valid)
        return "beside no database";
    if (file->pageSize != pageSize)
        return "pages of another size than the database's";
    if (!file->marked)
        return markRequired ? std::optional<std::string>("beside a database without the mark") : std::nullopt;
    if (headerImages == 0)
        return "no header page to show whose it is";
    if (!identityShown)
        return "the header pages of another database";
    return std::nullopt;
}

// The write-ahead log's checksum: pairs of 32-bit words, in the byte order
// the log's magic number names.
struct WalSum {
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    bool operator==(const WalSum&) const = default;
};

WalSum AddToSum(WalSum sum, const unsigned char* data, std::size_t n, bool bigEndian)
{
    const auto word = [bigEndian](const unsigned char* p) {
        return bigEndian ? Big32(p)
                         : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    };
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        sum.s0 += word(data + i) + sum.s1;
        sum.s1 += word(data + i + 4) + sum.s0;
    }
    return sum;
}

constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;

struct WalFrame {
    std::uint32_t page = 0;
    std::uint32_t commit = 0;  // the database's size after a committing frame, else 0
    bool currentSalts = false;
    WalSum stored;
};

SideFileCheck CheckLog(const SideFile& log, const std::optional<DatabaseHeader>& file, bool markRequired)
{
    if (log.Size() == 0 || AllZero(log))
        return {};
    Bytes header;
    if (!log.Read(0, kWalHeader, header))
        return Unproven("a log too short for its header");
    const std::uint32_t magic = Big32(header.data());
    const std::uint32_t pageSize = Big32(header.data() + 8);
    const bool bigEndian = (magic & 1) != 0;
    if ((magic & ~1u) != 0x377f0682 || Big32(header.data() + 4) != 3007000 || !ValidPageSize(pageSize) ||
        AddToSum({}, header.data(), 24, bigEndian) != WalSum{Big32(header.data() + 24), Big32(header.data() + 28)})
        return Unproven("a log whose header is damaged");
    const std::uint32_t salt1 = Big32(header.data() + 16);
    const std::uint32_t salt2 = Big32(header.data() + 20);
    const std::size_t frameSize = kFrameHeader + pageSize;

    // The frames SQLite applies: intact ones from the start, up to the last
    // that commits. The header pages among them must be the file's.
    WalSum sum{Big32(header.data() + 24), Big32(header.data() + 28)};
    std::uint64_t committed = 0;
    std::uint64_t intact = 0;
    int headerImages = 0;
    int committedImages = 0;
    bool identityShown = true;
    bool committedIdentity = true;
    Bytes frame;
    std::vector<WalFrame> frames;
    for (std::uint64_t at = kWalHeader; at + frameSize <= log.Size(); at += frameSize) {
        if (!log.Read(at, frameSize, frame))
            break;
        WalFrame f{Big32(frame.data()),
                   Big32(frame.data() + 4),
                   Big32(frame.data() + 8) == salt1 && Big32(frame.data() + 12) == salt2,
                   {Big32(frame.data() + 16), Big32(frame.data() + 20)}};
        const bool chained = frames.size() == intact;
        if (chained && f.page != 0 && f.currentSalts) {
            WalSum next = AddToSum(sum, frame.data(), 8, bigEndian);
            next = AddToSum(next, frame.data() + kFrameHeader, pageSize, bigEndian);
            if (next == f.stored) {
                sum = next;
                ++intact;
                if (f.page == 1) {
                    ++headerImages;
                    identityShown = identityShown && file && CarriesIdentity(frame, kFrameHeader, *file);
                }
                if (f.commit != 0) {
                    committed = intact;
                    committedImages = headerImages;
                    committedIdentity = identityShown;
                }
                frames.push_back(f);
                continue;
            }
        }
        // Past the intact frames: a frame of this log that is itself intact
        // on its predecessor and commits is a transaction SQLite would drop.
        if (!chained && f.currentSalts && f.commit != 0 && frames.back().currentSalts &&
            AddToSum(AddToSum(frames.back().stored, frame.data(), 8, bigEndian), frame.data() + kFrameHeader, pageSize,
                     bigEndian) == f.stored &&
            frames[intact].currentSalts)
            return Unproven("a log damaged before a later commit");
        frames.push_back(f);
    }
    if (committed == 0)
        return {};
    if (std::optional<std::string> why = Belonging(file, pageSize, committedImages, committedIdentity, markRequired))
        return Unproven("a log with " + *why);
    return {SideFileVerdict::Applies, {}};
}

constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::size_t kJournalHeader = 28;

SideFileCheck CheckJournal(const SideFile& journal, const std::optional<DatabaseHeader>& file, bool markRequired)
{
    Bytes header;
    // SQLite plays back only a journal that starts with its magic number.
    if (journal.Size() < kJournalHeader || !journal.Read(0, kJournalHeader, header) ||
        !std::equal(kJournalMagic.begin(), kJournalMagic.end(), header.begin()))
        return {};
    std::uint64_t records = Big32(header.data() + 8);
    const std::uint32_t nonce = Big32(header.data() + 12);
    const std::uint32_t sectorSize = Big32(header.data() + 20);
    const std::uint32_t pageSize = Big32(header.data() + 24);
    if (!ValidPageSize(pageSize) || sectorSize < 32 || sectorSize > 65536 || (sectorSize & (sectorSize - 1)) != 0)
        return Unproven("a journal whose header is damaged");
    const std::uint64_t recordSize = 4 + std::uint64_t(pageSize) + 4;
    const std::uint64_t body = journal.Size() > sectorSize ? journal.Size() - sectorSize : 0;
    if (records == 0xFFFFFFFF)
        records = body / recordSize;
    // No record counted: the journal was never synced, so the file was not written.
    if (records == 0)
        return {};
    if (records * recordSize > body)
        return Unproven("a journal shorter than its pages");
    int headerImages = 0;
    bool identityShown = true;
    Bytes record;
    for (std::uint64_t i = 0; i < records; ++i) {
        if (!journal.Read(sectorSize + i * recordSize, std::size_t(recordSize), record))
            return Unproven("a journal that cannot be read");
        const std::uint32_t page = Big32(record.data());
        std::uint32_t sum = nonce;
        for (std::int64_t at = std::int64_t(pageSize) - 200; at > 0; at -= 200)
            sum += record[4 + std::size_t(at)];
        if (page == 0 || sum != Big32(record.data() + 4 + pageSize))
            return Unproven("a journal with a damaged page");
        if (page == 1) {
            ++headerImages;
            identityShown = identityShown && file && CarriesIdentity(record, 4, *file);
        }
    }
    // A second part after the first is not looked into: not shown whole.
    const std::uint64_t next = (sectorSize + records * recordSize + sectorSize - 1) / sectorSize * sectorSize;
    Bytes more;
    if (journal.Read(next, kJournalMagic.size(), more) &&
        std::equal(kJournalMagic.begin(), kJournalMagic.end(), more.begin()))
        return Unproven("a journal of more than one part");
    if (std::optional<std::string> why = Belonging(file, pageSize, headerImages, identityShown, markRequired))
        return Unproven("a journal with " + *why);
    return {SideFileVerdict::Applies, {}};
}

}  // namespace

SideFileCheck CheckSideFiles(const CString& database, bool markRequired)
{
    const std::string path = database.ToUtf8();
    const SideFile journal(path + "-journal");
    const SideFile log(path + "-wal");
    // The file itself is read only when something lies beside it.
    if (!journal.Exists() && !log.Exists())
        return {};
    std::optional<DatabaseHeader> file;
    {
        const SideFile main(path);
        Bytes first;
        if (main.Exists() && main.Size() > 0)
            file = main.Read(0, 100, first) ? ReadDatabaseHeader(first.data(), first.size()) : DatabaseHeader{};
    }
    const SideFileCheck found[] = {journal.Exists() ? CheckJournal(journal, file, markRequired) : SideFileCheck{},
                                   log.Exists() ? CheckLog(log, file, markRequired) : SideFileCheck{}};
    for (const SideFileVerdict verdict : {SideFileVerdict::Unproven, SideFileVerdict::Applies})
        for (const SideFileCheck& check : found)
            if (check.verdict == verdict)
                return check;
    return {};
}
