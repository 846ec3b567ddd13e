/*
 * Helpers turn float amounts into counts, draw random points and list indices, and kill members of
 * a rule's list. PopulationCull holds the caller's vector by reference and sends each death
 * through kill, which tells the site and counts it. Its constructor demands a running site, so the
 * other methods use mSite unchecked.
 */
#include "engine/rules/population/populationcull.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "toolkit/geometry/kelrect.h"
#include "toolkit/maths/random.h"

#include <cmath>
#include <limits>

namespace Vantor {

int wholePart(float x)
{
    // The floats next inside the range of int.
    constexpr float kHighest = 2147483520.0f;
    constexpr float kLowest = -2147483648.0f;
    // A NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(x))
        return 0;
    if (x >= kHighest)
        return std::numeric_limits<int>::max();
    if (x <= kLowest)
        return std::numeric_limits<int>::min();
    return int(x);
}

int stochasticRound(float x)
{
    const int whole = wholePart(x);
    // Adding 1 to the highest int would overflow.
    if (whole == std::numeric_limits<int>::max())
        return whole;
    // For 2.3 the fraction is 0.3: a draw of 0.2 gives 3, a draw of 0.6 gives 2.
    const float fraction = x - float(whole);
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        return whole + 1;
    return whole;
}

SimulationSiteImp* runningSiteOf(SimulationSite* site)
{
    SimulationSiteImp* imp = site ? site->asSimulationSiteImp() : nullptr;
    if (!imp)
        throw VantorException("A population rule can only change individuals in a running site");
    return imp;
}

kelPosition uniformPointIn(const kelRect& bounds)
{
    const float x = bounds.min.x + kelTools::randomFloat() * (bounds.max.x - bounds.min.x);
    const float y = bounds.min.y + kelTools::randomFloat() * (bounds.max.y - bounds.min.y);
    return kelPosition(x, y);
}

size_t randomPickIndex(size_t n)
{
    const float u = kelTools::randomFloat();
    auto index = size_t(u * float(n));
    // In single precision the product can round up to n itself, which would be past the end.
    return index >= n ? 0 : index;
}

PopulationCull::PopulationCull(PopulationRule::IndividualVector& individuals, SimulationSite* site)
    : mIndividuals(individuals), mSite(site ? site->asSimulationSiteImp() : nullptr)
{
    if (!mSite)
        throw VantorException("A population rule can only kill in a running site");
}

void PopulationCull::kill(IndividualImp* individual)
{
    mSite->killIndividual(individual);
    ++mKilled;
}

void PopulationCull::killAt(size_t index)
{
    // The pointer is read before the erase, which shifts later members down and keeps their order.
    IndividualImp* individual = mIndividuals[index];
    mIndividuals.erase(mIndividuals.begin() + std::ptrdiff_t(index));
    kill(individual);
}

void PopulationCull::killRandom(int count)
{
    for (int i = 0; i < count && !mIndividuals.empty(); ++i)
        killAt(randomPickIndex(mIndividuals.size()));
}

void PopulationCull::killAll()
{
    // kill leaves the vector untouched, so the loop stays valid; the list is emptied afterwards.
    for (IndividualImp* individual : mIndividuals)
        kill(individual);
    mIndividuals.clear();
}

} // namespace Vantor
