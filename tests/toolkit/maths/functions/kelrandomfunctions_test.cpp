/*
 * Builds random functions from XML descriptions with make and samples them through read. The
 * uniform test reseeds the shared generator state kelTools::sRandomState to replay a single draw,
 * then checks the range over many draws. The normal test has no value to replay against, so it
 * compares the statistics of a large sample with the requested parameters. Equal bounds turn the
 * uniform function into a constant, which lets a test expect an exact value.
 */
#include "toolkit/maths/functions/kelrandomfunctions.h"

#include "toolkit/maths/random.h"

#include "tests/toolkit/maths/functions/function_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {



TEST(KelRandomFunctions, UniformIsOneDrawBetweenTheOrderedBounds)
{
    std::unique_ptr<kelFunction> f = make(Xml("Function")
                                              .add("Type", "random uniform")
                                              .add(role("bound 1", "5"))
                                              .add(role("bound 2", "2")));
    EXPECT_EQ(f->getValueForRole("x"), nullptr);
    kelTools::sRandomState = -7;
    const float drawn = read(*f);
    // Restoring the same state makes the next randomFloat call repeat the number that read
    // consumed. A draw of 0.5 would give 2 + 0.5 * 3 = 3.5, although the larger bound was given
    // first.
    kelTools::sRandomState = -7;
    EXPECT_FLOAT_EQ(drawn, 2 + kelTools::randomFloat() * 3);
    for (int i = 0; i < 1000; ++i) {
        const float v = read(*f);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
    }

    std::unique_ptr<kelFunction> fixed = make(Xml("Function")
                                                  .add("Type", "random uniform")
                                                  .add(role("bound 1", "3"))
                                                  .add(role("bound 2", "3")));
    EXPECT_FLOAT_EQ(read(*fixed), 3);
}

TEST(KelRandomFunctions, NormalTakesItsVarianceRoleAsTheStandardDeviation)
{
    std::unique_ptr<kelFunction> f = make(Xml("Function")
                                              .add("Type", "random normal")
                                              .add(role("mean", "10"))
                                              .add(role("variance", "4")));
    kelTools::sRandomState = -11;
    const int n = 20000;
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < n; ++i) {
        const double v = read(*f);
        sum += v;
        squares += v * v;
    }
    const double mean = sum / n;
    const double sd = std::sqrt(squares / n - mean * mean);
    // With 20000 draws the standard error of the mean is about 4 / 141 = 0.028, so 0.15 leaves
    // roughly five of them.
    EXPECT_NEAR(mean, 10, 0.15);
    EXPECT_NEAR(sd, 4, 0.15); // the square root of 4 would be 2
}

TEST(KelRandomFunctions, DataTextsChangeNothing)
{
    std::unique_ptr<kelFunction> f = make(Xml("Function")
                                              .add("Type", "random uniform")
                                              .add(role("bound 1", "3"))
                                              .add(role("bound 2", "3")));
    // Had the text been applied, both bounds would be 9 and the read below would give 9.
    f->setData("bound 1=9*bound 2=9");
    EXPECT_FLOAT_EQ(read(*f), 3);
}

} // namespace
