/*
 * Checks the random draw of correlated salmon traits by its sample moments, and the Cholesky
 * routine by multiplying its factor back. A draw test builds a SalmonModel, adds fish, hands the
 * list to the block and reads the written traits back, usually through momentsOf. Expected values
 * follow from the variances, heritabilities and correlations in the fixture's block. Tolerances
 * allow for sampling error, so changing a school's size or the seed can call for new ones. Tests
 * of failing input also capture alerts, to see that repeated draws report the trouble once.
 */
#include "engine/rules/salmon/salmoncovariance.h"
#include "engine/rules/salmon/salmonmetaparameter.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"
#include "tests/support/alert_capture.h"
#include "toolkit/values/kelmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace SalmonTests;

namespace {

// Index 0 is the first trait and 1 the second, so the diagonal of covariance holds the two
// variances. The zeros matter, because momentsOf adds into these fields.
struct Moments {
    double mean[2] = {0, 0};
    double covariance[2][2] = {{0, 0}, {0, 0}};
};

// Sample moments of two fish traits over the fish.
Moments momentsOf(SalmonModel& world, const std::vector<IndividualImp*>& fish, const char* first,
                  const char* second)
{
    // Takes two passes, since deviations need the finished means. It divides by n - 1, so it needs
    // at least two fish: values 1 and 3 give mean 2 and variance (1 + 1) / 1 = 2.
    Moments m;
    const char* names[2] = {first, second};
    const double n = double(fish.size());
    for (IndividualImp* f : fish)
        for (int k = 0; k < 2; ++k)
            m.mean[k] += world.get(f, names[k]) / n;
    for (IndividualImp* f : fish)
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                m.covariance[a][b] += (world.get(f, names[a]) - m.mean[a]) *
                                      (world.get(f, names[b]) - m.mean[b]) / (n - 1);
    return m;
}

// Adds to the fish already in the world. Moments are taken over the returned list, so earlier
// schools don't disturb later ones.
std::vector<IndividualImp*> school(SalmonModel& world, int n)
{
    std::vector<IndividualImp*> fish;
    for (int i = 0; i < n; ++i)
        fish.push_back(world.addOne());
    return fish;
}

// Gives the four elements that twoTraitBlock expects as its argument. The numbers are written with
// six decimals, so 0.6 becomes 0.600000.
std::string correlations(float phenotypic, float genetic, const char* type = "BaseTraits",
                         const char* file = "None")
{
    return "<PhenotypicTraitCorrelation>" + std::to_string(phenotypic) +
           "</PhenotypicTraitCorrelation><GenotypicTraitCorrelation>" + std::to_string(genetic) +
           "</GenotypicTraitCorrelation><CorrelationType>" + type +
           "</CorrelationType><CorrelationFilename>" + file + "</CorrelationFilename>";
}

} // namespace

// With 4000 fish the mean of Len_A has a standard error of about 1 / sqrt(4000) = 0.016, so a
// tolerance of 0.1 is about six of them.
TEST(SalmonDraw, UncorrelatedDrawsSpreadWithTheDiagonalVariances)
{
    SalmonModel world;
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    std::vector<IndividualImp*> fish = school(world, 4000);
    // Null parents make this a draw of founders, centred on the block's own means. The factor 1.0
    // keeps the full genetic variance, and the null site selects the general means.
    block->salmonSelectMultivariateNormalValues(fish, nullptr, nullptr, 1.0f, nullptr);
    // 'G' is the source reported when the block's constant correlations are in use; an unreadable
    // file gives 'U'.
    EXPECT_EQ(block->getCorrelationSource(), 'G');
    // Len: Vp 4, h2 0.25 -> var A 1 around 10, var R 3 around 0.
    const Moments len = momentsOf(world, fish, "Len_A", "Len_R");
    EXPECT_NEAR(len.mean[0], 10.0, 0.1);
    EXPECT_NEAR(len.mean[1], 0.0, 0.1);
    EXPECT_NEAR(len.covariance[0][0], 1.0, 0.1);
    EXPECT_NEAR(len.covariance[1][1], 3.0, 0.25);
    // The slope column: mean 2, var A 0.5, var R 0.5.
    const Moments slope = momentsOf(world, fish, "Len_A_Level_SA", "Len_A_Level_SR");
    EXPECT_NEAR(slope.mean[0], 2.0, 0.05);
    EXPECT_NEAR(slope.covariance[0][0], 0.5, 0.05);
    EXPECT_NEAR(slope.covariance[1][1], 0.5, 0.05);
    // Without a site the second trait's float mean is the missing mark;
    // with the site its entry 3 applies.
    std::vector<IndividualImp*> immigrants = school(world, 2000);
    // The same draw with a site given, which switches the means to the per-site entries.
    block->salmonSelectMultivariateNormalValues(immigrants, nullptr, nullptr, 1.0f, world.running());
    const Moments wt = momentsOf(world, immigrants, "Wt_A", "Wt_R");
    EXPECT_NEAR(wt.mean[0], 3.0, 0.1);
    EXPECT_NEAR(wt.covariance[0][0], 1.0, 0.1);
    EXPECT_NEAR(wt.covariance[1][1], 1.0, 0.1);
    // Len is the reverse case of Wt: it has the general mean 10 but no entry for the site, so this
    // draw centres on 0.
    EXPECT_NEAR(momentsOf(world, immigrants, "Len_A", "Len_R").mean[0], 0.0, 0.1);
}

