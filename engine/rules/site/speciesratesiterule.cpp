/*
 * Measures how the set of species found in the sampled areas changes between steps and writes a
 * moving average of that change to a site trait. Each doRule() call samples into mCurrent,
 * compares it with mPrevious through rateCount(), adds the count to mRates and swaps the two
 * samples. The result therefore depends on steps arriving in order, with step 0 giving only the
 * first sample to compare with. resetRule() must come between runs, or the first sample and
 * average would carry over.
 */
#include "engine/rules/site/speciesratesiterule.h"

#include "engine/core/environment.h"
#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/statobjects.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/sitetraitref.h"

#include <algorithm>

namespace Vantor {

namespace {

bool holds(const std::vector<Species*>& list, Species* species)
{
    return std::find(list.begin(), list.end(), species) != list.end();
}

// How many of a are not in b.
float missingFrom(const std::vector<Species*>& a, const std::vector<Species*>& b)
{
    // Duplicates in a would count twice, so callers pass lists of distinct species, as sample()
    // builds them. The order of either list has no effect.
    float n = 0.0f;
    for (Species* species : a)
        n += holds(b, species) ? 0.0f : 1.0f;
    return n;
}

} // namespace

SpeciesRateSiteRule::SpeciesRateSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    // Static because its address is handed to the parameter, and the list has to outlive the
    // constructor.
    static const kelStringVector kTypes{"Immigration", "Extinction", "Turnover"};
    mRate = addSiteTraitParameter("Rate trait");
    mType = addStringParameter("Rate type", true, &kTypes, "Immigration");
    mTime = addIntParameter("Time", true, 1, 32767, 1);
    mEnvironment = addEnvironmentParameter("Environment");
    mAllSpecies = addBoolParameter("Sample all species?", true);
    mSpecies = addSpeciesVectorParameter("Species to sample");
}

float SpeciesRateSiteRule::rateCount(const kelString& type, const std::vector<Species*>& previous,
                                     const std::vector<Species*>& current)
{
    // With A, B, C before and B, D now, one species is new and two are gone: Immigration gives 1,
    // Extinction 2 and Turnover (1 + 2) / 2 = 1.5.
    if (type == kelString("Immigration"))
        return missingFrom(current, previous);
    if (type == kelString("Extinction"))
        return missingFrom(previous, current);
    if (type == kelString("Turnover"))
        return (missingFrom(current, previous) + missingFrom(previous, current)) / 2.0f;
    return 0.0f;
}

void SpeciesRateSiteRule::sample(SimulationSiteImp* site, std::vector<Species*>& seen)
{
    // Cleared before the early return, so a missing environment or a layer of another type yields
    // an empty sample and not an old one.
    seen.clear();
    Environment* environment = mEnvironment->getEnvironment();
    if (!environment || environment->getLayerType() != LAYER_OBJECT)
        return;
    const std::vector<SpatialObject*> objects = site->getEnvSpatialObjects(environment);
    const std::vector<Species*> species =
        mAllSpecies->getBool() ? getModel()->getAllSpecies() : mSpecies->getSpeciesList();
    for (SpatialObject* object : objects) {
        for (Species* one : species) {
            SimulationSite::IndividualList* list = one ? site->getIndividuals(one) : nullptr;
            // Skipping species already seen in an earlier object keeps the list distinct and saves
            // the position tests.
            if (!list || holds(seen, one))
                continue;
            // One individual inside is enough: presence counts, not numbers.
            for (IndividualImp* individual : *list) {
                if (StatObjects::isInside(object, individual->getPosition())) {
                    seen.push_back(one);
                    break;
                }
            }
        }
    }
}

void SpeciesRateSiteRule::doRule(uint32_t timestep)
{
    SimulationSiteImp* site = getSimulationSite();
    const SiteTraitRef rate = SiteTraitRef::of(mRate);
    if (!site || mRate->getSite() != getSite() || !rate.isQuantitative())
        return;
    sample(site, mCurrent);
    if (timestep != 0) {
        const float count = rateCount(mType->getString(), mPrevious, mCurrent);
        // Makes room for the new count. With Time 3 and counts 2, 0, 1 held, a count of 4 drops
        // the 2 and the mean is 5 / 3. The loop drops several if Time has been lowered.
        while (!mRates.empty() && mRates.size() >= size_t(std::max(mTime->getInt(), 1)))
            mRates.pop_front();
        mRates.push_back(count);
        float sum = 0.0f;
        for (float value : mRates)
            sum += value;
        // Divides by the counts held, so early steps average over fewer than Time.
        SiteTraitRef{site, rate.trait}.set(sum / float(mRates.size()));
    }
    // Swapping spares a copy; sample() clears the old list before its next use.
    mPrevious.swap(mCurrent);
}

void SpeciesRateSiteRule::resetRule()
{
    mPrevious.clear();
    mRates.clear();
}

} // namespace Vantor
