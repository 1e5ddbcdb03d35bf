/*
 * Keeps one password text in memory, clear or hashed, and mirrors it in an archive file. Load
 * takes it from the file or falls back to the default, and Check parses it on each call to choose
 * between a hash and a plain comparison. Login adds the upgrade of clear text to a hash by way of
 * Store. Store replaces the file first and changes memory only when that has worked, so both hold
 * the same password.
 */
#include "dialogs/PasswordFile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/Archive.h"
#include "platform/CFile.h"
#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "platform/ReplaceFile.h"

namespace {

constexpr char16_t kMarker[] = u"KOLM_Password";
constexpr char kScheme[] = "pbkdf2-sha256";
// Each stored hash carries its own count, so changing this affects new hashes only; it must stay
// within the limits below or new files would not parse.
constexpr int kIterations = 200000;
// Round counts a file may hold: fewer is no protection, more freezes a login
// for minutes.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;
constexpr std::size_t kSaltBytes = 16;
// Check compares exactly this many bytes, so the parser has to insist on the length.
constexpr std::size_t kDigestBytes = 32;

std::string ToHex(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// An empty text succeeds with no bytes, so callers must test for that; after a failure the output
// may be partly filled.
bool FromHex(std::string_view hex, std::vector<std::uint8_t>& out)
{
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        std::uint8_t b = 0;
        const auto r = std::from_chars(hex.data() + i, hex.data() + i + 2, b, 16);
        // Parsing stops without an error at a bad second digit, as in "4g", so the end position is
        // checked too.
        if (r.ec != std::errc() || r.ptr != hex.data() + i + 2)
            return false;
        out.push_back(b);
    }
    return true;
}

struct HashForm {
    int iterations = 0;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> digest;
};

// Looks at the prefix alone, so a damaged hash still counts as a hash and not as clear text.
bool HasSchemePrefix(const std::string& text) { return text.starts_with(std::string(kScheme) + "$"); }

// Splits "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>".
bool ParseHashForm(const std::string& text, HashForm& form)
{
    const std::string prefix = std::string(kScheme) + "$";
    if (!text.starts_with(prefix))
        return false;
    const std::size_t a = prefix.size();
    const std::size_t b = text.find('$', a);
    // A missing first separator is carried over into c, so one test covers both.
    const std::size_t c = b == std::string::npos ? b : text.find('$', b + 1);
    if (c == std::string::npos)
        return false;
    const auto r = std::from_chars(text.data() + a, text.data() + b, form.iterations);
    if (r.ec != std::errc() || r.ptr != text.data() + b || form.iterations < kMinIterations ||
        form.iterations > kMaxIterations)
        return false;
    // A further '$' would fall into the digest part and fail there as a non-hex digit.
    return FromHex(std::string_view(text).substr(b + 1, c - b - 1), form.salt) && !form.salt.empty() &&
           FromHex(std::string_view(text).substr(c + 1), form.digest) && form.digest.size() == kDigestBytes;
}

// The password is hashed as UTF-8, so the result does not depend on the machine's code page.
std::vector<std::uint8_t> Derive(const CString& password, const std::vector<std::uint8_t>& salt, int iterations)
{
    const std::string utf8 = password.ToUtf8();
    std::vector<std::uint8_t> digest(kDigestBytes);
    PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt.data(), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), static_cast<int>(digest.size()), digest.data());
    return digest;
}

}  // namespace

PasswordFile::PasswordFile(CString path, CString defaultPassword)
    : m_path(std::move(path)), m_defaultPassword(std::move(defaultPassword)), m_password(m_defaultPassword)
{
}

void PasswordFile::Load()
{
    // Resetting first means that each early return below leaves the default in force.
    m_password = m_defaultPassword;
    m_fromFile = false;
    m_damaged = false;
    CFile file;
    if (!file.Open(m_path, CFile::modeRead | CFile::typeBinary))
        return;
    try {
        CArchive ar(&file, CArchive::load);
        CString marker, password;
        ar >> marker;
        if (marker != CString(kMarker))
            return;
        ar >> password;
        // A hash that does not parse (a round count out of range, say) is a
        // damaged file, never a clear-text password.
        HashForm form;
        const std::string text = password.ToUtf8();
        // Clear text lacks the prefix and passes this test; a hash must also parse completely.
        if (HasSchemePrefix(text) && !ParseHashForm(text, form)) {
            m_damaged = true;
            return;
        }
        m_password = password;
        m_fromFile = true;
    } catch (const std::exception&) {
        m_password = m_defaultPassword;
        m_damaged = true;
    }
}

bool PasswordFile::Login(const CString& typed)
{
    if (!Check(typed))
        return false;
    // The file flag keeps a default password from being written to disk just because someone
    // logged in with it.
    if (m_fromFile && IsClearText())
        Store(typed);
    return true;
}

bool PasswordFile::IsClearText() const { return !IsHashForm(m_password); }

bool PasswordFile::Check(const CString& typed) const
{
    HashForm form;
    // The salt and round count come from the stored text, so hashes made with other counts still
    // verify.
    if (!ParseHashForm(m_password.ToUtf8(), form))
        return typed == m_password;
    const std::vector<std::uint8_t> digest = Derive(typed, form.salt, form.iterations);
    return CRYPTO_memcmp(digest.data(), form.digest.data(), kDigestBytes) == 0;
}

bool PasswordFile::Store(const CString& password)
{
    std::vector<std::uint8_t> salt(kSaltBytes);
    // RAND_bytes returns 1 on success only; without a fresh salt nothing is written.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return false;
    const std::string form = std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + ToHex(salt) + "$" +
                             ToHex(Derive(password, salt, kIterations));
    std::vector<std::uint8_t> bytes;
    {
        // The inner scope destroys the archive before the bytes are used, so anything it still
        // holds is written out.
        CArchive ar(bytes, CArchive::store);
        ar << CString(kMarker) << CString::FromUtf8(form);
    }
    // Mode 0600 lets only the file's owner read and write it.
    if (!ReplaceFile(m_path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600))
        return false;
    m_password = CString::FromUtf8(form);
    m_fromFile = true;
    m_damaged = false;
    return true;
}

bool PasswordFile::IsHashForm(const CString& text) { return HasSchemePrefix(text.ToUtf8()); }

CString PasswordFile::DefaultPassword()
{
    return GetPrivateProfileStringW(u"LOGIN", u"DEFAULTPASSWORD", u"000000", GetProgramFolder() + u"kolm.cfg");
}
