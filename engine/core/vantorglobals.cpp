/*
 * Searches, normalises, compares, rounds and turns values for the rest of the engine. Some helpers
 * are layered: turnAway reverses a heading and hands it to turnToward, which finishes in
 * correctAngle, and stringInVector rests on stringIndexInVector, so a change to the inner one
 * reaches the outer. The word parsers do not report unknown text but fall back to a fixed value,
 * so a caller cannot tell a misspelt word from the default.
 */
#include "engine/core/vantorglobals.h"

#include "engine/core/individual.h"
#include "engine/population/individualimp.h"
#include "toolkit/maths/random.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

namespace {

// A template, because a vector of IndividualImp pointers does not convert to a vector of
// Individual pointers. Matches are appended in input order and out is not cleared first. The two
// vectors must be different objects, since push_back could invalidate the loop's iterators, and no
// element may be null.
template <typename T>
void collectOfGender(const std::vector<T*>& in, std::vector<T*>& out, GenderType gender)
{
    for (T* individual : in) {
        if (individual->getGender() == gender)
            out.push_back(individual);
    }
}

bool wordIn(const kelString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.equals(word, false))
            return true;
    }
    return false;
}

} // namespace

bool VantorGlobals::individualIsOfSpecies(Individual* individual,
                                          const std::vector<Species*>& species)
{
    Species* own = individual->getSpecies();
    // Compares pointers, not names; an empty list gives false.
    return std::find(species.begin(), species.end(), own) != species.end();
}

void VantorGlobals::getIndividualsOfGender(const std::vector<IndividualImp*>& in,
                                           std::vector<IndividualImp*>& out, GenderType gender)
{
    collectOfGender(in, out, gender);
}

void VantorGlobals::getIndividualsOfGender(const std::vector<Individual*>& in,
                                           std::vector<Individual*>& out, GenderType gender)
{
    collectOfGender(in, out, gender);
}

bool VantorGlobals::stringInVector(kelString text, const kelStringVector& texts)
{
    return stringIndexInVector(text, texts) >= 0;
}

int VantorGlobals::stringIndexInVector(kelString text, const kelStringVector& texts)
{
    // The first match wins when a text occurs twice, and -1 means absent, which is why
    // stringInVector tests for >= 0.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].equals(text))
            return int(i);
    }
    return -1;
}

bool VantorGlobals::stringInList(kelString text, const std::list<kelString>& texts)
{
    for (const kelString& element : texts) {
        if (element.equals(text))
            return true;
    }
    return false;
}

