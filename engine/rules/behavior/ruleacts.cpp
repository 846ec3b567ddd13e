/*
 * Provides the number and distance tests that individual-based rules share, and a small cache from
 * a model site to its running site. drawnCount builds on clampedCount, so both keep the same
 * limits.
 */
#include "engine/rules/behavior/ruleacts.h"

#include "engine/core/individual.h"
#include "engine/core/trait.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {
namespace RuleActs {

const char* const kUnsetState = "MODEL ERROR";

bool isUnset(float value)
{
    // Written as a negated "less than" because comparisons with a value that is not a number are
    // false; the absolute value makes -1e37 count as unset too.
    return !(std::fabs(value) < kUnset);
}

bool isUnsetState(const kelString& state)
{
    return state == kUnsetState;
}

int clampedCount(float x)
{
    if (!(x > 0.0f))
        return 0;
    // Tested before the cast, since converting a float beyond the range of int is undefined.
    if (x >= float(kMaxCount))
        return kMaxCount;
    return int(x);
}

int drawnCount(float x)
{
    const int whole = clampedCount(x);
    if (whole >= kMaxCount || !(x > 0.0f))
        return whole;
    // For 2.3 the whole part is 2 and the result is 3 when the draw is below 0.3, so the average
    // stays near 2.3.
    const float fraction = x - float(whole);
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        return whole + 1;
    return whole;
}

bool withinDistance(const kelPosition& a, const kelPosition& b, float distance)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy <= distance * distance;
}

float quantValue(Individual* individual, Trait* trait)
{
    if (!trait)
        return kUnset;
    return individual->getQuantTraitValue(trait);
}

} // namespace RuleActs
} // namespace Vantor

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/traitowner.h"

namespace Vantor {
namespace RuleActs {

SimulationSiteImp* RunningSite::of(ModelSite* site)
{
    SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    // A null running site is remembered like any other, so both pointers change together and a
    // stopped site does not leave the old one behind.
    if (running != mSeen) {
        mSeen = running;
        mSite = running ? running->asSimulationSiteImp() : nullptr;
    }
    return mSite;
}

} // namespace RuleActs
} // namespace Vantor
