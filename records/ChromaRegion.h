#pragma once
// One chromaticity region: a named polygon in the CIE 1931 (x, y) diagram.
// Point 0 is the centre, points 1 onwards are the corners in polygon order.
#include <vector>

#include "platform/CString.h"

class ChromaRegion {
public:
    CString m_name;
    std::vector<float> m_xPoints;
    std::vector<float> m_yPoints;  // always as long as m_xPoints
    // Bounding box of the corners only, never the centre.
    float m_xMax = 0.0f;
    float m_yMax = 0.0f;
    float m_xMin = 1.0f;
    float m_yMin = 1.0f;
    int m_hasCentre = 0;  // 1 when point 0 has x > 0 and y > 0
    int m_checked = 1;    // tick in the colour-standard manager; new regions start ticked
};

// Sets the box from the corners (points 1 onwards); with no corner the box stays.
void ComputeCornerBounds(ChromaRegion& region);

// A region as every reader builds it: name, points, corner box and centre flag.
ChromaRegion MakeChromaRegion(const CString& name, std::vector<float> xPoints, std::vector<float> yPoints);
