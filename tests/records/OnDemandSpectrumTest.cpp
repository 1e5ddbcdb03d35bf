// The on-demand spectrum: no buffer until a value is written, zeros read back
// from an empty one, deep copies, and the range copy the record copies use.
#include "records/OnDemandSpectrum.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr std::size_t kSize = OnDemandSpectrum::size();

// Element i holds `base` + i; 0 for `base` 0 means "never written".
OnDemandSpectrum Filled(float base)
{
    // For base 0 the loop is skipped altogether, because writing even a zero through operator[]
    // would make a buffer.
    OnDemandSpectrum s;
    if (base != 0.0f)
        for (std::size_t i = 0; i < kSize; ++i)
            s[i] = base + float(i);
    return s;
}

// The const reference selects the reading operator[], so collecting the values of an empty
// spectrum leaves it empty.
std::vector<float> Values(const OnDemandSpectrum& s)
{
    std::vector<float> values;
    for (std::size_t i = 0; i < kSize; ++i)
        values.push_back(s[i]);
    return values;
}

TEST(OnDemandSpectrum, EmptyReadsZeroAndAWriteMakesTheBufferForThatValueOnly)
{
    const OnDemandSpectrum empty;
    EXPECT_FALSE(empty.HasValues());
    EXPECT_EQ(std::vector<float>(kSize, 0.0f), Values(empty));
    EXPECT_FALSE(empty.HasValues());  // reading made nothing

    OnDemandSpectrum s;
    s[900] = 2.5f;
    ASSERT_TRUE(s.HasValues());
    std::vector<float> expected(kSize, 0.0f);
    expected[900] = 2.5f;
    EXPECT_EQ(expected, Values(std::as_const(s)));
}

TEST(OnDemandSpectrum, CopiesAreDeepAndAnEmptyOneCopiesAsEmpty)
{
    OnDemandSpectrum source = Filled(1.0f);
    OnDemandSpectrum copy(source);
    OnDemandSpectrum assigned = Filled(7.0f);
    assigned = source;
    // Changed after both copies were made; a shared buffer would show -5 instead of 1 in element 0
    // of the copies.
    source[0] = -5.0f;
    EXPECT_EQ(Values(Filled(1.0f)), Values(copy));
    EXPECT_EQ(Values(Filled(1.0f)), Values(assigned));

    const OnDemandSpectrum empty;
    OnDemandSpectrum overwritten = Filled(3.0f);
    // Assigning an empty spectrum has to drop the old buffer, not just fill it with zeros.
    overwritten = empty;
    EXPECT_FALSE(overwritten.HasValues());
    EXPECT_FALSE(OnDemandSpectrum(empty).HasValues());

    OnDemandSpectrum moved(std::move(copy));
    EXPECT_EQ(Values(Filled(1.0f)), Values(moved));
}

struct RangeCase {
    const char* what;
    float destination, source;  // Filled() bases; 0: never written
    // Half open: 80 to 401 copies elements 80 to 400. With bases 5000 and 1000, element 80 becomes
    // 1080 and element 401 stays 5401.
    std::size_t first, last;
    bool hasValues;  // afterwards
};

TEST(OnDemandSpectrum, CopyRangeTakesTheSourceValuesOrZerosAndKeepsNoBufferOfZerosOnly)
{
    const RangeCase cases[] = {
        {"values into an empty one", 0, 1000, 80, 401, true},
        {"values over values", 5000, 1000, 80, 401, true},
        {"nothing into an empty one makes no buffer", 0, 0, 0, kSize, false},
        {"nothing over the whole buffer gives it back", 5000, 0, 0, kSize, false},
        {"nothing over part of it zeroes that part", 5000, 0, 80, 401, true},
        {"an empty range changes nothing", 5000, 1000, 400, 400, true},
        {"a range past the end stops at the end", 5000, 1000, 850, 2000, true},
    };
    for (const RangeCase& c : cases) {
        OnDemandSpectrum destination = Filled(c.destination);
        destination.CopyRange(Filled(c.source), c.first, c.last);
        // Checked before any element is read, so the answer reflects CopyRange alone.
        EXPECT_EQ(c.hasValues, destination.HasValues()) << c.what;
        // Built afresh from the base, since the destination has already been changed. Elements
        // outside the range must still equal these.
        const std::vector<float> before = Values(Filled(c.destination));
        const std::vector<float> source = Values(Filled(c.source));
        for (std::size_t i = 0; i < kSize; ++i) {
            const bool inRange = i >= c.first && i < c.last;
            // The destination is not const, so as_const is needed to read it without the writing
            // operator[]. A `last` beyond the end needs no special case, as i stops at kSize.
            ASSERT_EQ(inRange ? source[i] : before[i], std::as_const(destination)[i]) << c.what << " at " << i;
        }
    }
}

}  // namespace
