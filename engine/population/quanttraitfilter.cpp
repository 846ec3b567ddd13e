/*
 * Selects individuals of one species by a quantitative trait, either comparing each value with a
 * threshold or picking the single highest or lowest. List and vector inputs share one template,
 * which appends the passing individuals in input order. When no trait is resolved, the whole input
 * is handed on instead. The same settings also decide whether a site's own trait value passes.
 */
#include "engine/population/quanttraitfilter.h"

#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/stringparameter.h"

namespace Vantor {

// Several spellings lead to the same test. "always false" has no branch of its own: it ends at
// Nothing, as does any text not listed.
QuantTraitFilter::Test QuantTraitFilter::testNamed(const kelString& type)
{
    if (type == "always true")
        return Test::AlwaysTrue;
    if (type == "greater than" || type == "greaterthan" || type == "greater than threshold")
        return Test::Greater;
    if (type == "less than" || type == "lessthan" || type == "less than threshold")
        return Test::Less;
    if (type == "highest value")
        return Test::Highest;
    if (type == "lowest value")
        return Test::Lowest;
    return Test::Nothing;
}

const kelStringVector& QuantTraitFilter::filterTypes()
{
    // Static, so the address given to the filter type parameter stays valid after this call
    // returns.
    static const kelStringVector types{"greater than threshold", "greater than", "greaterthan",
                                       "less than threshold",    "less than",    "lessthan",
                                       "highest value",          "lowest value", "always false",
                                       "always true"};
    return types;
}

QuantTraitFilter::QuantTraitFilter(VisibleModel* model) : TraitFilter(model)
{
    QuantTraitFilter::initParameters();
}

void QuantTraitFilter::initParameters()
{
    if (!mThreshold)
        mThreshold = addFloatParameter(kThreshold, false, 0.0f, 0.0f, 0.0f);
    if (!mFilterType)
        mFilterType = addStringParameter(kFilterType, true, &filterTypes(), "always false");
}

float QuantTraitFilter::threshold() const
{
    float value = 0.0f;
    if (mThreshold)
        value = mThreshold->typedValue();
    return value;
}

kelString QuantTraitFilter::filterType() const
{
    kelString type;
    if (mFilterType)
        type = mFilterType->typedValue();
    return type;
}

template <typename Container>
void QuantTraitFilter::filter(const Container& in, Container& out)
{
    if (in.empty())
        return;
    Species* species = nullptr;
    Trait* trait = filteredTrait(VARIABLE_QUANTITATIVE, &species);
    if (!trait) {
        // Assignment replaces whatever out held, whereas the paths below append to it.
        out = in;
        return;
    }
    const Test test = this->test();
    const float t = threshold();
    if (test == Test::Highest || test == Test::Lowest) {
        Individual* best = nullptr;
        // A standard exception raised while reading a value is replaced by one with a fixed text;
        // the threshold loop further down lets exceptions through unchanged.
        try {
            float bestValue = 0.0f;
            for (Individual* individual : in) {
                if (!individual || individual->getSpecies() != species)
                    continue;
                const float v = individual->getQuantTraitValue(trait);
                const bool better = test == Test::Highest ? v > bestValue : v < bestValue;
                // The test on best admits the first individual of the species whatever its value:
                // for the highest, -7 > 0 is false, yet -7 is still taken when it comes first.
                // Later equals do not displace it.
                if (!best || better) {
                    best = individual;
                    bestValue = v;
                }
            }
        } catch (const std::exception&) {
            throw VantorException("Error accessing or setting a trait value");
        }
        if (best)
            out.push_back(best);
        return;
    }
    if (test == Test::Nothing)
        return;
    for (Individual* individual : in) {
        // Other species are skipped before the trait is read, so even AlwaysTrue passes only
        // individuals of the trait's species.
        if (!individual || individual->getSpecies() != species)
            continue;
        // Both comparisons are strict: at a threshold of 5, a value of 5 passes neither.
        // AlwaysTrue short-circuits, so no value is read for it.
        const bool passes = test == Test::AlwaysTrue
                            || (test == Test::Greater && individual->getQuantTraitValue(trait) > t)
                            || (test == Test::Less && individual->getQuantTraitValue(trait) < t);
        if (passes)
            out.push_back(individual);
    }
}

void QuantTraitFilter::filterIndividuals(std::list<Individual*>& in, std::list<Individual*>& out)
{
    filter(in, out);
}

void QuantTraitFilter::filterIndividuals(std::vector<Individual*>& in,
                                         std::vector<Individual*>& out)
{
    filter(in, out);
}

bool QuantTraitFilter::passesSiteTrait()
{
    SimulationSite* site = nullptr;
    Trait* trait = checkedSiteTrait(VARIABLE_QUANTITATIVE, &site);
    // Without a trait to test there is no restriction, in line with filter, which then hands on
    // its whole input.
    if (!trait)
        return true;
    switch (test()) {
    case Test::AlwaysTrue:
    // A site has one value and nothing to rank it against, so highest and lowest hold without
    // reading it.
    case Test::Highest:
    case Test::Lowest:
        return true;
    case Test::Greater:
        return site->getQuantTraitValue(trait) > threshold();
    case Test::Less:
        return site->getQuantTraitValue(trait) < threshold();
    case Test::Nothing:
        break;
    }
    return false;
}

} // namespace Vantor
