/*
 * Changes a site's populations, its season, its individuals' velocities or a set of target
 * densities, by chance or by the count of steps. The two disturbance rules share one path: decide
 * whether this step is hit, kill at a rate, then place an indicator individual. The season and
 * speed rules keep their memory in site traits, which they read before overwriting.
 * StabilityDisturbanceSiteRule creates its target parameters while loading, so loadParameters has
 * to run before its doRule has anything to distribute. Random draws are made in a fixed order, and
 * moving one changes the results of a seeded run.
 */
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
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>
#include <memory>

#include <cmath>

namespace Vantor {

namespace {

// Kills each individual of the species with probability rate, one draw per
// individual in list order.
void killAtRate(SimulationSiteImp* site, const std::vector<Species*>& species, float rate)
{
    // Null species and species without a list here are passed over. A species listed twice is gone
    // through twice, so its survivors face a second draw.
    for (Species* one : species) {
        SimulationSite::IndividualList* list = one ? site->getIndividuals(one) : nullptr;
        if (!list)
            continue;
        for (auto it = list->begin(); it != list->end();) {
            IndividualImp* individual = *it;
            ++it; // the kill takes it out of the list
            // The draw is made whatever the rate is, so a rate of 0 still uses up one random
            // number per individual.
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

// Takes a random member out of the group: index = the integer part of
// u times the size in single precision, the size itself counting as 0.
FloatParameter* takeRandom(std::vector<FloatParameter*>& group)
{
    // The group must not be empty, which both callers ensure. With 4 members a draw of 0.6 gives
    // 2.4 and so index 2; a draw of 1 would give 4, one past the end, and is taken as 0. The
    // remaining members keep their order.
    auto j = size_t(kelTools::randomFloat() * float(group.size()));
    if (j >= group.size())
        j = 0;
    FloatParameter* taken = group[j];
    group.erase(group.begin() + std::ptrdiff_t(j));
    return taken;
}

void setTarget(FloatParameter* target, float value)
{
    // The type name tells setValue how to read the pointer, so it has to agree with the type of
    // value.
    target->setValue(&value, "float");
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
    // Drawn before the site is looked up, so a number is used up even without a site. At frequency
    // 0.1 a draw of 0.07 goes on and one of 0.4 ends the step.
    if (kelTools::randomFloat() > mFrequency->getFloat())
        return;
    SimulationSiteImp* site = getSimulationSite();
    if (!site)
        return;
    killAtRate(site, mSpecies->getSpeciesList(), mDeathRate->getFloat());
    // Placed after the killing, so the new individual escapes this step's death rate even if its
    // species is among those affected.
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
    // Has to come before the subtraction below, which is unsigned and would wrap round to a huge
    // number for an earlier step.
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
    // One rate is drawn per disturbance and shared by the affected species: limits 0.2 and 0.6
    // with a draw of 0.5 give 0.4. With crossed limits no rate is drawn and nobody dies, yet the
    // indicator and the message still follow.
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
    // The step that changes the season counts as its first, hence the 1 stored at the end. With
    // length 3 the trait then runs 1, 2, 3 and the next step changes again. Lengths 0 and 1 both
    // change the season at each step from then on.
    if (e < float(mLength->getInt())) {
        elapsed.set(e + 1.0f);
        return;
    }
    const kelStringVector& order = mOrder->getStrings();
    const kelString current = season.getState();
    // The last season is followed by the first. The first match decides, so a name repeated in the
    // order never leads on from its later place. A state not in the list stays as it is, though
    // its time restarts.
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
        // The trait holds the factor the velocities already carry, so they are scaled by the
        // quotient: from 2 to 3 the ratio is 1.5 and (4, 0) becomes (6, 0). An unchanged factor
        // gives 1 and leaves them alone.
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
    // Stored last, because the ratio needs the old value, and also when no velocity was rescaled.
    stored.set(factor);
}

StabilityDisturbanceSiteRule::StabilityDisturbanceSiteRule(kelString name, kelString nickname,
                                                           VisibleModel* model, ModelSiteImp* site)
    : OwningSiteRule(std::move(name), std::move(nickname), model, site)
{
    static const kelStringVector kLevels{"low", "medium", "high"};
    mChange = addBoolParameter("Change densities?", true);
    mSpecies = addSpeciesVectorParameter("Species");
    mTotal = addFloatParameter("Total density of individuals", true, 0.0f, 1e37f, 0.0f);
    mResilience = addStringParameter("Resilience level", true, &kLevels, "low");
    mCount = addIntParameter("Number of species in community", true, 0, 32767, 0);
}

// Loads in two passes: the base class reads the declared parameters, then each target element gets
// a parameter named after its id, since the targets share one name in the XML.
bool StabilityDisturbanceSiteRule::loadParameters(const std::vector<kelXMLElement*>& elements,
                                                  LoadContext& context)
{
    kelStringVector& errors = context.errors;
    const size_t before = errors.size();
    bool result = OwningSiteRule::loadParameters(elements, context);
    // The target densities are declared below, so the first pass cannot know
    // their name; that one complaint is no error.
    const kelString known = kelString("Parameter name not recognized: ") + kTargetName;
    const auto firstNew = errors.begin() + std::ptrdiff_t(before);
    const auto removed = std::remove(firstNew, errors.end(), known);
    // Nothing but complaints about the target name was added, so the first pass counts as a
    // success; errors from before the call are not looked at.
    if (removed == firstNew)
        result = true;
    errors.erase(removed, errors.end());
    for (kelXMLElement* element : elements) {
        if (element->getChildText(ParameterXML::kName) != kelString(kTargetName))
            continue;
        const kelString id = element->getChildText(ParameterXML::kId);
        // An empty id and a refused parameter end in the same error. Loading goes on with the next
        // element, so one bad target does not hide the others.
        FloatParameter* target = id.isEmpty() ? nullptr : addFloatParameter(id, true, 0.0f, 1e37f, 0.0f);
        if (!target) {
            errors.push_back("Target density of site rule " + getNickname() +
                             " needs a ParameterID of its own: '" + id + "'");
            result = false;
            continue;
        }
        // Read as a parameter of the id's name, so that the id registers.
        std::unique_ptr<kelXMLElement> renamed(element->clone());
        // The clone is changed instead of the caller's element, which keeps its shared name.
        if (kelXMLElement* nameElement = renamed->getChild(ParameterXML::kName))
            nameElement->setText(id);
        if (!ParameterOwnerImp::loadParameters({renamed.get()}, context))
            result = false;
        mTargets.push_back(target);
    }
    return result;
}

kelXMLElement* StabilityDisturbanceSiteRule::makeXMLRepresentation()
{
    kelXMLElement* element = OwningSiteRule::makeXMLRepresentation();
    // Files the targets under the shared name again, the one loadParameters looks for.
    fileParametersUnder(element, {mTargets.begin(), mTargets.end()}, kTargetName);
    return element;
}

void StabilityDisturbanceSiteRule::doRule(uint32_t)
{
    if (!mChange->getBool())
        return;
    const float total = mTotal->getFloat();
    auto n = size_t(std::max(0, mCount->getInt()));
    if (total <= 0.0f || n == 0 || mTargets.empty())
        return;
    // Keeps n within the number of targets, so neither filling up chosen below nor takeRandom can
    // run out of members.
    n = std::min(n, mTargets.size());
    std::vector<FloatParameter*> chosen;
    std::vector<FloatParameter*> others;
    const kelString level = mResilience->getString().toLower();
    if (level == kelString("medium")) {
        // Medium resilience keeps the species already present and fills up or cuts back from the
        // front. With densities 0, 5, 3, 0 and n 3, the second, third and first are chosen; with n
        // 1 just the third remains.
        for (FloatParameter* target : mTargets)
            (std::fabs(target->getFloat()) >= 1e-7f ? chosen : others).push_back(target);
        while (chosen.size() < n) {
            chosen.push_back(others.front());
            others.erase(others.begin());
        }
        while (chosen.size() > n) {
            others.push_back(chosen.front());
            chosen.erase(chosen.begin());
        }
    } else if (level == kelString("low")) {
        others = mTargets;
        for (size_t k = 0; k < n; ++k)
            chosen.push_back(takeRandom(others));
    } else {
        // "high" ends here too, so the densities stay as they are.
        return;
    }
    float rest = total;
    while (!chosen.empty()) {
        // Taken before takeRandom shrinks the group. The last target gets the whole rest, so the
        // shares add up to the total apart from rounding: 100 with draws of 0.5 splits into 50, 25
        // and 25 for three targets.
        const bool last = chosen.size() == 1;
        FloatParameter* target = takeRandom(chosen);
        float value = rest;
        if (!last) {
            const auto low = float(0.1 * double(rest));
            const auto high = float(0.9 * double(rest));
            value = (high - low) * kelTools::randomFloat() + low;
        }
        setTarget(target, value);
        rest -= value;
    }
    // The zeros also mark these species as absent for a later step at medium level.
    for (FloatParameter* target : others)
        setTarget(target, 0.0f);
}

} // namespace Vantor
