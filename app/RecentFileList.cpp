#include "RecentFileList.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>

#include "platform/ReplaceFile.h"

CRecentFileList::CRecentFileList(CString file, int maxEntries) : m_file(std::move(file)), m_maxEntries(maxEntries) {}

namespace {

// A line that can name a file: valid UTF-8 without a zero byte, and no longer
// than a path can be. Anything else is damage, not a recent file.
bool IsPathLine(const std::string& line)
{
    if (line.empty() || line.size() >= PATH_MAX)
        return false;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        if (lead == 0)
            return false;
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        if (length == 0 || i + length > line.size())
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

}  // namespace

void CRecentFileList::ReadList()
{
    m_paths.clear();
    std::ifstream in(m_file.ToUtf8(), std::ios::binary);
    std::string line;
    while (int(m_paths.size()) < m_maxEntries && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (IsPathLine(line))
            m_paths.push_back(CString::FromUtf8(line));
    }
}

void CRecentFileList::WriteList() const
{
    std::string text;
    for (const CString& path : m_paths)
        text += path.ToUtf8() + '\n';
    ReplaceFile(m_file, text);
}

void CRecentFileList::Add(const CString& path)
{
    // One path a line: a name with a line break cannot be kept.
    if (path.IsEmpty() || path.Find(u'\n') >= 0)
        return;
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    if (int(m_paths.size()) > m_maxEntries)
        m_paths.resize(std::size_t(m_maxEntries));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetSize())
        m_paths.erase(m_paths.begin() + index);
}
