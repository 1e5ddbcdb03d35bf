#pragma once
// The list of colour-tolerance standards, with 34 built-in ellipses, and its
// text file ("sdcm.txt"): the count, then four lines per ellipse
//   name / "x=%f y=%f" / "g11=%f g12=%f g22=%f" / "xs=%f ys=%f"
// in GBK with CR LF line ends. The radii and the tick are not stored: every
// ellipse read gets 5, 6 and ticked.
#include <vector>

#include "records/SdcmEllipse.h"

class CArchive;

class CSDCMInfo {
public:
    CSDCMInfo();

    // 1 when the file was read; 0 when it cannot be opened or is not a complete,
    // well-formed list, and then the list stays as it was.
    int LoadSdcmText(const CString& path);
    // int32 count; per ellipse the name (archive string) and float32 x, y, g11,
    // g12, g22, xs, ys. A malformed archive throws and leaves the list as it was.
    void Serialize(CArchive& ar);

    std::vector<SdcmEllipse> m_ellipses;
};

// Writes the list as an SDCM text file; 1 when written, 0 when it cannot be.
int SaveSdcmText(const CString& path, const std::vector<SdcmEllipse>& ellipses);
