/*
 * Checks a set of static helpers for comparing, parsing, rounding, angles, lists and filtering
 * individuals. Most cases call a helper with fixed input and compare the result, and the longer
 * sets are tables whose loops print the input when a case fails. The helper that turns a fraction
 * into a whole number by chance depends on the shared state of the random generator, so its test
 * sets that state before each sequence.
 */
#include "engine/core/vantorglobals.h"

#include "engine/population/individualimp.h"
#include "tests/engine/support/population_doubles.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vantor;

// The type is stored as a plain int and cast at the call, so the table can also hold a bare number
// such as 7. Rounded equality compares whole numbers: 2.5 and 3.4 both give 3, while 2.49 gives 2.
TEST(VantorGlobalsTest, CompareFloatsByType)
{
    // nextafter gives the neighbouring float. That gap is about 1.2e-7 at 1.0 but only about
    // 7.5e-9 at 0.1, so one step lies outside the tolerance in the first case and inside it in the
    // second.
    const float next1 = std::nextafter(1.0f, 2.0f);
    const float next01 = std::nextafter(0.1f, 1.0f);
    const struct {
        float a, b;
        int type;
        bool expected;
    } cases[] = {
        {2.0f, 1.0f, COMPARE_GREATER, true},
        {1.0f, 1.0f, COMPARE_GREATER, false},
        {1.0f, 2.0f, COMPARE_LESS, true},
        {1.0f, next1, COMPARE_EQUAL, false}, // 1.00000012 differs by more than 1e-7
        {0.1f, next01, COMPARE_EQUAL, true},
        {1.0f, next1, COMPARE_NOT_EQUAL, true},
        {0.1f, next01, COMPARE_NOT_EQUAL, false},
        {2.5f, 3.4f, COMPARE_EQUAL_ROUNDED, true},  // halves round away from zero
        {-2.5f, -3.4f, COMPARE_EQUAL_ROUNDED, true},
        {2.49f, 2.5f, COMPARE_EQUAL_ROUNDED, false},
        {1.0f, 1.0f, COMPARE_GREATER_OR_EQUAL, true},
        {1.0f, 1.0f, COMPARE_LESS_OR_EQUAL, true},
        {0.5f, 1.0f, COMPARE_GREATER_OR_EQUAL, false},
        {5.0f, 1.0f, COMPARE_LOWEST, false},
        {5.0f, 1.0f, COMPARE_HIGHEST, false},
        {5.0f, 1.0f, 7, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VantorGlobals::compareFloats(c.a, c.b, CompareType(c.type)), c.expected)
            << c.a << " " << c.b << " type " << c.type;
    }
}

// The phrases overlap, so the order in which they are looked for matters: "greater than or equal
// to" also contains "greater than" and "equal to", and "unequal" contains "equal". Text with no
// known phrase, including empty text, falls back to equality.
TEST(VantorGlobalsTest, CompareTypeWords)
{
    const struct {
        const char* text;
        CompareType expected;
    } cases[] = {
        {"greater than or equal to", COMPARE_GREATER_OR_EQUAL},
        {"GREATER THAN OR EQUAL TO", COMPARE_GREATER_OR_EQUAL},
        {"greater than", COMPARE_GREATER},
        {"less than", COMPARE_LESS},
        {"less than or equal to", COMPARE_LESS_OR_EQUAL},
        {"not equal to", COMPARE_NOT_EQUAL},
        {"unequal", COMPARE_NOT_EQUAL},
        {"equal to", COMPARE_EQUAL},
        {"", COMPARE_EQUAL},
        {"banana", COMPARE_EQUAL},
        {"pick the lowest", COMPARE_LOWEST},
        {"Highest value", COMPARE_HIGHEST},
        {"greatest or lowest", COMPARE_LOWEST}, // "lowest" is looked for first
    };
    for (const auto& c : cases)
        EXPECT_EQ(VantorGlobals::getCompareTypeFromString(c.text), c.expected) << c.text;
}

// The whole text has to match, which matters because "female" contains "male". Case is ignored but
// spaces are not trimmed, so "female " with a trailing space gives no gender, and "upward" is not
// taken for "up".
TEST(VantorGlobalsTest, GenderAndSearchWordsMatchWholeWordsInAnyCase)
{
    const struct {
        const char* text;
        GenderType expected;
    } genders[] = {
        {"FEMALES", GENDER_FEMALE},
        {"Female Gender", GENDER_FEMALE},
        {"femalegender", GENDER_FEMALE},
        {"male", GENDER_MALE},      {"Males", GENDER_MALE},          {"male gender", GENDER_MALE},
        {"either", GENDER_NONE},    {"No Gender", GENDER_NONE},      {"false", GENDER_NONE},
        {"fem", GENDER_NONE},       {"", GENDER_NONE},               {"female ", GENDER_NONE},
    };
    for (const auto& c : genders)
        EXPECT_EQ(VantorGlobals::getGenderFromString(c.text), c.expected) << c.text;

    const struct {
        const char* text;
        SearchLimitType expected;
    } limits[] = {{"UP", SEARCH_LIMIT_UP},       {"down", SEARCH_LIMIT_DOWN},
                  {"Right", SEARCH_LIMIT_RIGHT}, {"left", SEARCH_LIMIT_LEFT},
                  {"upward", SEARCH_LIMIT_NONE}, {"", SEARCH_LIMIT_NONE}};
    for (const auto& c : limits)
        EXPECT_EQ(VantorGlobals::getSearchLimitFromString(c.text), c.expected) << c.text;
}

