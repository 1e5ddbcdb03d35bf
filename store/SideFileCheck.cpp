#include "store/SideFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ModulePath.h"
#include "store/DatabaseMark.h"
#include "store/DbConnection.h"
#include "store/PrivateRecovery.h"
#include "store/SuperJournalRecord.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t Big32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A private copy read piece by piece (no file of the program's working
// database: the copies are the program's own).
class CopiedFile {
public:
    explicit CopiedFile(const std::string& path) : m_fd(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st {};
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0)
            m_size = std::uint64_t(st.st_size);
    }
    ~CopiedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CopiedFile(const CopiedFile&) = delete;
    CopiedFile& operator=(const CopiedFile&) = delete;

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
    // Whether the bytes from `offset` on (at most `n`) are all 0.
    bool ZeroFrom(std::uint64_t offset, std::uint64_t n) const
    {
        Bytes chunk;
        const std::uint64_t end = std::min(m_size, offset + n);
        for (std::uint64_t at = offset; at < end; at += 4096) {
            if (!Read(at, std::size_t(std::min<std::uint64_t>(4096, end - at)), chunk))
                return false;
            if (std::any_of(chunk.begin(), chunk.end(), [](unsigned char b) { return b != 0; }))
                return false;
        }
        return true;
    }

private:
    int m_fd;
    std::uint64_t m_size = 0;
};

bool ValidPowerOfTwo(std::uint32_t size, std::uint32_t least)
{
    return size >= least && size <= 65536 && (size & (size - 1)) == 0;
}

SideFileCheck Verdict(SideFileVerdict verdict, std::string reason) { return {verdict, false, std::move(reason)}; }

// Whether a header page's image (from `at` of `page`) carries the file's identity.
bool CarriesIdentity(const Bytes& page, std::size_t at, const DatabaseHeader& file)
{
    const DatabaseHeader image = ReadDatabaseHeader(page.data() + at, page.size() - at);
    return image.marked && image.identity == file.identity;
}

// Belonging is shown by the identity only for a file that carries the mark.
std::optional<std::string> Unmarked(const DatabaseHeader& file, bool markRequired)
{
    if (!file.valid)
        return "beside no database";
    if (!file.marked && markRequired)
        return "beside a database without the mark";
    return std::nullopt;
}

// ---- The rollback journal ----

constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// Magic number, page count, checksum seed, database size, sector and page size.
constexpr std::size_t kJournalHeader = 28;
// A journal's page count when it was written without flushes (the pages to
// the end of the file count): the program never writes one.
constexpr std::uint32_t kUncountedJournal = 0xFFFFFFFF;

bool IsJournalMagic(const Bytes& header)
{
    return std::equal(kJournalMagic.begin(), kJournalMagic.end(), header.begin());
}

SideFileCheck JudgeJournal(const std::string& path, const DatabaseHeader& file, bool markRequired)
{
    const CopiedFile journal(path);
    // Not counted yet: SQLite writes the magic number and the count only once
    // the pages are on the disk, and only then the file.
    if (journal.Size() == 0 || journal.ZeroFrom(0, 12))
        return {};
    Bytes header;
    if (!journal.Read(0, kJournalHeader, header) || !IsJournalMagic(header))
        return Verdict(SideFileVerdict::NothingUsed, "a journal whose header is damaged");
    const std::uint32_t sectorSize = Big32(header.data() + 20);
    const std::uint32_t pageSize = Big32(header.data() + 24);
    const std::uint32_t firstCount = Big32(header.data() + 8);
    if (firstCount == 0 || firstCount == kUncountedJournal || !ValidPowerOfTwo(sectorSize, 32) ||
        !ValidPowerOfTwo(pageSize, 512))
        return Verdict(SideFileVerdict::NothingUsed, "a journal whose header is damaged");
    if (FindSuperJournalRecord(path))
        return Verdict(SideFileVerdict::NothingUsed, "a journal that names a super-journal");
    if (const std::optional<std::string> why = Unmarked(file, markRequired))
        return Verdict(SideFileVerdict::NothingUsed, "a journal " + *why);
    if (pageSize != file.pageSize)
        return Verdict(SideFileVerdict::NothingUsed, "a journal of pages of another size than the database's");

    // Part by part, each header at a sector's start after the pages before it.
    const std::uint64_t recordSize = 4 + std::uint64_t(pageSize) + 4;
    const std::uint32_t lockPage = 0x40000000u / pageSize + 1;
    int headerImages = 0;
    bool identityShown = true;
    Bytes record;
    for (std::uint64_t at = 0; at < journal.Size();) {
        if (at > 0) {
            if (journal.ZeroFrom(at, 12))
                break;
            if (!journal.Read(at, 16, header) || !IsJournalMagic(header) ||
                Big32(header.data() + 8) == kUncountedJournal || at + sectorSize > journal.Size())
                return Verdict(SideFileVerdict::NothingUsed, "a journal with a damaged part");
        }
        const std::uint64_t count = Big32(header.data() + 8);
        const std::uint32_t seed = Big32(header.data() + 12);
        const std::uint64_t pages = at + sectorSize;
        if (pages + count * recordSize > journal.Size())
            return Verdict(SideFileVerdict::NothingUsed, "a journal shorter than its pages");
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!journal.Read(pages + i * recordSize, std::size_t(recordSize), record))
                return Verdict(SideFileVerdict::NothingUsed, "a journal that cannot be read");
            const std::uint32_t page = Big32(record.data());
            // SQLite's sum: the seed and one byte in 200 of the page.
            std::uint32_t sum = seed;
            for (std::int64_t byte = std::int64_t(pageSize) - 200; byte > 0; byte -= 200)
                sum += record[4 + std::size_t(byte)];
            if (page == 0 || page == lockPage || sum != Big32(record.data() + 4 + pageSize))
                return Verdict(SideFileVerdict::NothingUsed, "a journal with a damaged page");
            if (page == 1) {
                ++headerImages;
                identityShown = identityShown && CarriesIdentity(record, 4, file);
            }
        }
        at = (pages + count * recordSize + sectorSize - 1) / sectorSize * sectorSize;
    }
    if (file.marked && (headerImages == 0 || !identityShown))
        return Verdict(SideFileVerdict::NothingUsed, "a journal of another database");
    return {SideFileVerdict::Applies, true, {}};
}

