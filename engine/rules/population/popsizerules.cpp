/*
 * These rules compare a count of individuals with a target and then create, clone or kill the
 * difference; the last one moves individuals instead. A target comes from a parameter, from area
 * times density, or from habitat times scaling, and is cut to an int by wholePart. Shortfalls go
 * through addAtPositions and surpluses through killSurplus, which picks victims from the same list
 * that was counted. That list is the one handed to doRule, so trait filters decide who counts,
 * while the centre of mass rule reads the site's own list.
 */
#include "engine/rules/population/popsizerules.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/environment/discretegridenvlayer.h"
#include "engine/parameters/averagepositionstat.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "engine/rules/population/populationcull.h"
#include "toolkit/data/keldatapacket.h"
#include "toolkit/maths/random.h"

namespace Vantor {

namespace {

// The upper bound of the size and density parameters lies far past the range of int, so their
// values must go through wholePart before they are used as counts.
constexpr float kNoLimitPopsizerules = 1e37f;

// True when the site keeps a non-empty list of the species.
bool siteHolds(SimulationSite* site, Species* species)
{
    // A null species is never passed to the site; it counts as not held.
    SimulationSite::IndividualList* all = species ? site->getIndividuals(species) : nullptr;
    return all && !all->empty();
}

// The discrete environment a parameter names, or null.
Environment* discreteEnvironment(EnvironmentParameter* parameter)
{
    Environment* environment = parameter->getEnvironment();
    return environment && environment->getEnvVariableType() == VARIABLE_DISCRETE ? environment
                                                                                : nullptr;
}

// Kills count random picks of the list.
void killSurplus(PopulationRule::IndividualVector& individuals, int count, SimulationSite* site)
{
    // Returning before the cull is built also means that a call with nothing to kill does not
    // throw for a site that is not running.
    if (count <= 0 || individuals.empty())
        return;
    // The cull works on the caller's vector by reference, so the killed individuals are gone from
    // it afterwards.
    PopulationCull cull(individuals, site);
    cull.killRandom(count);
}

} // namespace

PopSizeRule::~PopSizeRule()
{
    // The derived rules keep plain pointers to their parameters and rely on this call to free
    // them, so they must not delete them too.
    deleteOwnParameters();
}

void PopSizeRule::addAtPositions(const std::vector<kelPosition>& positions,
                                 const IndividualVector& parents, bool cloning, bool copyTraits,
                                 SimulationSite* site)
{
    // This throws for a site that is not running, even when there are no positions to fill.
    SimulationSiteImp* imp = runningSiteOf(site);
    auto* species = dynamic_cast<SpeciesImp*>(getSpecies());
    if (!species)
        return;
    const bool clones = cloning && !parents.empty();
    // The clone call takes a vector of positions, so a one-element buffer is reused for each
    // clone.
    mOnePosition.resize(1);
    for (const kelPosition& position : positions) {
        if (clones) {
            // The parent is drawn anew for each position and stays in the list, so one parent can
            // have several clones in a step. The pick needs a non-empty list, which the clones
            // flag ensures.
            IndividualImp* parent = parents[randomPickIndex(parents.size())];
            mOnePosition[0] = position;
            imp->cloneIndividualAtPositions(parent, 1, mOnePosition, copyTraits);
        } else {
            imp->createNewIndividual(species, position, GENDER_NONE, false);
        }
    }
}

ConstantPopSizeRule::ConstantPopSizeRule(kelString name, kelString nickname, VisibleModel* model,
                                         Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mSize = addFloatParameter("Population size", true, 0.0f, kNoLimitPopsizerules, 50.0f);
    mCloning = addBoolParameter("Use cloning", false);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mChangeTrait = addStringParameter("Store pop change trait name", false, nullptr, "");
}

bool ConstantPopSizeRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    return asSimulationError([&] {
        // The test looks at the site's whole list, not the filtered one. A species that has died
        // out in the site is not founded again, but when filters alone leave individuals empty the
        // rule still fills up to the target.
        if (!siteHolds(site, getSpecies()))
            return true;
        const int target = wholePart(mSize->getFloat());
        const int n = int(individuals.size());
        int change = 0;
        // With a target of 50, 47 individuals give a change of 3 and three are added; 60 give -10
        // and ten are killed.
        if (n < target) {
            change = target - n;
            runningSiteOf(site)->getRandomPositions(mPositions, change);
            addAtPositions(mPositions, individuals, mCloning->getBool(), mCopyTraits->getBool(),
                           site);
        } else if (n > target) {
            change = target - n;
            killSurplus(individuals, n - target, site);
        }
        // The signed change is stored as a site trait, including 0 when the size was already
        // right. The early return above leaves the trait as it was.
        const kelString trait = mChangeTrait->getString();
        if (!trait.isEmpty())
            site->setQuantTraitValue(trait, float(change));
        return true;
    });
}

