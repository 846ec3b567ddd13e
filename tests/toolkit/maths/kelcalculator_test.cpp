/*
 * Runs the calculators the way a page would: inputs are stored as texts in the global
 * kelDataHolder, a calculator is looked up by name and run, and its output texts are read back.
 * The fixture clears the holder around each test and destroys the manager afterwards, so no values
 * or cached results pass between tests. Within a test, inputs and outputs persist from one run to
 * the next, and many checks rely on that to show that a refused run left an earlier result alone.
 * A few tests call the numeric functions directly, where formatted text would hide the precision.
 */
#include "toolkit/maths/kelcalculatormanager.h"

#include "toolkit/data/keldataholder.h"
#include "toolkit/maths/kelbetafunccalculator.h"
#include "toolkit/maths/kelftestcalculator.h"
#include "toolkit/maths/kelmultiplicationcalculator.h"
#include "toolkit/maths/kelttestcalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Expected texts are 3 (or the asked) significant figures of value x
// 1.0000001, worked out with tests/data/text/num_block_reference.py; p-values
// come from tests/data/maths/reference_pvalues.py (mpmath).
class KelCalculators : public ::testing::Test
{
protected:
    void SetUp() override { kelDataHolder::deleteAllGroups(); }
    void TearDown() override
    {
        // Without this the manager would outlive the test, and the lookup that expects no manager
        // could find one.
        kelCalculatorManager::destroyInstance();
        kelDataHolder::deleteAllGroups();
    }

    // Only the named values change; those set earlier in the same test stay in force, so later
    // calls list just the differences.
    static void set(std::map<kelString, kelString> inputs)
    {
        for (const auto& input : inputs)
            kelDataHolder::setDataHolderValue(input.first, input.second, "");
    }
    static kelString get(const char* name) { return kelDataHolder::getDataHolderValue(name, ""); }
    static bool run(const char* name)
    {
        // Lookup gives null until the manager exists, so it has to be created first.
        kelCalculatorManager::instance();
        kelCalculator* calculator = kelCalculatorManager::findCalculator(name);
        EXPECT_NE(calculator, nullptr) << name;
        return calculator && calculator->calculate();
    }
    // Returns the registered object that run("ttest") also uses, so its beta cache can be
    // inspected between runs.
    static kelTTestCalculator& tTest()
    {
        kelCalculatorManager::instance();
        return *dynamic_cast<kelTTestCalculator*>(kelCalculatorManager::findCalculator("ttest"));
    }
};

TEST_F(KelCalculators, ManagerFindsReplacesAndForgets)
{
    EXPECT_EQ(kelCalculatorManager::findCalculator("multiply"), nullptr);  // no manager yet
    kelCalculatorManager::instance();
    for (const char* name : {"chisquare_2var3obs", "ttest", "ftest", "multiply", "divide"})
        EXPECT_NE(kelCalculatorManager::findCalculator(name), nullptr) << name;
    EXPECT_EQ(kelCalculatorManager::findCalculator(""), nullptr);
    EXPECT_EQ(kelCalculatorManager::findCalculator("Multiply"), nullptr);

    // Constructing a calculator is enough to register it under its name in place of the current
    // one. Deleting it removes the entry, and the earlier calculator does not come back.
    auto* replacement = new kelMultiplicationCalculator;
    EXPECT_EQ(kelCalculatorManager::findCalculator("multiply"), replacement);
    delete replacement;
    EXPECT_EQ(kelCalculatorManager::findCalculator("multiply"), nullptr);
}

TEST_F(KelCalculators, ProductAndQuotient)
{
    set({{"factor1", "2.5"}, {"factor2", "4"}});
    EXPECT_TRUE(run("multiply"));
    EXPECT_EQ(get("product"), "10.0");
    set({{"factor1", ""}, {"mult_sigfigs", "2"}});
    // An empty factor counts as 0, so the product is 0 * 4, written with two significant figures.
    EXPECT_TRUE(run("multiply"));
    EXPECT_EQ(get("product"), "0.0");

    set({{"dividend", "7"}, {"divisor", "2"}, {"div_sigfigs", "2"}});
    EXPECT_TRUE(run("divide"));
    EXPECT_EQ(get("quotient"), "3.5");
    set({{"divisor", "0"}});
    // A zero divisor makes the run fail before the quotient is written, so the 3.5 from the
    // previous run remains.
    EXPECT_FALSE(run("divide"));
    EXPECT_EQ(get("quotient"), "3.5");
}