// The results are those of adding 0.5 and cutting off the fraction: 2.49 becomes 2.99 and then 2,
// and -1.7 becomes -1.2 and then -1. This differs from the rounded comparison above, where halves
// go away from zero.
TEST(VantorGlobalsTest, RoundingTruncatesNegativesTowardZero)
{
    EXPECT_EQ(VantorGlobals::roundNumber(2.5f), 3);
    EXPECT_EQ(VantorGlobals::roundNumber(2.49f), 2);
    EXPECT_EQ(VantorGlobals::roundNumber(-1.7f), -1);
    EXPECT_EQ(VantorGlobals::roundNumber(0.0f), 0);
}

TEST(VantorGlobalsTest, ProbabilisticIntDrawsOnlyForAFraction)
{
    // Setting the state twice to the same value makes the sequence repeat, so the first draw is
    // known in advance.
    kelTools::sRandomState = -7;
    const float first = kelTools::randomFloat();
    kelTools::sRandomState = -7;
    EXPECT_EQ(VantorGlobals::getProbabilisticIntFromFloat(3.0f), 3);
    EXPECT_EQ(VantorGlobals::getProbabilisticIntFromFloat(-2.5f), -2);
    // Neither call drew: the next draw is still the first of the sequence.
    EXPECT_EQ(kelTools::randomFloat(), first);

    // With a fraction of 0.5 the result is 5 when the draw is below 0.5 and 4 otherwise.
    kelTools::sRandomState = -7;
    const int drawn = VantorGlobals::getProbabilisticIntFromFloat(4.5f);
    EXPECT_EQ(drawn, 0.5f > first ? 5 : 4);
}

// Two characters are swapped and a single one is returned as it is. The other lengths tried, none
// and three, give an empty string.
TEST(VantorGlobalsTest, SwitchAllelesByLength)
{
    EXPECT_EQ(VantorGlobals::switchAlleles("Aa"), kelString("aA"));
    EXPECT_EQ(VantorGlobals::switchAlleles("A"), kelString("A"));
    EXPECT_EQ(VantorGlobals::switchAlleles("AaB"), kelString());
    EXPECT_EQ(VantorGlobals::switchAlleles(""), kelString());
}

// The arguments are x and then y. On the vertical axis the sign of y decides between plus and
// minus half pi, and the origin counts as plus. The exact comparisons cast the constant to float,
// since the result is a float.
TEST(VantorGlobalsTest, AngleWithXAxisCoversEveryQuadrant)
{
    EXPECT_EQ(VantorGlobals::getAngleWithXAxis(0.0f, -2.0f), float(-1.5707963269));
    EXPECT_EQ(VantorGlobals::getAngleWithXAxis(0.0f, 0.0f), float(1.5707963269));
    EXPECT_EQ(VantorGlobals::getAngleWithXAxis(-1.0f, 0.0f), float(3.1415926538));
    EXPECT_NEAR(VantorGlobals::getAngleWithXAxis(1.0f, 1.0f), 0.785398f, 1e-6);
    EXPECT_NEAR(VantorGlobals::getAngleWithXAxis(-1.0f, 1.0f), 2.356194f, 1e-6);
    EXPECT_NEAR(VantorGlobals::getAngleWithXAxis(-1.0f, -1.0f), -2.356194f, 1e-6);
    EXPECT_FLOAT_EQ(VantorGlobals::getSpeed(3.0f, 4.0f), 5.0f);
}