// Genetic and residual parts are drawn with separate covariances that must add up to the
// phenotypic one, so the test checks each part by itself.
TEST(SalmonDraw, CorrelatedDrawsReproduceTheCovariance)
{
    // Len and Wt correlated phenotypically 0.6 and genetically 0.5.
    SalmonModel world("", twoTraitBlock(correlations(0.6f, 0.5f)));
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    std::vector<IndividualImp*> fish = school(world, 6000);
    block->salmonSelectMultivariateNormalValues(fish, nullptr, nullptr, 1.0f, world.running());
    // SA(Len,Wt) = 0.5 * sqrt(1 * 1) = 0.5; P = 0.6 * sqrt(4 * 2); SR = P - G.
    const double p = 0.6 * std::sqrt(8.0);
    const Moments genetic = momentsOf(world, fish, "Len_A", "Wt_A");
    EXPECT_NEAR(genetic.covariance[0][1], 0.5, 0.06);
    EXPECT_NEAR(genetic.covariance[0][0], 1.0, 0.08);
    EXPECT_NEAR(genetic.covariance[1][1], 1.0, 0.08);
    const Moments environmental = momentsOf(world, fish, "Len_R", "Wt_R");
    // 0.6 * sqrt(8) is about 1.697, and taking off the genetic 0.5 leaves about 1.197 for the
    // residual parts.
    EXPECT_NEAR(environmental.covariance[0][1], p - 0.5, 0.1);
    // The residual variance of Len is 4 - 1 = 3, unchanged by the correlation.
    EXPECT_NEAR(environmental.covariance[0][0], 3.0, 0.2);
    // The slope column stays uncorrelated ("BaseTraits": X = 0).
    const Moments slope = momentsOf(world, fish, "Len_A_Level_SA", "Wt_A");
    EXPECT_NEAR(slope.covariance[0][1], 0.0, 0.05);
}

TEST(SalmonDraw, OffspringCentreOnTheirParentsAndHalveTheGeneticVariance)
{
    SalmonModel world;
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    IndividualImp* mother = world.addOne();
    IndividualImp* father = world.addOne();
    world.put(mother, "Len_A", 4.0f);
    world.put(father, "Len_A", 8.0f);
    world.put(mother, "Len_A_Level_SA", 1.0f);
    world.put(father, "Len_A_Level_SA", 3.0f);
    std::vector<IndividualImp*> young = school(world, 4000);
    // With both parents given, the mean of Len_A is their average, (4 + 8) / 2 = 6, in place of
    // the block's 10. The factor 0.5 halves the genetic variance from 1 to 0.5.
    block->salmonSelectMultivariateNormalValues(young, mother, father, 0.5f, nullptr);
    const Moments len = momentsOf(world, young, "Len_A", "Len_R");
    EXPECT_NEAR(len.mean[0], 6.0, 0.05);
    EXPECT_NEAR(len.covariance[0][0], 0.5, 0.05);
    // The residual variance of a base trait stays at 3; it does not take up the genetic variance
    // lost to the factor.
    EXPECT_NEAR(len.covariance[1][1], 3.0, 0.25);
    // Influencer: SA = 1 * 0.5 * 0.5, SR = 1 - 0.25.
    const Moments slope = momentsOf(world, young, "Len_A_Level_SA", "Len_A_Level_SR");
    EXPECT_NEAR(slope.mean[0], 2.0, 0.05);
    EXPECT_NEAR(slope.covariance[0][0], 0.25, 0.03);
    // Here the influencer differs from the base trait: its residual part grows to 0.75, so that
    // both parts still add up to the phenotypic variance 1.
    EXPECT_NEAR(slope.covariance[1][1], 0.75, 0.06);
}

