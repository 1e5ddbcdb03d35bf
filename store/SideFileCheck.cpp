#include "store/SideFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/DatabaseSideFiles.h"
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

constexpr std::size_t kDatabaseHeader = 100;

// A side file's judgment: the verdict, what it found of the file's header,
// and why the side file does not apply whole.
template <typename Verdict>
struct Judgment {
    Verdict verdict{};
    // The file's header differs from the side file's image of it in one byte
    // only: damaged there.
    bool headerDamaged = false;
    std::string reason;  // empty when it applies whole, or there is nothing in it
};
using JournalJudgment = Judgment<JournalVerdict>;
using LogJudgment = Judgment<LogVerdict>;

bool ValidPowerOfTwo(std::uint32_t size, std::uint32_t least)
{
    return size >= least && size <= 65536 && (size & (size - 1)) == 0;
}

// Whether a header page's image carries the file's identity.
bool CarriesIdentity(const Bytes& image, const DatabaseHeader& file)
{
    const DatabaseHeader header = ReadDatabaseHeader(image.data(), image.size());
    return header.marked && header.identity == file.identity;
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

// The first bytes of a file (fewer when it is shorter).
Bytes FirstBytes(const std::string& path, std::size_t n)
{
    const CopiedFile file(path);
    Bytes bytes;
    if (path.empty() || !file.Read(0, std::size_t(std::min<std::uint64_t>(n, file.Size())), bytes))
        bytes.clear();
    return bytes;
}

DatabaseHeader HeaderIn(const Bytes& bytes) { return ReadDatabaseHeader(bytes.data(), bytes.size()); }

// Whether the header `file` (its first bytes) differs from the image of it
// in one byte only, of those no write of the program changes (all but the
// change counter, the page count, the free list, the schema cookie and the
// numbers of the SQLite versions that wrote it): the file's header damaged
// there. Another database's journal or log differs in its identity, a random
// number of four bytes, and most likely in more than one of them.
bool DamagedInOneByte(const Bytes& file, const Bytes& image)
{
    if (file.size() < kDatabaseHeader || image.size() < kDatabaseHeader)
        return false;
    int differing = 0;
    for (std::size_t at = 0; at < kDatabaseHeader; ++at)
        if ((at < 24 || (at >= 44 && at < 92)) && file[at] != image[at])
            ++differing;
    return differing == 1;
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

// What SQLite plays of a journal whose first part's header is sound: its
// pages up to the end, or up to the first damage.
struct JournalPages {
    const char* damage = nullptr;     // what stops SQLite, none when it plays the journal whole
    int played = 0;                   // the pages played before that
    std::vector<Bytes> headerImages;  // the header page's images among them (the header's bytes)
};

JournalPages ReadJournalPages(const CopiedFile& journal, Bytes header, std::uint32_t sectorSize, std::uint32_t pageSize)
{
    JournalPages read;
    // Part by part, each header at a sector's start after the pages before it.
    const std::uint64_t recordSize = 4 + std::uint64_t(pageSize) + 4;
    const std::uint32_t lockPage = 0x40000000u / pageSize + 1;
    Bytes record;
    for (std::uint64_t at = 0; at < journal.Size();) {
        if (at > 0) {
            if (journal.ZeroFrom(at, 12))
                break;
            if (!journal.Read(at, 16, header) || !IsJournalMagic(header) ||
                Big32(header.data() + 8) == kUncountedJournal || at + sectorSize > journal.Size()) {
                read.damage = "a journal with a damaged part";
                return read;
            }
        }
        const std::uint64_t count = Big32(header.data() + 8);
        const std::uint32_t seed = Big32(header.data() + 12);
        const std::uint64_t pages = at + sectorSize;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!journal.Read(pages + i * recordSize, std::size_t(recordSize), record)) {
                read.damage = "a journal shorter than its pages";
                return read;
            }
            const std::uint32_t page = Big32(record.data());
            // SQLite's sum: the seed and one byte in 200 of the page.
            std::uint32_t sum = seed;
            for (std::int64_t byte = std::int64_t(pageSize) - 200; byte > 0; byte -= 200)
                sum += record[4 + std::size_t(byte)];
            if (page == 0 || page == lockPage || sum != Big32(record.data() + 4 + pageSize)) {
                read.damage = "a journal with a damaged page";
                return read;
            }
            if (page == 1)
                read.headerImages.emplace_back(record.begin() + 4, record.begin() + 4 + kDatabaseHeader);
            ++read.played;
        }
        at = (pages + count * recordSize + sectorSize - 1) / sectorSize * sectorSize;
    }
    return read;
}

