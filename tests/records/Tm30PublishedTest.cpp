// The whole pipeline against published results. Those results were made with
// the later edition of the method (samples with flat tails, scale factor 6.73,
// reference blend 4000-5000 K), so the calculator is given that edition's
// constants here; the CIE fluorescent illuminants come from data/.

#include "records/TM30Calculator.h"
#include "tm30_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Tm30Published, FluorescentIlluminantsUnderTheLaterEdition)
{
    const auto samples = tm30test::ReadSampleTable("tm30_18_ces99_5nm.csv");
    const Tm30Method later{samples->rows, 6.73, 4000.0, 5000.0};
    const CTM30Calculator calc(later);

    const struct {
        const char* name;
        float cct;
        double rf;
        double rg;  // 0: no published value
    } cases[] = {
        {"FL2", 4225.0f, 70.1, 86.0},
        {"FL1", 6430.0f, 80.6, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tm30test::Result r = tm30test::ComputeFor(calc, tm30test::Illuminant(c.name), c.cct);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.rf, c.rf, 0.3);
        if (c.rg != 0.0) {
            EXPECT_NEAR(r.rg, c.rg, 0.5);
        }
        EXPECT_EQ(r.test.size(), 16u);
        EXPECT_EQ(r.reference.size(), 16u);
    }
}

}  // namespace
