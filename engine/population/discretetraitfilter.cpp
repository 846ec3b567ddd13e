/*
 * Selects individuals, and accepts or refuses a site, by the state of a discrete trait. Both
 * filterIndividuals overloads run one template, which resolves the accepted texts once and then
 * tests individuals by index; the site question is a single text comparison. The accepted texts
 * are read from the parameter on each call, and an empty list accepts no state.
 */
#include "engine/population/discretetraitfilter.h"

#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/discretestatematch.h"

#include <algorithm>

namespace Vantor {

namespace {

bool isAccepted(const kelString& state, const kelStringVector& accepted)
{
    return std::find(accepted.begin(), accepted.end(), state) != accepted.end();
}

} // namespace

DiscreteTraitFilter::DiscreteTraitFilter(VisibleModel* model) : TraitFilter(model)
{
    DiscreteTraitFilter::initParameters();
}

void DiscreteTraitFilter::initParameters()
{
    if (!mStates)
        mStates = addStringVectorParameter(kStates);
}

kelStringVector DiscreteTraitFilter::states() const
{
    kelStringVector accepted;
    if (mStates)
        accepted = mStates->typedValue();
    return accepted;
}


template <typename Container>
void DiscreteTraitFilter::filter(const Container& in, Container& out)
{
    Species* species = nullptr;
    Trait* trait = filteredTrait(VARIABLE_DISCRETE, &species);
    if (!trait) {
        // Without a usable trait nothing is filtered out: individuals of other species stay in as
        // well.
        out = in;
        return;
    }
    const DiscreteStateMatch accepted(trait, states());
    for (Individual* individual : in) {
        // The species is compared first, so an individual of another species is never asked for a
        // trait that is not its own.
        if (individual && individual->getSpecies() == species && accepted.heldBy(individual))
            out.push_back(individual);
    }
}

void DiscreteTraitFilter::filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out)
{
    filter(in, out);
}

void DiscreteTraitFilter::filterIndividuals(std::vector<Individual*>& in,
                                            std::vector<Individual*>& out)
{
    filter(in, out);
}

bool DiscreteTraitFilter::passesSiteTrait()
{
    SimulationSite* site = nullptr;
    Trait* trait = checkedSiteTrait(VARIABLE_DISCRETE, &site);
    // The site starts as null and is used only once a trait has been returned.
    return !trait || isAccepted(site->getDiscreteTraitValue(trait), states());
}

kelString DiscreteTraitFilter::getStatesText()
{
    kelString text;
    if (mStates)
        mStates->getValue(&text, "string", 6);
    return text;
}

} // namespace Vantor