JournalJudgment JudgeJournal(const std::string& path, const Bytes& fileBytes, bool markRequired)
{
    JournalJudgment judged;
    const CopiedFile journal(path);
    // Not counted yet: SQLite writes the magic number and the count only once
    // the pages are on the disk, and only then the file.
    if (journal.Size() == 0 || journal.ZeroFrom(0, 12))
        return judged;
    const auto judge = [&judged](JournalVerdict verdict, std::string why) {
        judged.verdict = verdict;
        judged.reason = std::move(why);
        return judged;
    };
    const auto refused = [&judge](std::string why) { return judge(JournalVerdict::Refused, std::move(why)); };
    Bytes header;
    if (!journal.Read(0, kJournalHeader, header) || !IsJournalMagic(header))
        return refused("a journal whose header is damaged");
    const std::uint32_t sectorSize = Big32(header.data() + 20);
    const std::uint32_t pageSize = Big32(header.data() + 24);
    const std::uint32_t firstCount = Big32(header.data() + 8);
    if (firstCount == 0 || firstCount == kUncountedJournal || !ValidPowerOfTwo(sectorSize, 32) ||
        !ValidPowerOfTwo(pageSize, 512))
        return refused("a journal whose header is damaged");
    if (HasSuperJournalRecord(path))
        return refused("a journal that names a super-journal");
    const JournalPages pages = ReadJournalPages(journal, header, sectorSize, pageSize);
    DatabaseHeader file = HeaderIn(fileBytes);
    judged.headerDamaged = !pages.headerImages.empty() && DamagedInOneByte(fileBytes, pages.headerImages.front());
    // SQLite writes the header page back from the journal: for a file taken
    // in, its image stands for a header damaged in one byte.
    if (judged.headerDamaged && !markRequired)
        file = HeaderIn(pages.headerImages.front());
    if (const std::optional<std::string> why = Unmarked(file, markRequired))
        return refused("a journal " + *why);
    if (pageSize != file.pageSize)
        return refused("a journal of pages of another size than the database's");
    const bool identityShown = !pages.headerImages.empty() &&
                               std::all_of(pages.headerImages.begin(), pages.headerImages.end(),
                                           [&file](const Bytes& image) { return CarriesIdentity(image, file); });
    if (pages.damage != nullptr) {
        // SQLite stops at the damage, having played the pages before it: the
        // file's own when they show its identity (any file's, where the mark
        // is not required and the file has none).
        const bool own = pages.played > 0 && (file.marked ? identityShown : !markRequired);
        return judge(own ? JournalVerdict::InPart : JournalVerdict::Refused, pages.damage);
    }
    if (file.marked && !identityShown)
        return refused("a journal of another database");
    return judge(JournalVerdict::Applies, {});
}

// ---- The write-ahead log ----

constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;

// Whether a frame's sums follow from those of the frame before it, as
// SQLite's chain of sums has them.
enum class FrameSums {
    Right,
    Wrong,    // the frame before carries both of the log's salts, and so this log's sums: its header is not as written
    Unknown,  // the frame before is not this log's (zeros, an older log's frame): the chain cannot be followed
};