bool VantorGlobals::intInVector(int value, const std::vector<int>& values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool VantorGlobals::getSpeciesNumber(const std::map<Species*, float>& numbers, Species* species,
                                     float& number)
{
    const auto found = numbers.find(species);
    if (found == numbers.end())
        return false;
    number = found->second;
    return true;
}

std::vector<double> VantorGlobals::makeSumToUnity(const std::vector<double>& weights)
{
    double sum = 0.0;
    for (double w : weights)
        sum += w;
    std::vector<double> result(weights);
    // Avoids a division by zero; an empty list also sums to 0 and leaves here. Otherwise weights 1
    // and 3 become 0.25 and 0.75.
    if (sum == 0.0)
        return result;
    for (double& w : result)
        w /= sum;
    return result;
}

bool VantorGlobals::compareFloats(float first, float second, CompareType type)
{
    switch (type) {
    case COMPARE_GREATER:
        return first > second;
    case COMPARE_LESS:
        return first < second;
    case COMPARE_EQUAL:
        // The tolerance is absolute. Neighbouring floats just below 1 lie about 6e-8 apart and
        // count as equal, while distinct floats from 1 upward differ by more than 1e-7, so there
        // the test amounts to exact equality.
        return std::fabs(double(first - second)) < 1e-7;
    case COMPARE_EQUAL_ROUNDED:
        return std::lround(first) == std::lround(second);
    case COMPARE_GREATER_OR_EQUAL:
        return first >= second;
    case COMPARE_LESS_OR_EQUAL:
        return first <= second;
    case COMPARE_NOT_EQUAL:
        return std::fabs(double(first - second)) > 1e-7;
    // COMPARE_LOWEST and COMPARE_HIGHEST end here too: they rank a whole set, which a comparison
    // of two values cannot do.
    default:
        return false;
    }
}

bool VantorGlobals::pointInCircle(const kelPosition& point, const kelPosition& centre,
                                  float radius)
{
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Comparing squares saves the root. The test is strict, so a point on the rim is outside:
    // radius 5 and offset (3, 4) give 25 > 25, false.
    return radius * radius > dx * dx + dy * dy;
}

float VantorGlobals::getAngleWithXAxis(float dx, float dy)
{
    // Keeps the division below from a zero divisor. A zero vector has no direction and gets
    // +kHalfPi.
    if (dx == 0.0f)
        return float(dy < 0.0f ? -kHalfPi : kHalfPi);
    const float ratio = dy / dx;
    const float angle = float(std::atan(double(ratio)));
    // atan sees only the ratio and answers for the right half-plane, so a leftward vector needs
    // half a turn more. For (-1, 1) the ratio is -1 and -pi/4 becomes 3pi/4; for (-1, -1) pi/4
    // becomes -3pi/4.
    if (dx < 0.0f)
        return angle <= 0.0f ? float(angle + kPi) : float(angle - kPi);
    return angle;
}

float VantorGlobals::getSpeed(float vx, float vy)
{
    return std::sqrt(vx * vx + vy * vy);
}

float VantorGlobals::correctAngle(float angle)
{
    // Takes off a single turn, so the input must lie within 3 pi of zero for the result to land in
    // -pi..pi.
    if (angle > kPi)
        return float(angle - kTwoPi);
    if (angle < -kPi)
        return float(angle + kTwoPi);
    return angle;
}

float VantorGlobals::turnToward(float heading, float targetHeading, float largestTurn)
{
    float h = heading;
    // Takes the shorter way round and never oversteps the target. From 3.0 to -3.0 the direct way
    // is 6.0, more than pi, so the heading grows by at most 6.283 - 6.0 = 0.283 and passes through
    // pi; correctAngle then brings it back into range.
    if (h > targetHeading) {
        const float d = h - targetHeading;
        if (d < kPi)
            h = h - std::min(largestTurn, d);
        else
            h = float(h + std::min(double(largestTurn), kTwoPi - d));
    } else {
        const float d = targetHeading - h;
        if (d < kPi)
            h = h + std::min(largestTurn, d);
        else
            h = float(h - std::min(double(largestTurn), kTwoPi - d));
    }
    return correctAngle(h);
}

float VantorGlobals::turnAway(float heading, float headingToFlee, float largestTurn)
{
    // The opposite heading, with the sign of the half turn chosen so that it stays within -pi..pi:
    // fleeing 1.0 aims at about -2.14.
    const float target =
        headingToFlee < 0.0f ? float(headingToFlee + kPi) : float(headingToFlee - kPi);
    return turnToward(heading, target, largestTurn);
}

int VantorGlobals::roundNumber(float value)
{
    const int whole = int(value);
    return value - float(whole) >= 0.5f ? whole + 1 : whole;
}

int VantorGlobals::getProbabilisticIntFromFloat(float value)
{
    const int whole = int(value);
    const float fraction = value - float(whole);
    // Whole numbers return without a draw, so they do not advance the generator. A value of 2.3
    // gives 3 in about 30 percent of calls and 2 otherwise.
    if (!(fraction > 0.0f))
        return whole;
    return fraction > kelTools::randomFloat() ? whole + 1 : whole;
}

kelString VantorGlobals::switchAlleles(kelString genotype)
{
    if (genotype.size() == 1)
        return genotype;
    // Only one or two characters form a genotype here; other lengths, the empty text included,
    // give an empty string.
    if (genotype.size() != 2)
        return kelString();
    kelString swapped;
    swapped.append(genotype.at(1));
    swapped.append(genotype.at(0));
    return swapped;
}

void VantorGlobals::calculateEndPoints(const kelPosition& centre, float length, float angle,
                                       kelPosition& plusEnd, kelPosition& minusEnd)
{
    // The ends lie half a length either side of the centre: length 4 at angle 0 around (10, 5)
    // gives (12, 5) and (8, 5). plusEnd must not be the object passed as centre, because it is
    // written before the minus end is worked out.
    calculatePlusEnd(centre, length, angle, plusEnd);
    calculateMinusEnd(centre, length, angle, minusEnd);
}

void VantorGlobals::calculatePlusEnd(const kelPosition& centre, float length, float angle,
                                     kelPosition& plusEnd)
{
    const float half = length * 0.5f;
    plusEnd.x = centre.x + std::cos(angle) * half;
    plusEnd.y = centre.y + std::sin(angle) * half;
}

void VantorGlobals::calculateMinusEnd(const kelPosition& centre, float length, float angle,
                                      kelPosition& minusEnd)
{
    const float half = length * 0.5f;
    minusEnd.x = centre.x - std::cos(angle) * half;
    minusEnd.y = centre.y - std::sin(angle) * half;
}

GenderType VantorGlobals::getGenderFromString(kelString text)
{
    if (wordIn(text, {"none", "no gender", "false", "nogender", "any", "either"}))
        return GENDER_NONE;
    if (wordIn(text, {"female", "females", "female gender", "femalegender"}))
        return GENDER_FEMALE;
    if (wordIn(text, {"male", "males", "male gender", "malegender"}))
        return GENDER_MALE;
    // Unknown words are treated like "any".
    return GENDER_NONE;
}

SearchLimitType VantorGlobals::getSearchLimitFromString(kelString text)
{
    if (text.equals("up", false))
        return SEARCH_LIMIT_UP;
    if (text.equals("down", false))
        return SEARCH_LIMIT_DOWN;
    if (text.equals("right", false))
        return SEARCH_LIMIT_RIGHT;
    if (text.equals("left", false))
        return SEARCH_LIMIT_LEFT;
    return SEARCH_LIMIT_NONE;
}

CompareType VantorGlobals::getCompareTypeFromString(kelString text)
{
    const kelString lower = text.toLower();
    // Must come before the switch on the first letter, which would read "lowest" as less and
    // "highest" as equal.
    if (lower.indexOf("lowest") >= 0)
        return COMPARE_LOWEST;
    if (lower.indexOf("highest") >= 0)
        return COMPARE_HIGHEST;
    const bool hasEqual = lower.indexOf("equal") >= 0;
    // The first letter picks the relation and "equal" anywhere in the text widens it: "greater or
    // equal" gives COMPARE_GREATER_OR_EQUAL. Empty text has no first character to read, so it
    // takes '\0' and ends as COMPARE_EQUAL.
    switch (lower.isEmpty() ? '\0' : lower.at(0)) {
    case 'g':
        return hasEqual ? COMPARE_GREATER_OR_EQUAL : COMPARE_GREATER;
    case 'l':
        return hasEqual ? COMPARE_LESS_OR_EQUAL : COMPARE_LESS;
    case 'n':
    case 'u':
        return COMPARE_NOT_EQUAL;
    default:
        return COMPARE_EQUAL;
    }
}

} // namespace Vantor