TEST_F(KelCalculators, TTest)
{
    set({{"ttest_tval", "0"}, {"ttest_dof", "10"}});
    EXPECT_TRUE(run("ttest"));
    EXPECT_EQ(get("ttest_pvalue"), "1.00");

    // The cached beta values sit a little below the exact ones, and the
    // trapezoid rule has its own error: within 1e-3 of the exact tail.
    set({{"ttest_tval", "-2.228"}, {"ttest_sigfigs", "6"}});
    // The p-value is two-tailed, so the negative t gives the same result as 2.228; the 10 degrees
    // of freedom carry over from above.
    EXPECT_TRUE(run("ttest"));
    EXPECT_NEAR(get("ttest_pvalue").toDouble(), 0.050011771817111365, 1e-3);

    // The first row can be checked by hand: for one degree of freedom p = 1 - 2 * atan(1) / pi =
    // 0.5.
    struct Case
    {
        double t;
        int nu;
        double p;
    } cases[] = {{1.0, 1, 0.5},         {3.0, 5, 0.030099247897462574}, {2.06, 25, 0.049952496772810679},
                 {1.5, 40, 0.14146677687914813}, {0.3, 100, 0.76479988030030349}};
    for (const Case& c : cases)
        EXPECT_NEAR(tTest().pValue(c.t, c.nu, kelTTestCalculator::kDefaultSteps), c.p, 1e-3) << c.nu;
}

TEST_F(KelCalculators, TTestRefusalsAndStepCap)
{
    set({{"ttest_tval", "2"}, {"ttest_pvalue", "old"}});
    EXPECT_FALSE(run("ttest"));  // no degrees of freedom
    set({{"ttest_tval", ""}, {"ttest_dof", "5"}});
    EXPECT_FALSE(run("ttest"));
    set({{"ttest_tval", "2"}, {"ttest_intsteps", "0"}});
    EXPECT_FALSE(run("ttest"));
    set({{"ttest_intsteps", "-5"}});
    EXPECT_FALSE(run("ttest"));
    EXPECT_EQ(get("ttest_pvalue"), "old");

    // A step count from a page is capped: 10^12 steps run as 10^6.
    const size_t cached = tTest().cachedBetaCount();
    set({{"ttest_tval", "2.042"}, {"ttest_dof", "30"}, {"ttest_intsteps", "1e12"}, {"ttest_sigfigs", "-12"}});
    EXPECT_TRUE(run("ttest"));
    // 30 lies beyond the seeded keys 0 to 20, so the run adds one cache entry. The count has to be
    // taken before the run for this difference to show.
    EXPECT_EQ(tTest().cachedBetaCount(), cached + 1);  // nu = 30 integrated once
    const double capped = tTest().pValue(2.042, 30, kelTTestCalculator::kMaxSteps);
    EXPECT_NEAR(get("ttest_pvalue").toDouble(), capped, 1e-8);  // written as a float
    EXPECT_NEAR(capped, 0.050028670656197901, 1e-3);
}

TEST_F(KelCalculators, CompleteBetaByTrapezoid)
{
    // Exact B(nu/2, 1/2): 2 for nu = 2, 0.50636271379952198 for nu = 25.
    EXPECT_NEAR(kelBetaFuncCalculator::integrateCompleteBeta(2, 10000), 2.0, 1e-3);
    EXPECT_NEAR(kelBetaFuncCalculator::integrateCompleteBeta(25, 10000), 0.50636271379952198, 1e-3);
    // Degrees of freedom of zero or less give 0 instead of an integration.
    EXPECT_EQ(kelBetaFuncCalculator::integrateCompleteBeta(0, 10000), 0.0);
    EXPECT_EQ(kelBetaFuncCalculator::integrateCompleteBeta(-3, 10000), 0.0);
    // Keys 0..20 come from the seeded table, not from integration.
    EXPECT_FLOAT_EQ(float(tTest().completeBeta(20, 3)), 0.5673999786376953f);
    EXPECT_FLOAT_EQ(float(tTest().completeBeta(1, 3)), 3.141300916671753f);
}