// What the program reads of a log before SQLite sees its copy.
struct LogFrame {
    std::uint32_t page = 0;
    std::uint32_t commitSize = 0;  // on a frame that commits, the database's size in pages after it; else 0
    bool current = false;          // carries the log header's salts
    bool thisLog = false;          // carries either of them (a damaged salt leaves the other)
    bool unwritten = false;        // carries no salt at all (zeros): an older log's frames carry their own
    FrameSums sums = FrameSums::Unknown;
    DatabaseHeader image;         // what the image of a header-page frame says
    std::uint32_t imageSize = 0;  // the database size that image holds; 0 when it holds none SQLite trusts
    bool Commits() const { return commitSize != 0; }
    // This log's frame as written, its whole header proven: both salts, a
    // page, and its sums following from the frame before's.
    bool Trusted() const { return current && page != 0 && sums == FrameSums::Right; }
};

struct LogRead {
    bool present = false;      // anything but zeros
    bool headerSound = false;  // a header SQLite takes
    std::uint32_t pageSize = 0;
    bool wholeFrame = false;  // at least one whole frame follows the header
    std::vector<LogFrame> frames;
    Bytes firstImage;  // the header of the first header-page frame with both salts
};

using LogSums = std::array<std::uint32_t, 2>;

// SQLite's log checksum: `n` bytes (a multiple of 8) as pairs of 32-bit
// words, in the byte order the magic number names, added onto `sums`.
void AddToSums(LogSums& sums, const unsigned char* p, std::size_t n, bool bigEndian)
{
    const auto word = [bigEndian](const unsigned char* w) {
        return bigEndian ? Big32(w)
                         : std::uint32_t(w[3]) << 24 | std::uint32_t(w[2]) << 16 | std::uint32_t(w[1]) << 8 | w[0];
    };
    for (std::size_t i = 0; i < n; i += 8) {
        sums[0] += word(p + i) + sums[1];
        sums[1] += word(p + i + 4) + sums[0];
    }
}

// The sums stored at `p` (the log header's at 24, a frame header's at 16).
LogSums StoredSums(const unsigned char* p) { return {Big32(p), Big32(p + 4)}; }

// The log header's checksum, over its first 24 bytes.
bool HeaderSumRight(const Bytes& header, bool bigEndian)
{
    LogSums sums{};
    AddToSums(sums, header.data(), 24, bigEndian);
    return sums == StoredSums(header.data() + 24);
}

// The database size in pages a database header holds, where SQLite trusts
// it: set, by a version that keeps it (the change counter repeated where the
// header names the version that wrote it). 0 otherwise.
std::uint32_t SizeInHeader(const Bytes& header)
{
    return Big32(header.data() + 24) == Big32(header.data() + 92) ? Big32(header.data() + 28) : 0;
}

