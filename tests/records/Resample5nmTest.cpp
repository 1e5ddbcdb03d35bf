/*
 * Checks how `ResampleTo5nm` turns a 1 nm spectrum into points 5 nm apart from 380 to 780 nm. A
 * table of cases builds spectra through `Flat`, spoils one element past the last point, resamples,
 * and compares the points exactly, bit for bit in single precision. A second test checks the
 * integer range derived from the float one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "records/SpectDataInfo.h"

namespace {

// Fills the 1 nm spectrum over [start, end] nm with `value`, element 0 at `start`.
CSpectDataInfo Flat(float start, float end, float value)
{
    // Both ends are truncated to whole nanometres before counting, so 380 to 780 gives 401
    // samples. The second loop bound keeps a range such as -600 to 2000 from writing past the
    // array.
    CSpectDataInfo r;
    r.WaveStartF = start;
    r.WaveEndF = end;
    const int count = static_cast<int>(end) - static_cast<int>(start) + 1;
    for (int i = 0; i < count && i < kSpect1nmSize; ++i)
        r.Spect1nmData[i] = value;
    return r;
}

// Maps 380 to 0 and 780 to 80, hence the 81 points checked below.
int Index(int nm) { return (nm - 380) / 5; }

}  // namespace

TEST(ResampleTo5nm, TriangularBandsOverTheMeasuredRange)
{
    struct Point {
        int nm;
        float value;
    };
    struct Case {
        const char* what;
        std::function<CSpectDataInfo()> make;
        std::vector<Point> expected;
        float elsewhere;  // every point not listed; NaN: not checked
    };
    const float unchecked = std::numeric_limits<float>::quiet_NaN();
    // Inside the range the weight falls from 1 to 0 over 5 nm: a sample at 383 adds 1 - 2/5 = 0.6
    // to 385. A full band sums to 5; one cut at its centre gives 1 + 0.8 + 0.6 + 0.4 + 0.2 = 3.
    // The 380 point must ignore the sample at 383, yet a flat spectrum still gives it 5.
    const Case cases[] = {
        {"flat over 380-780", [] { return Flat(380, 780, 1.0f); }, {}, 5.0f},
        {"flat from 400",
         [] { return Flat(400, 780, 1.0f); },
         {{380, 0.0f}, {395, 0.0f}, {400, 3.0f}, {405, 5.0f}, {780, 5.0f}},
         unchecked},
        {"flat up to 700",
         [] { return Flat(380, 700, 1.0f); },
         {{380, 5.0f}, {695, 5.0f}, {700, 3.0f}, {705, 0.0f}, {780, 0.0f}},
         unchecked},
        {"single sample at 383",
         [] {
             CSpectDataInfo r = Flat(380, 780, 0.0f);
             r.Spect1nmData[3] = 1.0f;
             return r;
         },
         {{385, 0.6f}},
         0.0f},
        // The band sums round to single precision after the fourth and the
        // seventh term and at the end, with the terms in between in double:
        // summing all in double gives 13.500001 here, all in single 1.5000002 below.
        {"flat 2.7", [] { return Flat(380, 780, 2.7f); }, {}, 13.5f},
        {"flat 0.3", [] { return Flat(380, 780, 0.3f); }, {{380, 1.5f}, {780, 1.5f}}, 1.50000012f},
        {"range above 780", [] { return Flat(800, 1100, 1.0f); }, {}, 0.0f},
        {"range wider than the arrays", [] { return Flat(-600, 2000, 1.0f); }, {}, 0.0f},
        {"range not a number",
         [] {
             // NaN is set after `Flat` has run, because converting NaN to int there would be
             // undefined.
             CSpectDataInfo r = Flat(380, 780, 1.0f);
             r.WaveStartF = std::numeric_limits<float>::quiet_NaN();
             return r;
         },
         {},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSpectDataInfo r = c.make();
        // A leftover value beyond the 81 points must be gone after resampling.
        r.Spect5nmData[100] = 9.0f;
        r.ResampleTo5nm();
        for (int k = 0; k < 81; ++k) {
            bool listed = false;
            for (const Point& p : c.expected) {
                if (Index(p.nm) == k) {
                    listed = true;
                    EXPECT_EQ(r.Spect5nmData[k], p.value) << p.nm << " nm";
                }
            }
            // NaN differs from itself, so this skips the cases marked unchecked.
            if (!listed && c.elsewhere == c.elsewhere) {
                EXPECT_EQ(r.Spect5nmData[k], c.elsewhere) << 380 + 5 * k << " nm";
            }
        }
        for (int k = 81; k < kSpect5nmSize; ++k) {
            EXPECT_EQ(r.Spect5nmData[k], 0.0f);
        }
    }
}

TEST(ResampleTo5nm, RefreshesTheIntegerRange)
{
    CSpectDataInfo r = Flat(379.9f, 780.6f, 1.0f);
    // A wrong start value shows that the range is derived anew, by truncation: 379.9 becomes 379.
    r.WaveStart = 0;
    r.ResampleTo5nm();
    EXPECT_EQ(r.WaveStart, 379);
    EXPECT_EQ(r.WaveEnd, 780);
}