// ---- The write-ahead log ----

constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;

// What the program reads of a log before SQLite sees its copy.
struct LogFrame {
    std::uint32_t page = 0;
    bool commits = false;
    bool current = false;          // carries the log header's salts
    bool thisGeneration = false;   // carries either of them (a damaged salt leaves the other)
    bool carriesIdentity = false;  // a header page with the file's identity
};

struct LogRead {
    bool present = false;      // anything but zeros
    bool headerSound = false;  // a header SQLite takes
    std::uint32_t pageSize = 0;
    bool wholeFrame = false;  // at least one whole frame follows the header
    std::vector<LogFrame> frames;
};

// The log header's checksum: pairs of 32-bit words, in the byte order the
// magic number names, over its first 24 bytes.
bool HeaderSumRight(const Bytes& header, bool bigEndian)
{
    const auto word = [bigEndian](const unsigned char* p) {
        return bigEndian ? Big32(p)
                         : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    };
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    for (std::size_t i = 0; i < 24; i += 8) {
        s0 += word(header.data() + i) + s1;
        s1 += word(header.data() + i + 4) + s0;
    }
    return s0 == Big32(header.data() + 24) && s1 == Big32(header.data() + 28);
}

LogRead ReadLog(const std::string& path, const DatabaseHeader& file)
{
    LogRead read;
    const CopiedFile log(path);
    read.present = log.Size() > 0 && !log.ZeroFrom(0, log.Size());
    Bytes header;
    if (!read.present || !log.Read(0, kLogHeader, header)) {
        read.wholeFrame = read.present && file.valid && log.Size() >= kLogHeader + kFrameHeader + file.pageSize;
        return read;
    }
    const std::uint32_t magic = Big32(header.data());
    read.pageSize = Big32(header.data() + 8);
    read.headerSound = (magic & ~1u) == 0x377f0682 && Big32(header.data() + 4) == 3007000 &&
                       ValidPowerOfTwo(read.pageSize, 512) && HeaderSumRight(header, (magic & 1) != 0);
    const std::uint32_t pageSize = ValidPowerOfTwo(read.pageSize, 512) ? read.pageSize : file.pageSize;
    const std::uint64_t frameSize = kFrameHeader + std::uint64_t(pageSize);
    read.wholeFrame = pageSize != 0 && log.Size() >= kLogHeader + frameSize;
    if (!read.headerSound)
        return read;
    Bytes frame;
    Bytes image;
    for (std::uint64_t at = kLogHeader; at + frameSize <= log.Size(); at += frameSize) {
        if (!log.Read(at, kFrameHeader, frame))
            break;
        const bool salt1 = std::equal(frame.begin() + 8, frame.begin() + 12, header.begin() + 16);
        const bool salt2 = std::equal(frame.begin() + 12, frame.begin() + 16, header.begin() + 20);
        LogFrame f{Big32(frame.data()), Big32(frame.data() + 4) != 0, salt1 && salt2, salt1 || salt2, false};
        f.carriesIdentity =
            f.page == 1 && file.valid && log.Read(at + kFrameHeader, 100, image) && CarriesIdentity(image, 0, file);
        read.frames.push_back(f);
    }
    return read;
}

