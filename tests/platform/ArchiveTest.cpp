/*
 * Pins the byte format of CArchive by comparing stored output with literal bytes and then loading
 * it back. Store and LoadString pass one string through an archive over a byte vector, so writing
 * and decoding can be checked apart. Truncated input has to end in an end-of-file exception. The
 * last test repeats the round trip through a CFile, where the archive must also leave the file
 * position right.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Closes the archive before the return, so the vector is complete when it is handed back.
Bytes Store(const CString& s)
{
    Bytes out;
    CArchive ar(out, CArchive::store);
    ar << s;
    ar.Close();
    return out;
}

CString LoadString(const Bytes& bytes)
{
    // The archive gets a copy, so the caller's bytes stay as they are.
    Bytes copy = bytes;
    CArchive ar(copy, CArchive::load);
    CString s;
    ar >> s;
    return s;
}

Bytes Head(const Bytes& b, std::size_t n)
{
    // Clamping to the real size turns output that is too short into a failed comparison instead of
    // an iterator past the end.
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}

}  // namespace

TEST(ArchiveTest, NumbersAreLittleEndian)
{
    Bytes out;
    {
        // No Close here: leaving the scope has to finish the output before it is compared.
        CArchive ar(out, CArchive::store);
        ar << BYTE(0x12) << WORD(0x3456) << int(-2) << DWORD(0x89ABCDEF) << LONG(7) << short(-3) << 1.0f << 1.0;
    }
    // 29 bytes without padding or type tags: LONG takes four bytes whatever the platform's long
    // is, and WORD 0x3456 becomes 56 34.
    const Bytes expected = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x07, 0x00, 0x00, 0x00,
                            0xFD, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F};
    EXPECT_EQ(out, expected);

    CArchive in(out, CArchive::load);
    BYTE b;
    WORD w;
    int i;
    DWORD d;
    LONG l;
    short s;
    float f;
    double g;
    in >> b >> w >> i >> d >> l >> s >> f >> g;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 0x89ABCDEFu);
    EXPECT_EQ(l, 7);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(g, 1.0);
}

TEST(ArchiveTest, StringBytesAndLengthForms)
{
    // FF FE FF marks 16-bit text and a length follows. No terminator is written, so an empty
    // string is four bytes.
    EXPECT_EQ(Store(u""), (Bytes{0xFF, 0xFE, 0xFF, 0x00}));
    EXPECT_EQ(Store(u"AB"), (Bytes{0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x42, 0x00}));
    // The length counts 16-bit units, not bytes: one unit, 0x6D4B, low byte first.
    EXPECT_EQ(Store(u"测"), (Bytes{0xFF, 0xFE, 0xFF, 0x01, 0x4B, 0x6D}));

    struct Case {
        int length;
        Bytes head;  // marker and length bytes
    };
    // Both sides of each switch in length form. 254 still fits one byte, while 255 is the escape
    // FF itself and moves to a 16-bit length. 65534 cannot use that form, because FF followed by
    // FE FF would read as the marker, so FF FF FF leads to a 32-bit length.
    const std::vector<Case> cases = {
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        const CString text(u'x', c.length);
        const Bytes bytes = Store(text);
        EXPECT_EQ(Head(bytes, c.head.size()), c.head) << c.length;
        EXPECT_EQ(bytes.size(), c.head.size() + 2 * std::size_t(c.length)) << c.length;
        EXPECT_EQ(LoadString(bytes), text) << c.length;
    }
}

TEST(ArchiveTest, EightBitStringsAreGbk)
{
    // Without the marker the first byte is a length in bytes: four bytes give two characters.
    EXPECT_EQ(LoadString({0x04, 0xB2, 0xE2, 0xCA, 0xD4}), CString(u"测试"));
    EXPECT_EQ(LoadString({0x00}), CString());
    // The 16-bit length form without the marker.
    Bytes longForm = {0xFF, 0x2C, 0x01};
    // 2C 01 is 0x012C, or 300, low byte first.
    longForm.insert(longForm.end(), 300, 'a');
    EXPECT_EQ(LoadString(longForm), CString(u'a', 300));
}

TEST(ArchiveTest, ReadingPastTheEndThrows)
{
    // The last entry escapes through both shorter forms to a length of 0x7FFFFFFF with a single
    // byte behind it.
    const std::vector<Bytes> truncated = {
        {},                                                // nothing at all
        {0xFF, 0xFE},                                      // marker cut short
        {0xFF, 0xFE, 0xFF, 0x03, 0x41, 0x00},              // fewer characters than the length says
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x41},  // absurd length, no huge allocation
    };
    for (const Bytes& bytes : truncated) {
        // Caught by hand rather than with EXPECT_THROW, because the cause is checked too.
        try {
            LoadString(bytes);
            ADD_FAILURE() << "no exception for " << bytes.size() << " bytes";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.cause(), CArchiveException::endOfFile);
        }
    }
    Bytes three = {1, 2, 3};
    CArchive ar(three, CArchive::load);
    WORD w;
    // Takes two of the three bytes, so the raw read finds one and the next typed read finds none.
    ar >> w;
    BYTE raw[4];
    EXPECT_EQ(ar.Read(raw, 4), 1u);  // raw reads report what they got
    EXPECT_THROW(ar >> w, CArchiveException);
}

TEST(ArchiveTest, FileRoundTrip)
{
    // The process id keeps test runs at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kolm-archive-" + std::to_string(getpid()));
    const CString name = CString::FromUtf8(path.string());
    const CString big(u'y', 70000);  // larger than the archive's buffer
    {
        CFile file;
        ASSERT_TRUE(file.Open(name, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        ar << 3.25f << big << CString(u"尾") << DWORD(42);
        ar.Close();
    }
    // The float, the ten-byte head of the long string and its text, the short string with its
    // four-byte head, and the DWORD: 140024 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 4u + 10u + 2u * 70000u + 6u + 4u);
    {
        CFile file;
        ASSERT_TRUE(file.Open(name, CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        EXPECT_TRUE(ar.IsLoading());
        float f;
        CString a, b;
        DWORD d;
        ar >> f >> a >> b >> d;
        EXPECT_EQ(f, 3.25f);
        EXPECT_EQ(a, big);
        EXPECT_EQ(b, CString(u"尾"));
        EXPECT_EQ(d, 42u);
        EXPECT_THROW(ar >> d, CArchiveException);
    }
    {
        // Closing a loading archive leaves the file right after what it handed out.
        CFile file;
        ASSERT_TRUE(file.Open(name, CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        float f;
        ar >> f;
        ar.Close();
        // Only the four bytes of the float were handed out, so anything read ahead must not count.
        EXPECT_EQ(file.GetPosition(), 4u);
    }
    std::filesystem::remove(path);
    CFile missing;
    EXPECT_FALSE(missing.Open(name, CFile::modeRead));
}