// `filePageSize`: the frames' size where the log's header does not tell it.
LogRead ReadLog(const std::string& path, std::uint32_t filePageSize)
{
    LogRead read;
    const CopiedFile log(path);
    read.present = log.Size() > 0 && !log.ZeroFrom(0, log.Size());
    Bytes header;
    if (!read.present || !log.Read(0, kLogHeader, header)) {
        read.wholeFrame = read.present && filePageSize != 0 && log.Size() >= kLogHeader + kFrameHeader + filePageSize;
        return read;
    }
    const std::uint32_t magic = Big32(header.data());
    read.pageSize = Big32(header.data() + 8);
    read.headerSound = (magic & ~1u) == 0x377f0682 && Big32(header.data() + 4) == 3007000 &&
                       ValidPowerOfTwo(read.pageSize, 512) && HeaderSumRight(header, (magic & 1) != 0);
    const std::uint32_t pageSize = ValidPowerOfTwo(read.pageSize, 512) ? read.pageSize : filePageSize;
    const std::uint64_t frameSize = kFrameHeader + std::uint64_t(pageSize);
    read.wholeFrame = pageSize != 0 && log.Size() >= kLogHeader + frameSize;
    if (!read.headerSound)
        return read;
    const bool bigEndian = (magic & 1) != 0;
    // Each frame's sums go on from the frame before's (the header's for the
    // first) over its first 8 bytes and its page.
    LogSums before = StoredSums(header.data() + 24);
    bool beforeThisLog = true;
    Bytes frame;
    for (std::uint64_t at = kLogHeader; at + frameSize <= log.Size(); at += frameSize) {
        if (!log.Read(at, std::size_t(frameSize), frame))
            break;
        const bool salt1 = std::equal(frame.begin() + 8, frame.begin() + 12, header.begin() + 16);
        const bool salt2 = std::equal(frame.begin() + 12, frame.begin() + 16, header.begin() + 20);
        const bool noSalt = std::all_of(frame.begin() + 8, frame.begin() + 16, [](unsigned char b) { return b == 0; });
        LogSums sums = before;
        AddToSums(sums, frame.data(), 8, bigEndian);
        AddToSums(sums, frame.data() + kFrameHeader, pageSize, bigEndian);
        const FrameSums followed = !beforeThisLog                          ? FrameSums::Unknown
                                   : sums == StoredSums(frame.data() + 16) ? FrameSums::Right
                                                                           : FrameSums::Wrong;
        LogFrame f{
            Big32(frame.data()), Big32(frame.data() + 4), salt1 && salt2, salt1 || salt2, noSalt, followed, {}, 0};
        if (f.page == 1) {
            const Bytes image(frame.begin() + kFrameHeader, frame.begin() + kFrameHeader + kDatabaseHeader);
            f.image = HeaderIn(image);
            f.imageSize = SizeInHeader(image);
            if (f.current && read.firstImage.empty())
                read.firstImage = image;
        }
        read.frames.push_back(f);
        before = StoredSums(frame.data() + 16);
        beforeThisLog = f.current;
    }
    return read;
}

// Whether the frames SQLite applied (the first `proven`) carry the header
// page with the identity, in every transaction.
bool EveryTransactionCarriesTheIdentity(const std::vector<LogFrame>& frames, std::size_t proven, std::uint32_t identity)
{
    bool shown = false;
    for (std::size_t i = 0; i < proven && i < frames.size(); ++i) {
        const bool carries = frames[i].image.marked && frames[i].image.identity == identity;
        if (frames[i].page == 1 && !carries)
            return false;
        shown = shown || carries;
        if (frames[i].Commits()) {
            if (!shown)
                return false;
            shown = false;
        }
    }
    return true;
}