ConstantPopDensityRule::ConstantPopDensityRule(kelString name, kelString nickname,
                                               VisibleModel* model, Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mDensity = addFloatParameter("Population density", true, 0.0f, kNoLimitPopsizerules, 1.0f);
    mCloning = addBoolParameter("Use cloning", false);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
    mEnvironment = addEnvironmentParameter("Environment");
    mStates = addStringVectorParameter("Allowed environment states");
}


bool ConstantPopDensityRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    if (!siteHolds(site, getSpecies()))
        return true;
    const float density = mDensity->getFloat();
    Environment* environment = discreteEnvironment(mEnvironment);
    if (!environment)
        return true;
    SimulationSiteImp* imp = runningSiteOf(site);
    DiscreteGridEnvLayer* layer = imp->getDiscreteGridLayer(environment);
    float area = 0.0f;
    for (const kelString& state : mStates->getStrings())
        area += layer->getAreaOfValue(state);
    // The area is the divisor of the current density below, so a zero area has to end the rule
    // here.
    if (area <= 0.0f)
        return true;
    mHabitat.clear();
    // Only individuals standing on an allowed state are counted, and only they can become parents
    // or be killed. The others are left alone.
    for (IndividualImp* individual : individuals) {
        const kelPosition at = individual->getPosition();
        if (mAllowed.holdsAt(imp, environment, mStates->getStrings(), at.x, at.y))
            mHabitat.push_back(individual);
    }
    const int m = int(mHabitat.size());
    const float current = float(m) / area;
    // The densities are compared as floats, but the target is whole. Area 10 and density 0.75 give
    // a target of 7: with 7 individuals the density 0.7 is still too low, yet want is 0 and
    // nothing is added. With 8 the density is 0.8, and 8 - 7 = 1 is killed.
    const int target = wholePart(area * density);
    if (density > current) {
        const int want = target - m;
        if (want <= 0)
            return true;
        const kelRect bounds = site->getLandscapeBounds();
        mPositions.clear();
        // The limit is shared by all the points: 3 wanted points allow 3000 draws in total,
        // however they fall.
        const long most = long(want) * kDrawsPerPoint;
        // Points are drawn over the whole landscape rectangle and kept only on allowed states,
        // which spreads them evenly over the allowed area. When the draws run out, fewer
        // individuals are added and the next call can go on from there.
        for (long draw = 0; draw < most && int(mPositions.size()) < want; ++draw) {
            const kelPosition point = uniformPointIn(bounds);
            if (mAllowed.holdsAt(imp, environment, mStates->getStrings(), point.x, point.y))
                mPositions.push_back(point);
        }
        addAtPositions(mPositions, mHabitat, mCloning->getBool(), mCopyTraits->getBool(), site);
    } else if (density < current) {
        killSurplus(mHabitat, m - target, site);
    }
    return true;
}

HabitatDependentPopSizeRule::HabitatDependentPopSizeRule(kelString name, kelString nickname,
                                                         VisibleModel* model, Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species)
{
    mScaling = addFloatParameter("Scaling", false, 0.0f, 0.0f, 0.1f);
    mSpecies = addSpeciesParameter("Species");
    mEnvironment = addEnvironmentParameter("Environment");
    mStates = addStringVectorParameter("Environment states for placement");
    mCloning = addBoolParameter("Use cloning", false);
    mCopyTraits = addBoolParameter("Copy parent trait values", false);
}

