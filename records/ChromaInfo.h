#pragma once
// The list of chromaticity regions, with the eight built-in quadrangles of the
// nominal CCTs 2700 K to 6500 K, and its text file ("chroma.txt"):
//   count
//   per region: name, point count n, then n pairs of lines "x<i>=%f", "y<i>=%f"
// in GBK with CR LF line ends.
#include <vector>

#include "records/ChromaRegion.h"

class CArchive;

class CChromaInfo {
public:
    CChromaInfo();

    // 1 when the file was read; 0 when it cannot be opened or is not a complete,
    // well-formed region list, and then the list stays as it was.
    int LoadChromaText(const CString& path);
    // int32 count; per region the name (archive string), int32 point count and
    // float32 x, y pairs. A malformed archive throws and leaves the list as it was.
    void Serialize(CArchive& ar);

    std::vector<ChromaRegion> m_regions;
};

// Writes the list as a chroma text file; 1 when written, 0 when it cannot be.
int SaveChromaText(const std::vector<ChromaRegion>& regions, const CString& path);