// Whether what lies past the frames SQLite applied is shown to be no more
// than the torn last transaction of a crash. Its frames come first there,
// then only what the log held before. A frame is this log's as written only
// where its whole header is (Trusted): both salts, and sums that follow from
// the frame before's, which cover its page number and commit field. One that
// carries a salt of this log but is not proven so is this log's frame lost (a
// damaged salt leaves the other), and its page number and commit field never
// stand for the tail. They still tell a second transaction, unless the frame
// before proves its sums wrong: a lost sector that ends a few bytes into a
// header leaves the older log's page number and commit field under this log's
// salts, and the sums show it; where a run lost before the frame leaves no
// sums to follow, its header is taken as it reads, which may keep a torn
// transaction aside but never drops an acknowledged one. A frame that carries
// neither salt is a zero or an older log's (each reset of the log adds one to
// the first salt and draws the second anew), or this log's frame lost. Two
// transactions show in a frame of this log after a commit, or in two frames of
// the header page (every write of the program writes it once). A commit among
// the frames lost shows in three ways:
// - in the size of the database. A transaction's image of the header page
//   holds the database's size after it (SQLite sets it as the transaction
//   grows or shrinks the file, and the image is written at the commit), so
//   every page it writes lies within that size, and its commit frame tells
//   that size again. A page beyond the size the tail's image holds, or a
//   commit at another size, is another transaction's;
// - in the order of the pages. SQLite writes a commit's pages in one batch
//   in ascending order, the header page first; only pages of a transaction
//   that overflows the cache come before the batch, in any order, and never
//   the header page, which a transaction holds to its end. So the frames on
//   either side of a lost run are of one batch only when the page after it
//   lies above the page before it (0 at the start of the tail) by more than
//   the frames lost, which must fit between them; the header page after a
//   lost run, or a page at or below the one before, begins another batch:
//   the commit of the one before was lost;
// - in the frames lost after the last page left, p: the batch goes on with
//   pages above p within the size, one frame each, so more than size - p
//   frames lost there are another transaction's too. Only frames that cannot
//   be an older log's count there (zeros, this log's frames not proven), and
//   only within the tail's reach: past the torn transaction lie the older
//   log's frames as they were, and a lost write over them leaves them so; from
//   an older log's frame on, zeros are that log's (where an older crash left
//   its end unwritten), unless a frame of this log follows them. The bound is
//   the size after the transaction, not before: a torn transaction that
//   rewrites pages below the old end loses more frames than it adds pages.
// Taking one transaction for two only keeps the files aside; the other way
// would lose an acknowledged test. What none shows is a loss whose frames fit
// the batch of one: a run lost from the very first frame of the tail (the
// header page with its size) into the next transaction, where the pages after
// the loss lie far enough above its start, or from inside the tail to the end
// of the log, where the pages above the last one left number at least the
// frames lost, or where the lost writes left an older log's frame in place
// right after it. Every batch of the program's one-test transactions writes a
// handful of pages, far below the cache, from the header page and the low
// pages of the tables up to the row's new pages at the file's end, so the loss
// must take all of one test's frames and the beginning of the next's, or start
// at the low pages of one test, where a lost write of 8 KiB takes two frames
// at most.
bool OnlyATornTail(const std::vector<LogFrame>& frames, std::size_t proven)
{
    bool committed = false;
    bool headerPage = false;
    std::uint64_t before = 0;      // the page of the last frame of this log proven
    std::uint64_t lost = 0;        // frames lost since
    std::uint64_t surelyLost = 0;  // of them, those that cannot be an older log's
    bool olderLog = false;         // an older log's frame since the last frame of this log
    std::uint64_t zerosPast = 0;   // zeros since that frame, not counted unless a frame of this log follows
    std::uint32_t size = 0;        // the database size the header page's image holds, once seen
    for (std::size_t i = proven; i < frames.size(); ++i) {
        const LogFrame& frame = frames[i];
        if (!frame.thisLog) {
            ++lost;
            if (!frame.unwritten)
                olderLog = true;
            else
                ++(olderLog ? zerosPast : surelyLost);
            continue;
        }
        if (committed)
            return false;
        surelyLost += zerosPast;
        zerosPast = 0;
        olderLog = false;
        if (frame.sums != FrameSums::Wrong) {
            committed = frame.Commits();
            if (size != 0 && (frame.page > size || (frame.Commits() && frame.commitSize != size)))
                return false;
            if ((frame.page == 1 && headerPage) || (lost > 0 && frame.page != 0 && frame.page <= before + lost))
                return false;
        }
        if (!frame.Trusted()) {
            ++lost;
            ++surelyLost;
            continue;
        }
        if (frame.page == 1) {
            headerPage = true;
            size = frame.imageSize;
        }
        before = frame.page;
        lost = 0;
        surelyLost = 0;
    }
    return size == 0 || surelyLost <= size - before;
}

std::uint32_t IdentityOf(const std::string& path)
{
    DbConnection db;
    const std::uint32_t identity = db.Connect(CString::FromUtf8(path), CString(), false) ? DatabaseIdentity(db) : 0;
    db.Close();
    return identity;
}

