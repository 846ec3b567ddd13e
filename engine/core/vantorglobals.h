// VantorGlobals: the static helpers that the engine's rules, getters, traits
// and loaders share: filters and membership tests on lists, normalised
// weights, the float comparison of every threshold rule, heading arithmetic
// for movement rules, the words accepted for genders, comparisons and search
// directions, rounding, and the end points of a rod-shaped object.
//
// It holds no state. Angles are radians from the positive x axis toward the
// positive y axis, kept in -pi..pi; the constants are the fixed doubles below
// (not the library's pi), because stored runs depend on their exact values.
// Only getProbabilisticIntFromFloat draws from the process-wide generator.
#pragma once

#include "engine/core/vantortypes.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

#include <list>
#include <map>
#include <vector>

namespace Vantor {

class Individual;
class IndividualImp;
class Species;

class VantorGlobals
{
public:
    static constexpr double kPi = 3.1415926538;
    static constexpr double kTwoPi = 6.2831853076;
    static constexpr double kHalfPi = 1.5707963269;

    VantorGlobals() = delete;

    // Lists and membership.
    static bool individualIsOfSpecies(Individual* individual, const std::vector<Species*>& species);
    static void getIndividualsOfGender(const std::vector<IndividualImp*>& in,
                                       std::vector<IndividualImp*>& out, GenderType gender);
    static void getIndividualsOfGender(const std::vector<Individual*>& in,
                                       std::vector<Individual*>& out, GenderType gender);
    static bool stringInVector(kelString text, const kelStringVector& texts);
    static int stringIndexInVector(kelString text, const kelStringVector& texts);
    static bool stringInList(kelString text, const std::list<kelString>& texts);
    static bool intInVector(int value, const std::vector<int>& values);
    // True, with the mapped value in `number`, when the species is a key;
    // false with `number` untouched otherwise.
    static bool getSpeciesNumber(const std::map<Species*, float>& numbers, Species* species,
                                 float& number);
    // Each weight divided by the sum of all. Weights that sum to zero have no
    // proportions and come back unchanged.
    static std::vector<double> makeSumToUnity(const std::vector<double>& weights);

    // Numbers and geometry.
    static bool compareFloats(float first, float second, CompareType type);
    static bool pointInCircle(const kelPosition& point, const kelPosition& centre, float radius);
    static float getAngleWithXAxis(float dx, float dy);
    static float getSpeed(float vx, float vy);
    static float correctAngle(float angle);
    static float turnToward(float heading, float targetHeading, float largestTurn);
    static float turnAway(float heading, float headingToFlee, float largestTurn);
    static int roundNumber(float value);
    static int getProbabilisticIntFromFloat(float value);
    static kelString switchAlleles(kelString genotype);
    static void calculateEndPoints(const kelPosition& centre, float length, float angle,
                                   kelPosition& plusEnd, kelPosition& minusEnd);
    static void calculatePlusEnd(const kelPosition& centre, float length, float angle,
                                 kelPosition& plusEnd);
    static void calculateMinusEnd(const kelPosition& centre, float length, float angle,
                                  kelPosition& minusEnd);

    // Words.
    static GenderType getGenderFromString(kelString text);
    static SearchLimitType getSearchLimitFromString(kelString text);
    static CompareType getCompareTypeFromString(kelString text);
};

} // namespace Vantor
