/*
 * Creates a batch of immigrants at random positions and then gives them trait values. Both rules
 * first draw the positions, then make one immigrant per position and set its trait straight after,
 * unless "Ignore trait" is on. The first rule gives the whole batch one quantitative value and one
 * discrete state; the second works through a list of values in order, using the proportions to
 * decide when to move to the next. initParameters has to run first, since doImmigration does
 * nothing while its last parameter pointer is null.
 */
#include "engine/environment/settraitimmrules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"

#include <vector>

namespace Vantor {

namespace {

constexpr float kLargestSettraitimmrules = 1e37f;

} // namespace

SetTraitImmRule::~SetTraitImmRule()
{
    deleteOwnParameters();
}

void SetTraitImmRule::initParameters()
{
    mTimestep = declareTimestepParameter();
    mNumber = addFloatParameter("Number of immigrants", true, 0.0f, kLargestSettraitimmrules, 0.0f);
    mTrait = addSpeciesTraitParameter("Trait to set");
    mDiscreteTrait = addSpeciesTraitParameter("Discrete trait to set");
    mValue = addFloatParameter("Trait value", false, 0.0f, 0.0f, 0.0f);
    mIgnore = addBoolParameter("Ignore trait", true);
    mDiscreteValue = addStringParameter("Discrete trait value", false, nullptr, "");
}

void SetTraitImmRule::doImmigration(ModelSiteImp* modelSite, uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mDiscreteValue || !isChosenTimestep(mTimestep, timestep))
        return;
    asSimulationError([&]() {
        // A fractional number is rounded at random on each call, so 4.3 gives 4 or 5 immigrants.
        const int count = stochasticRound(mNumber->typedValue());
        if (count <= 0)
            return;
        std::vector<kelPosition> positions;
        site->getRandomPositions(positions, count);
        const bool ignore = mIgnore->typedValue();
        Species* quantSpecies = mTrait->getSpecies();
        Trait* quantTrait = mTrait->getTrait();
        Species* discreteSpecies = mDiscreteTrait->getSpecies();
        Trait* discreteTrait = mDiscreteTrait->getTrait();
        const float value = mValue->typedValue();
        // The state is found once for the batch; a text that is no state
        // gives no index, which every immigrant refuses.
        const int state = mDiscreteState.indexFor(discreteTrait, mDiscreteValue->getString());
        for (const kelPosition& position : positions) {
            IndividualImp* immigrant = createImmigrant(site, position);
            // With "Ignore trait" on the immigrants are still created; only the setting of traits
            // is skipped.
            if (!immigrant || ignore)
                continue;
            // The immigrant's own species decides which settings apply. The two parameters are
            // compared separately, as they may name different species, and a trait is set only on
            // an individual of the species chosen with it.
            Species* species = immigrant->getSpecies();
            if (quantTrait && species == quantSpecies)
                immigrant->setQuantTraitValue(quantTrait, value);
            if (discreteTrait && species == discreteSpecies)
                immigrant->setDiscreteStateIndex(discreteTrait, state);
        }
    });
}

SetDistributedQuantitativeTraitImmRule::~SetDistributedQuantitativeTraitImmRule()
{
    deleteOwnParameters();
}

void SetDistributedQuantitativeTraitImmRule::initParameters()
{
    mTimestep = declareTimestepParameter();
    mNumber = addIntParameter("Number of immigrants", true, 0, 32767, 0);
    mTrait = addSpeciesTraitParameter("Trait to set");
    mValues = addDoubleVectorParameter("Trait values", false, 1, 0.0, 0.0);
    mIgnore = addBoolParameter("Ignore trait", true);
    mProportions = addDoubleVectorParameter("Trait value proportions", false, 1, 0.0, 0.0);
}

void SetDistributedQuantitativeTraitImmRule::doImmigration(ModelSiteImp* modelSite,
                                                           uint32_t timestep)
{
    SimulationSiteImp* site = simulationSiteOf(modelSite);
    if (!site || !mProportions || !isChosenTimestep(mTimestep, timestep))
        return;
    asSimulationError([&]() {
        const int count = mNumber->typedValue();
        if (count < 1)
            return;
        std::vector<kelPosition> positions;
        site->getRandomPositions(positions, count);
        Trait* trait = mTrait->getTrait();
        // Stricter than the rule above: a missing trait, one of another species or one that is not
        // quantitative means that nobody immigrates, even with "Ignore trait" on.
        if (!trait || mTrait->getSpecies() != getSpecies() ||
            trait->getTraitType() != VARIABLE_QUANTITATIVE)
            return;

        bool ignore = mIgnore->typedValue();
        const std::vector<double>& values = mValues->getValues();
        std::vector<double> shares = mProportions->getValues();
        // Lists that are empty or differ in length cannot be paired, so the immigrants arrive
        // without a value from this rule.
        if (values.size() != shares.size() || values.empty())
            ignore = true;
        float sum = 0.0f;
        for (double share : shares)
            sum += float(share);
        // Shares of a sum of nothing are no shares at all.
        if (!ignore && !(sum > 0.0f))
            return;
        // Turns proportions into numbers of immigrants; they need not add up to 1. For 10
        // immigrants, proportions 1 and 3 have the sum 4 and become 2.5 and 7.5. When the trait is
        // ignored the results go unused, whatever the sum was.
        for (double& share : shares)
            share = share / double(sum) * double(count);

        // j is the value in use and given the number of immigrants that have received it so far.
        size_t j = 0;
        float current = values.empty() ? 0.0f : float(values[0]);
        int given = 0;
        for (const kelPosition& position : positions) {
            IndividualImp* immigrant = createImmigrant(site, position);
            // Leaving here when ignoring also keeps shares[j] from being read for lists that do
            // not match. A position without an immigrant does not count towards a share.
            if (!immigrant || ignore)
                continue;
            immigrant->setQuantTraitValue(trait, current);
            ++given;
            // Moves on once the count exceeds the share: with 2.5 and 7.5 the third immigrant is
            // the last to get the first value, and the other seven get the second. The test on j
            // keeps the last value in use for whoever remains.
            if (double(given) > shares[j] && j + 1 < values.size()) {
                ++j;
                current = float(values[j]);
                given = 0;
            }
        }
    });
}

} // namespace Vantor