TEST_F(KelCalculators, FTest)
{
    set({{"ftest_fval", "1"}, {"ftest_dof1", "6"}, {"ftest_dof2", "6"}, {"ftest_alpha", "0.05"}});
    EXPECT_TRUE(run("ftest"));
    // With equal degrees of freedom F and 1 / F are distributed alike, so F = 1 splits the area in
    // half.
    EXPECT_EQ(get("ftest_pvalue"), "0.500");
    EXPECT_EQ(get("ftest_signif"), "NO");

    set({{"ftest_fval", "3.5"}, {"ftest_dof1", "3"}, {"ftest_dof2", "10"}, {"ftest_sigfigs", "-12"}});
    EXPECT_TRUE(run("ftest"));
    EXPECT_NEAR(get("ftest_pvalue").toDouble(), 0.057510063402259204, 1e-7);  // written as a float
    // Significance needs p below alpha: 0.0575 fails against 0.05 and passes against 0.06. An
    // empty alpha gives NO.
    EXPECT_EQ(get("ftest_signif"), "NO");
    set({{"ftest_alpha", "0.06"}});
    EXPECT_TRUE(run("ftest"));
    EXPECT_EQ(get("ftest_signif"), "YES");
    set({{"ftest_alpha", ""}});
    EXPECT_TRUE(run("ftest"));
    EXPECT_EQ(get("ftest_signif"), "NO");

    set({{"ftest_fval", "0"}, {"ftest_sigfigs", ""}});
    EXPECT_TRUE(run("ftest"));
    // F = 0 leaves the whole distribution in the upper tail, and the empty figure count falls back
    // to three.
    EXPECT_EQ(get("ftest_pvalue"), "1.00");
    EXPECT_NEAR(kelFTestCalculator::pValue(25, 5, 100), 2.8776208747930301e-16, 1e-27);

    set({{"ftest_pvalue", "old"}});
    // Order matters, because each entry is laid over the ones before it. The second restores a
    // valid F so that only 0.9 degrees of freedom can cause the refusal, and later entries repair
    // the previous fault in the same way.
    const std::map<kelString, kelString> refused[] = {
        {{"ftest_fval", "-1"}}, {{"ftest_fval", "2"}, {"ftest_dof1", "0.9"}}, {{"ftest_dof1", "3"}, {"ftest_dof2", ""}},
        {{"ftest_dof2", "-4"}}, {{"ftest_dof2", "4"}, {"ftest_fval", ""}},
    };
    for (const auto& inputs : refused) {
        set(inputs);
        EXPECT_FALSE(run("ftest"));
        EXPECT_EQ(get("ftest_pvalue"), "old");
    }
}

TEST_F(KelCalculators, HardyWeinbergChiSquare)
{
    const char* outputs[] = {"chi_exp1", "chi_exp2", "chi_exp3", "chi_chi1", "chi_chi2", "chi_chi3", "chi_chisquare"};
    auto results = [&]() {
        std::vector<kelString> r;
        for (const char* o : outputs)
            r.push_back(get(o));
        return r;
    };
    using Texts = std::vector<kelString>;

    set({{"chi_obs1", "25"}, {"chi_obs2", "50"}, {"chi_obs3", "25"}});
    EXPECT_TRUE(run("chisquare_2var3obs"));
    // The first allele's share is (2 * 25 + 50) / 200 = 0.5, so the expected counts equal the
    // observed ones and every term is zero.
    EXPECT_EQ(results(), (Texts{"25.0", "50.0", "25.0", "0.00", "0.00", "0.00", "0.00"}));

    // p = 0.625, q = 0.375 of 32: expected 12.5, 15, 4.5.
    set({{"chi_obs1", "10"}, {"chi_obs2", "20.9"}, {"chi_obs3", "2"}});
    EXPECT_TRUE(run("chisquare_2var3obs"));
    // The 20.9 is cut to 20, giving the total of 32 and p = (2 * 10 + 20) / 64. The terms are 2.5²
    // / 12.5 = 0.5, 5² / 15 = 1.67 and 2.5² / 4.5 = 1.39, which sum to 3.56.
    EXPECT_EQ(results(), (Texts{"12.5", "15.0", "4.50", "0.500", "1.67", "1.39", "3.56"}));

    set({{"chi_obs1", "0"}, {"chi_obs2", "0"}, {"chi_obs3", "0"}});
    EXPECT_FALSE(run("chisquare_2var3obs"));
    EXPECT_EQ(get("chi_chisquare"), "3.56");  // nothing written
    // All in one homozygote: an expected count of 0.
    set({{"chi_obs1", "10"}});
    // Counts of 10, 0 and 0 make q zero, and a term would divide by the expected count; the
    // outputs of the earlier run stay.
    EXPECT_FALSE(run("chisquare_2var3obs"));
    EXPECT_EQ(get("chi_exp1"), "12.5");

    set({{"chi_obs2", "-1"}});
    EXPECT_FALSE(run("chisquare_2var3obs"));
    // A negative count blanks all seven outputs, unlike the refusals above, which keep the old
    // texts.
    EXPECT_EQ(results(), (Texts(7, "")));
}

} // namespace