// Genetic variances of 1 with a covariance of 3 give the matrix [[1, 3], [3, 1]], whose
// determinant is 1 - 9 = -8.
TEST(SalmonDraw, ImpossibleCorrelationsAreReportedAndDrawnIndependently)
{
    // A genetic correlation of 3 cannot be a covariance.
    SalmonModel world("", twoTraitBlock(correlations(0.6f, 3.0f)));
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    std::vector<IndividualImp*> fish = school(world, 3000);
    // Has to exist before the first draw, because the second draw raises no further alert.
    AlertCapture capture;
    block->salmonSelectMultivariateNormalValues(fish, nullptr, nullptr, 1.0f, world.running());
    block->salmonSelectMultivariateNormalValues(fish, nullptr, nullptr, 1.0f, world.running());
    ASSERT_EQ(capture.alerts.size(), 1u);
    EXPECT_TRUE(QString(capture.alerts[0].second).contains("not positive definite"));
    const Moments genetic = momentsOf(world, fish, "Len_A", "Wt_A");
    // Taking the root of the negative pivot 1 - 9 would give NaN, which would spread into the
    // fish's traits.
    EXPECT_FALSE(std::isnan(genetic.mean[0]));
    // The covariance falls to 0 while the variance checked next keeps its value of 1, so only the
    // correlation is dropped.
    EXPECT_NEAR(genetic.covariance[0][1], 0.0, 0.06);
    EXPECT_NEAR(genetic.covariance[0][0], 1.0, 0.1);
}

TEST(SalmonDraw, AnUnreadableCorrelationFileLeavesTheFishWithoutValues)
{
    SalmonModel world("", twoTraitBlock(correlations(0.0f, 0.0f, "BaseTraits", "missing.xml")));
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    std::vector<IndividualImp*> fish = school(world, 3);
    AlertCapture capture;
    block->salmonSelectMultivariateNormalValues(fish, nullptr, nullptr, 1.0f, nullptr);
    block->salmonSelectMultivariateNormalValues(fish, nullptr, nullptr, 1.0f, nullptr);
    // Two draws, one alert: the failed load is not reported again for the same file name.
    EXPECT_EQ(capture.alerts.size(), 1u);
    EXPECT_EQ(block->getCorrelationSource(), 'U');
    // The block's mean is 10, so a value still at 0 shows that no draw was written.
    for (IndividualImp* f : fish)
        EXPECT_FLOAT_EQ(world.get(f, "Len_A"), 0.0f);

    // The file name edited to "None" between draws: constant correlations
    // from the next draw on.
    const kelString none("None");
    // The edit is made on the same block, so the draw must notice the new name and not hold on to
    // the earlier failure.
    ASSERT_TRUE(block->getParameter("Correlation filename")->setValue(&none, "string"));
    block->salmonSelectMultivariateNormalValues(fish, nullptr, nullptr, 1.0f, nullptr);
    EXPECT_EQ(capture.alerts.size(), 1u);
    EXPECT_EQ(block->getCorrelationSource(), 'G');
    // Drawn values lie around 10 with a standard deviation of 1, so 0 would be ten deviations
    // away.
    for (IndividualImp* f : fish)
        EXPECT_NE(world.get(f, "Len_A"), 0.0f);
}

TEST(SalmonDraw, AnEmptyListDrawsNothing)
{
    SalmonModel world;
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    // Takes the first number after seed -3 as a reference and then seeds again. If the empty draw
    // used up even one random number, the next one would differ from the reference.
    kelTools::sRandomState = -3;
    const float before = kelTools::randomFloat();
    kelTools::sRandomState = -3;
    block->salmonSelectMultivariateNormalValues({}, nullptr, nullptr, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(kelTools::randomFloat(), before);
}

TEST(SalmonCovariance, FactorsSemiDefiniteAndRefusesIndefinite)
{
    struct Case {
        double a, b, c; // [[a, b], [b, c]]
        bool factors;
    };
    // The accepted cases include zero pivots, first in [[0, 0], [0, 1]] and second in [[1, 1], [1,
    // 1]]. [[1, 2], [2, 1]] fails on 1 - 4 = -3, and [[0, 1], [1, 1]] fails because a zero pivot
    // can't carry the off-diagonal 1.
    const Case cases[] = {{4, 2, 2, true}, {1, 0, 0, true}, {0, 0, 1, true}, {1, 1, 1, true},
                          {1, 2, 1, false}, {-1, 0, 1, false}, {0, 1, 1, false}};
    for (const Case& c : cases) {
        kelMatrix s(2, 2);
        s.setAt(0, 0, c.a);
        s.setAt(0, 1, c.b);
        s.setAt(1, 0, c.b);
        s.setAt(1, 1, c.c);
        kelMatrix l(2, 2);
        ASSERT_EQ(SalmonCovariance::choleskyFactor(s, l), c.factors) << c.a << " " << c.b << " " << c.c;
        // After a refusal the contents of l are not looked at.
        if (!c.factors)
            continue;
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k) {
                // Row r times row k of l is one entry of the factor times its transpose. [[4, 2],
                // [2, 2]] factors into [[2, 0], [1, 1]], whose last entry gives 1 * 1 + 1 * 1 = 2.
                const double product = l.getAt(r, 0) * l.getAt(k, 0) + l.getAt(r, 1) * l.getAt(k, 1);
                EXPECT_NEAR(product, s.getAt(r, k), 1e-9);
            }
    }
}
