#pragma once
// The recently opened documents, newest first, kept in a small UTF-8 text file
// (one path a line) in the program folder.
#include <vector>

#include "platform/CString.h"

class CRecentFileList {
public:
    CRecentFileList(CString file, int maxEntries);

    void ReadList();
    void WriteList() const;
    // Moves the path to the front (adding it when new) and drops entries beyond the maximum.
    void Add(const CString& path);
    void Remove(int index);
    int GetSize() const { return int(m_paths.size()); }
    const CString& operator[](int index) const { return m_paths[std::size_t(index)]; }

private:
    CString m_file;
    int m_maxEntries;
    std::vector<CString> m_paths;
};
