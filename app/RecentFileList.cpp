#include "RecentFileList.h"

#include <algorithm>
#include <fstream>
#include <string>

CRecentFileList::CRecentFileList(CString file, int maxEntries) : m_file(std::move(file)), m_maxEntries(maxEntries) {}

void CRecentFileList::ReadList()
{
    m_paths.clear();
    std::ifstream in(m_file.ToUtf8(), std::ios::binary);
    std::string line;
    while (int(m_paths.size()) < m_maxEntries && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            m_paths.push_back(CString::FromUtf8(line));
    }
}

void CRecentFileList::WriteList() const
{
    std::ofstream out(m_file.ToUtf8(), std::ios::binary | std::ios::trunc);
    for (const CString& path : m_paths)
        out << path.ToUtf8() << '\n';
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