// The log judged with the journal when `withJournal`.
LogJudgment JudgeLog(PrivateRecovery& copy, const Bytes& fileBytes, bool withJournal, bool markRequired)
{
    LogJudgment judged;
    DatabaseHeader file = HeaderIn(fileBytes);
    const LogRead log = ReadLog(copy.Original(kLogSuffix), file.pageSize);
    if (!log.present)
        return judged;
    const auto judge = [&judged](LogVerdict verdict, std::string why) {
        judged.verdict = verdict;
        judged.reason = std::move(why);
        return judged;
    };
    judged.headerDamaged = DamagedInOneByte(fileBytes, log.firstImage);
    // SQLite reads the header page from the log: for a file taken in, the
    // log's images of it stand for a header damaged in one byte.
    if (judged.headerDamaged && !markRequired)
        file = HeaderIn(log.firstImage);
    if (!file.valid)
        return judge(LogVerdict::Unusable, "a log beside no database");
    // SQLite ignores a log whose header it rejects, and drops it.
    if (!log.headerSound)
        return log.wholeFrame ? judge(LogVerdict::InPart, "a log whose header is damaged") : judged;
    const auto foreign = [&judge](std::string why) { return judge(LogVerdict::NotOwn, "a log " + std::move(why)); };
    if (const std::optional<std::string> why = Unmarked(file, markRequired))
        return foreign(*why);
    if (!file.marked && HeaderIn(log.firstImage).marked)
        return foreign("of a database with the mark, beside one without it");
    if (log.pageSize != file.pageSize)
        return foreign("of pages of another size than the database's");
    if (!copy.Recover(withJournal, true))
        return judge(LogVerdict::Unusable,
                     copy.NoRoom() ? "a log not recovered, no room on the disk" : "a log SQLite cannot recover");
    const std::size_t proven = std::size_t(copy.ProvenFrames());
    if (file.marked && (!EveryTransactionCarriesTheIdentity(log.frames, proven, file.identity) ||
                        IdentityOf(copy.File()) != file.identity))
        return foreign("not shown to be the database's own");
    if (!OnlyATornTail(log.frames, proven))
        return judge(LogVerdict::InPart, "a log damaged before a later commit");
    // A log of which SQLite applies no frame is nothing more than the journal.
    return judge(proven > 0 ? LogVerdict::Applies : LogVerdict::None, {});
}

// Both side files together, as the start takes them.
SideFileVerdict BothTogether(JournalVerdict journal, LogVerdict log)
{
    if (journal == JournalVerdict::InPart || journal == JournalVerdict::Refused)
        return SideFileVerdict::NothingUsed;
    switch (log) {
    case LogVerdict::None:
        return journal == JournalVerdict::Applies ? SideFileVerdict::Applies : SideFileVerdict::None;
    case LogVerdict::Applies:
        return SideFileVerdict::Applies;
    case LogVerdict::InPart:
        return SideFileVerdict::LogInPart;
    case LogVerdict::NotOwn:
        return SideFileVerdict::LogNotOwn;
    case LogVerdict::Unusable:
        break;
    }
    return SideFileVerdict::NothingUsed;
}

}  // namespace

SideFileCheck JudgeSideFiles(PrivateRecovery& copy, bool markRequired)
{
    const Bytes fileBytes = FirstBytes(copy.Original(""), kDatabaseHeader);
    const JournalJudgment journal = JudgeJournal(copy.Original(kJournalSuffix), fileBytes, markRequired);
    const LogJudgment log = JudgeLog(copy, fileBytes, journal.verdict == JournalVerdict::Applies, markRequired);
    SideFileCheck check;
    check.journal = journal.verdict;
    check.log = log.verdict;
    check.verdict = BothTogether(journal.verdict, log.verdict);
    check.headerDamaged = journal.headerDamaged || log.headerDamaged;
    check.reason = journal.reason;
    if (!log.reason.empty())
        check.reason += (check.reason.empty() ? "" : "; ") + log.reason;
    return check;
}

bool RecoverJudged(PrivateRecovery& copy, const SideFileCheck& side, bool withJournal, bool withLog)
{
    // The judgment leaves the copy recovered with the journal that applies
    // and the log, or not at all.
    const bool recovered = !copy.File().empty() && withLog && withJournal == (side.journal == JournalVerdict::Applies);
    return recovered || copy.Recover(withJournal, withLog);
}