TEST(VantorGlobalsTest, TurningGoesTheShortWayAndNeverOvershoots)
{
    // From 3.0 toward -3.0 the short way (0.2832) crosses pi.
    EXPECT_NEAR(VantorGlobals::turnToward(3.0f, -3.0f, 0.5f), -3.0f, 1e-5);
    EXPECT_NEAR(VantorGlobals::turnToward(0.0f, 1.0f, 0.25f), 0.25f, 1e-6);
    EXPECT_NEAR(VantorGlobals::turnToward(1.0f, 0.0f, 0.25f), 0.75f, 1e-6);
    EXPECT_NEAR(VantorGlobals::turnToward(0.0f, 0.1f, 0.25f), 0.1f, 1e-6);
    // Fleeing a threat ahead and to the left turns right, toward its opposite.
    EXPECT_NEAR(VantorGlobals::turnAway(0.0f, 0.5f, 0.5f), -0.5f, 1e-6);
    EXPECT_NEAR(VantorGlobals::turnAway(0.0f, -0.5f, 0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(VantorGlobals::correctAngle(4.0f), 4.0f - 6.2831853076f, 1e-6);
    EXPECT_NEAR(VantorGlobals::correctAngle(-4.0f), -4.0f + 6.2831853076f, 1e-6);
    EXPECT_EQ(VantorGlobals::correctAngle(1.0f), 1.0f);
}

// A rod of length 4 centred on x = 1 at angle 0 reaches 2 to each side, to 3 and -1. At a quarter
// turn a rod of length 2 has its plus end 1 above the centre.
TEST(VantorGlobalsTest, RodEndPointsLieHalfALengthEachSide)
{
    kelPosition plus, minus;
    VantorGlobals::calculateEndPoints(kelPosition(1.0f, 2.0f), 4.0f, 0.0f, plus, minus);
    EXPECT_FLOAT_EQ(plus.x, 3.0f);
    EXPECT_FLOAT_EQ(plus.y, 2.0f);
    EXPECT_FLOAT_EQ(minus.x, -1.0f);
    EXPECT_FLOAT_EQ(minus.y, 2.0f);
    VantorGlobals::calculatePlusEnd(kelPosition(0.0f, 0.0f), 2.0f, 1.5707963f, plus);
    EXPECT_NEAR(plus.x, 0.0f, 1e-6);
    EXPECT_NEAR(plus.y, 1.0f, 1e-6);
}

TEST(VantorGlobalsTest, ListsAndMembership)
{
    // Fox appears twice, so the index test shows that the first match is returned. Matching is by
    // exact case, and a missing name gives -1.
    const kelStringVector names = {"Fox", "hare", "Fox"};
    EXPECT_TRUE(VantorGlobals::stringInVector("Fox", names));
    EXPECT_FALSE(VantorGlobals::stringInVector("fox", names));
    EXPECT_EQ(VantorGlobals::stringIndexInVector("Fox", names), 0);
    EXPECT_EQ(VantorGlobals::stringIndexInVector("Hare", names), -1);
    EXPECT_FALSE(VantorGlobals::stringInList("Fox", {}));
    EXPECT_TRUE(VantorGlobals::stringInList("hare", {"Fox", "hare"}));
    EXPECT_TRUE(VantorGlobals::intInVector(3, {1, 3}));
    EXPECT_FALSE(VantorGlobals::intInVector(2, {1, 3}));

    // Each weight is divided by the sum, 1 + 3 = 4, which gives 0.25 and 0.75.
    const std::vector<double> unity = VantorGlobals::makeSumToUnity({1.0, 3.0});
    ASSERT_EQ(unity.size(), 2u);
    EXPECT_DOUBLE_EQ(unity[0], 0.25);
    EXPECT_DOUBLE_EQ(unity[1], 0.75);
    // Zero weights have no proportions and stay as they are.
    EXPECT_EQ(VantorGlobals::makeSumToUnity({0.0, 0.0}), (std::vector<double>{0.0, 0.0}));

    // The point (1, 1) lies about 1.41 from the centre, inside 1.5. A point at exactly the radius
    // counts as outside.
    const kelPosition origin(0.0f, 0.0f);
    EXPECT_TRUE(VantorGlobals::pointInCircle(kelPosition(1.0f, 1.0f), origin, 1.5f));
    EXPECT_FALSE(VantorGlobals::pointInCircle(kelPosition(3.0f, 4.0f), origin, 5.0f)); // on the rim
}

using EngineDoubles::GenderedIndividual;

TEST(VantorGlobalsTest, IndividualFiltersKeepInputOrder)
{
    SpeciesImp deer("Deer");
    SpeciesImp elk("Elk");
    GenderedIndividual doe(&deer, GENDER_FEMALE);
    GenderedIndividual stag(&deer, GENDER_MALE);
    GenderedIndividual cow(&elk, GENDER_FEMALE);

    std::vector<IndividualImp*> females{&doe}; // appended to, never cleared
    VantorGlobals::getIndividualsOfGender({&doe, &stag, &cow}, females, GENDER_FEMALE);
    EXPECT_EQ(females, (std::vector<IndividualImp*>{&doe, &doe, &cow}));
    // The same filter is used here with lists of the Individual type instead of IndividualImp.
    std::vector<Individual*> males;
    const std::vector<Individual*> herd{&cow, &stag};
    VantorGlobals::getIndividualsOfGender(herd, males, GENDER_MALE);
    EXPECT_EQ(males, std::vector<Individual*>{&stag});

    EXPECT_TRUE(VantorGlobals::individualIsOfSpecies(&cow, {&deer, &elk}));
    EXPECT_FALSE(VantorGlobals::individualIsOfSpecies(&cow, {&deer}));

    // Starts at a value the map does not hold, so the first call is seen to write it. The failed
    // lookup for elk leaves the 2.5 from before, so callers must check the returned flag and not
    // the number.
    float number = -1.0f;
    const std::map<Species*, float> numbers{{&deer, 2.5f}};
    EXPECT_TRUE(VantorGlobals::getSpeciesNumber(numbers, &deer, number));
    EXPECT_EQ(number, 2.5f);
    EXPECT_FALSE(VantorGlobals::getSpeciesNumber(numbers, &elk, number));
    EXPECT_EQ(number, 2.5f);
}