// Whether the frames SQLite applied (the first `proven`) carry the file's
// header page with its identity, in every transaction.
bool EveryTransactionCarriesTheIdentity(const std::vector<LogFrame>& frames, std::size_t proven)
{
    bool shown = false;
    for (std::size_t i = 0; i < proven && i < frames.size(); ++i) {
        if (frames[i].page == 1 && !frames[i].carriesIdentity)
            return false;
        shown = shown || frames[i].carriesIdentity;
        if (frames[i].commits) {
            if (!shown)
                return false;
            shown = false;
        }
    }
    return true;
}

// Whether what lies past the frames SQLite applied can only be the torn
// last transaction of a crash: no frame of this log follows a commit. The
// frames of this log run up to the last that carries both of its header's
// salts; among them, one that carries neither is an older log's frame not
// written over yet (each reset of the log adds one to the first salt and
// draws the second anew), while one that carries only one of them is this
// log's, damaged, and its commit counts.
bool OnlyATornTail(const std::vector<LogFrame>& frames, std::size_t proven)
{
    std::size_t end = proven;
    for (std::size_t i = proven; i < frames.size(); ++i)
        if (frames[i].current)
            end = i + 1;
    bool committed = false;
    for (std::size_t i = proven; i < end; ++i) {
        if (!frames[i].thisGeneration)
            continue;
        if (committed)
            return false;
        committed = frames[i].commits;
    }
    return true;
}

DatabaseHeader HeaderOf(const std::string& path)
{
    const CopiedFile file(path);
    Bytes first;
    return file.Size() > 0 && file.Read(0, 100, first) ? ReadDatabaseHeader(first.data(), first.size())
                                                       : DatabaseHeader{};
}

std::uint32_t IdentityOf(const std::string& path)
{
    DbConnection db;
    const std::uint32_t identity = db.Connect(CString::FromUtf8(path), CString(), false) ? DatabaseIdentity(db) : 0;
    db.Close();
    return identity;
}

}  // namespace

SideFileCheck JudgeSideFiles(PrivateRecovery& copy, bool markRequired)
{
    const DatabaseHeader file = HeaderOf(copy.Original(""));
    SideFileCheck journal = JudgeJournal(copy.Original("-journal"), file, markRequired);
    if (journal.verdict == SideFileVerdict::NothingUsed)
        return journal;
    const LogRead log = ReadLog(copy.Original("-wal"), file);
    if (!log.present)
        return journal;
    if (!file.valid)
        return Verdict(SideFileVerdict::NothingUsed, "a log beside no database");
    // SQLite ignores a log whose header it rejects, and drops it.
    if (!log.headerSound) {
        if (!log.wholeFrame)
            return journal;
        journal.verdict = SideFileVerdict::LogInPart;
        journal.reason = "a log whose header is damaged";
        return journal;
    }
    const auto foreign = [&journal](std::string why) {
        journal.verdict = SideFileVerdict::LogNotOwn;
        journal.reason = "a log " + std::move(why);
        return journal;
    };
    if (const std::optional<std::string> why = Unmarked(file, markRequired))
        return foreign(*why);
    if (log.pageSize != file.pageSize)
        return foreign("of pages of another size than the database's");
    if (!copy.Recover(journal.journalApplies, true))
        return Verdict(SideFileVerdict::NothingUsed, "a log SQLite cannot recover");
    const std::size_t proven = std::size_t(copy.ProvenFrames());
    if (file.marked &&
        (!EveryTransactionCarriesTheIdentity(log.frames, proven) || IdentityOf(copy.File()) != file.identity))
        return foreign("not shown to be the database's own");
    if (!OnlyATornTail(log.frames, proven)) {
        journal.verdict = SideFileVerdict::LogInPart;
        journal.reason = "a log damaged before a later commit";
        return journal;
    }
    // A log of which SQLite applies no frame is nothing more than the journal.
    if (proven > 0)
        journal.verdict = SideFileVerdict::Applies;
    return journal;
}

SideFileCheck CheckSideFiles(const CString& database, bool markRequired)
{
    PrivateRecovery copy(GetProfilesFolder());
    switch (copy.Copy(database)) {
    case PrivateRecovery::Copied::Nothing:
        return {};
    case PrivateRecovery::Copied::Yes:
        break;
    case PrivateRecovery::Copied::InUse:
    case PrivateRecovery::Copied::Failed:
        return Verdict(SideFileVerdict::NothingUsed, "side files that could not be copied");
    }
    SideFileCheck check = JudgeSideFiles(copy, markRequired);
    if (check.verdict == SideFileVerdict::LogInPart || check.verdict == SideFileVerdict::LogNotOwn)
        check.verdict = SideFileVerdict::NothingUsed;
    return check;
}
