#include "engine/rules/population/populationcull.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "toolkit/maths/random.h"

namespace Vantor {

int stochasticRound(float x)
{
    const int whole = int(x);
    const float fraction = x - float(whole);
    if (fraction > 0.0f && fraction > kelTools::randomFloat())
        return whole + 1;
    return whole;
}

size_t randomPickIndex(size_t n)
{
    const float u = kelTools::randomFloat();
    auto index = size_t(u * float(n));
    return index >= n ? 0 : index;
}

PopulationCull::PopulationCull(PopulationRule::IndividualVector& individuals, SimulationSite* site)
    : mIndividuals(individuals), mSite(dynamic_cast<SimulationSiteImp*>(site))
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
    for (IndividualImp* individual : mIndividuals)
        kill(individual);
    mIndividuals.clear();
}

} // namespace Vantor
