#include "engine/rules/site/disturbancesiterules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/species.h"
#include "engine/core/visiblemodel.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

namespace {

// Kills each individual of the species with probability rate, one draw per
// individual in list order.
void killAtRate(SimulationSiteImp* site, const std::vector<Species*>& species, float rate)
{
    for (Species* one : species) {
        SimulationSite::IndividualList* list = one ? site->getIndividuals(one) : nullptr;
        if (!list)
            continue;
        for (auto it = list->begin(); it != list->end();) {
            IndividualImp* individual = *it;
            ++it; // the kill takes it out of the list
            if (kelTools::randomFloat() < rate)
                site->killIndividual(individual);
        }
    }
}

// One individual of the indicator species at a random place of the site.
void placeIndicator(SimulationSiteImp* site, SpeciesParameter* indicator)
{
    Species* species = indicator->getSpecies();
    if (!species)
        return;
    const kelRect bounds = site->getLandscapeBounds();
    const float x = kelTools::randomFloat() * (bounds.max.x - bounds.min.x) + bounds.min.x;
    const float y = kelTools::randomFloat() * (bounds.max.y - bounds.min.y) + bounds.min.y;
    site->createIndividual(species, kelPosition(x, y), false);
}

} // namespace

DisturbanceSiteRule::DisturbanceSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                         ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mFrequency = addFloatParameter("Disturbance frequency", true, 0.0f, 1.0f, 0.0f);
    mDeathRate = addFloatParameter("Death rate", true, 0.0f, 1.0f, 0.0f);
    mSpecies = addSpeciesVectorParameter("Species affected");
    mIndicator = addSpeciesParameter("Disturbance indicator species");
}

void DisturbanceSiteRule::doRule(uint32_t)
{
    if (kelTools::randomFloat() > mFrequency->getFloat())
        return;
    SimulationSiteImp* site = getSimulationSite();
    if (!site)
        return;
    killAtRate(site, mSpecies->getSpeciesList(), mDeathRate->getFloat());
    placeIndicator(site, mIndicator);
}

PeriodicDisturbanceSiteRule::PeriodicDisturbanceSiteRule(kelString name, kelString nickname,
                                                         VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site), Broadcaster(3)
{
    mPeriod = addIntParameter("Disturbance period", false, 0, 0, 1);
    mFirst = addIntParameter("First disturbance timestep", true, 0, 32767, 0);
    mMinimum = addFloatParameter("Minimum death rate", true, 0.0f, 1.0f, 0.0f);
    mMaximum = addFloatParameter("Maximum death rate", true, 0.0f, 1.0f, 0.0f);
    mSpecies = addSpeciesVectorParameter("Species affected");
    mIndicator = addSpeciesParameter("Disturbance indicator species");
    mBroadcast = addBoolParameter("Broadcast message?", false);
}

void PeriodicDisturbanceSiteRule::doRule(uint32_t timestep)
{
    const auto first = uint32_t(mFirst->getInt());
    if (timestep < first)
        return;
    const int32_t period = mPeriod->getInt();
    // Without a period there is nothing to repeat: only the first step.
    if (period < 1 ? timestep != first : (timestep - first) % uint32_t(period) != 0)
        return;
    SimulationSiteImp* site = getSimulationSite();
    if (!site)
        return;
    const float lo = mMinimum->getFloat();
    const float hi = mMaximum->getFloat();
    float rate = 0.0f;
    if (hi >= lo)
        rate = float(double(hi - lo) * double(kelTools::randomFloat()) + double(lo));
    killAtRate(site, mSpecies->getSpeciesList(), rate);
    placeIndicator(site, mIndicator);
    if (!mBroadcast->getBool())
        return;
    VisibleModel* model = getModel();
    Broadcaster announcer(3);
    announcer.setCollector(model);
    announcer.broadcast("PeriodicDisturbance", model ? model->getModelName() : kelString(), 0,
                        {{"site", site->getName()}});
}

SeasonalProgressionSiteRule::SeasonalProgressionSiteRule(kelString name, kelString nickname,
                                                         VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mSeason = addSiteTraitParameter("Season trait");
    mLength = addIntParameter("Timesteps per season", true, 0, 32767, 0);
    mElapsed = addSiteTraitParameter("Elapsed time in season trait");
    mOrder = addStringVectorParameter("Season order");
}

void SeasonalProgressionSiteRule::doRule(uint32_t)
{
    const SiteTraitRef season = SiteTraitRef::of(mSeason);
    const SiteTraitRef elapsed = SiteTraitRef::of(mElapsed);
    if (!season.isDiscrete() || !elapsed.isQuantitative())
        return;
    const float e = elapsed.get();
    if (e < float(mLength->getInt())) {
        elapsed.set(e + 1.0f);
        return;
    }
    const kelStringVector& order = mOrder->getStrings();
    const kelString current = season.getState();
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == current) {
            season.setState(order[i + 1 < order.size() ? i + 1 : 0]);
            break;
        }
    }
    elapsed.set(1.0f);
}

SetSpeedFactorSiteRule::SetSpeedFactorSiteRule(kelString name, kelString nickname,
                                               VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    mFactor = addFloatParameter("Speed factor", true, 0.0f, 1e37f, 1.0f);
    mTrait = addSiteTraitParameter("Speed factor site trait");
    mSpecies = addSpeciesVectorParameter("Species");
}

void SetSpeedFactorSiteRule::doRule(uint32_t)
{
    const SiteTraitRef stored = SiteTraitRef::of(mTrait);
    if (!stored.isQuantitative())
        return;
    const float old = stored.get();
    const float factor = mFactor->getFloat();
    SimulationSiteImp* site = getSimulationSite();
    // Velocities carrying a factor of 0 cannot be rescaled from it.
    if (site && std::fabs(old) >= 1e-7f) {
        const float ratio = factor / old;
        for (Species* species : mSpecies->getSpeciesList()) {
            SimulationSite::IndividualList* list = species ? site->getIndividuals(species) : nullptr;
            Trait* velocity = list ? species->getTrait("Velocity") : nullptr;
            if (!velocity)
                continue;
            for (IndividualImp* individual : *list) {
                const kelPosition v = individual->getPositionTraitValue(velocity);
                individual->setPositionTraitValue(velocity, kelPosition(v.x * ratio, v.y * ratio));
            }
        }
    }
    stored.set(factor);
}

} // namespace Vantor