bool HabitatDependentPopSizeRule::doRule(IndividualVector& individuals, SimulationSite* site)
{
    float habitat = 0.0f;
    // A chosen species takes precedence, and the environment is read only without one. If the site
    // keeps no list of that species, the habitat is 0, so the target is 0 and every individual
    // passed in is killed.
    if (Species* other = mSpecies->getSpecies()) {
        SimulationSite::IndividualList* theirs = site->getIndividuals(other);
        habitat = theirs ? float(theirs->size()) : 0.0f;
    } else {
        Environment* environment = discreteEnvironment(mEnvironment);
        if (!environment)
            return true;
        DiscreteGridEnvLayer* layer = runningSiteOf(site)->getDiscreteGridLayer(environment);
        // The sum is cut to a whole number after each state, so each area counts only by its whole
        // part: 2.6 and 2.6 give 2, then 4, not 5.
        for (const kelString& state : mStates->getStrings())
            habitat = float(wholePart(habitat + layer->getAreaOfValue(state)));
    }
    // A habitat of 45 with a scaling of 0.1 gives 4.5, cut to 4. There is no test for an empty
    // population here, so an empty list is filled with new individuals.
    const int target = wholePart(habitat * mScaling->getFloat());
    const int n = int(individuals.size());
    if (n < target) {
        runningSiteOf(site)->getRandomPositions(mPositions, target - n);
        addAtPositions(mPositions, individuals, mCloning->getBool(), mCopyTraits->getBool(), site);
    } else if (n > target) {
        killSurplus(individuals, n - target, site);
    }
    return true;
}

CenterOfMassPopRule::CenterOfMassPopRule(kelString name, kelString nickname, VisibleModel* model,
                                         Species* species)
    : PopSizeRule(std::move(name), std::move(nickname), model, species),
      mAverage(std::make_unique<AveragePositionStat>(model))
{
    mAdjustX = addBoolParameter("Adjust x direction", false);
    mAdjustY = addBoolParameter("Adjust y direction", false);
}

// Defined here because the unique_ptr needs the complete AveragePositionStat to delete it, and the
// header only declares that class.
CenterOfMassPopRule::~CenterOfMassPopRule() = default;

bool CenterOfMassPopRule::doRule(IndividualVector&, SimulationSite* site)
{
    return asSimulationError([&] {
        const bool alongX = mAdjustX->getBool();
        const bool alongY = mAdjustY->getBool();
        Species* species = getSpecies();
        if ((!alongX && !alongY) || !species)
            return true;
        // The statistic is one object reused by every call, so species and site must be set before
        // its values are read.
        mAverage->setSpecies(species);
        mAverage->setSite(site->getModelSite());
        kelDataPacket packet;
        mAverage->getCurrentDataValues(packet);
        const auto* average = dynamic_cast<const kelPosition*>(packet.getObject());
        SimulationSite::IndividualList* all = site->getIndividuals(species);
        if (!average || !all)
            return true; // nobody to move
        const kelRect bounds = site->getLandscapeBounds();
        // The shift is the mean minus the centre, worked out once before anybody moves. In a site
        // from 0 to 100 with a mean x of 60, dx is 10 and an individual at 75 goes to 65.
        const float dx = average->x - (bounds.min.x + bounds.max.x) / 2.0f;
        const float dy = average->y - (bounds.min.y + bounds.max.y) / 2.0f;
        SimulationSiteImp* imp = runningSiteOf(site);
        // The loop runs over a copy, so a change to the site's list during the moves cannot
        // invalidate it.
        const IndividualVector members(all->begin(), all->end());
        for (IndividualImp* individual : members) {
            kelPosition at = individual->getPosition();
            if (alongX)
                at.x -= dx;
            if (alongY)
                at.y -= dy;
            // The edge rule gets the shifted point before the move, so the individual is placed
            // according to its outcome.
            imp->applyEdgeRule(at);
            imp->moveIndividualTo(individual, at);
        }
        return true;
    });
}

} // namespace Vantor
