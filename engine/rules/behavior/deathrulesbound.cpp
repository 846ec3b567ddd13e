/*
 * Kills individuals according to what a bound getter or function reports about their surroundings
 * or traits. The model binds that input first through setInfoGetter or setFunction; doRule then
 * runs per individual, leaves early with true while something it needs is absent, and only after
 * that draws a random number. The two getter rules share mGetter and mFrom, whose single element
 * is overwritten with the individual's position before each query. Since such scratch state lives
 * in the rule object, a doRule call depends on nothing else using the same rule at the same time.
 */
#include "engine/rules/behavior/deathrulesbound.h"

#include "engine/core/environment.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/trait.h"
#include "engine/core/vantorglobals.h"
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/individualgetter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/functionvalue.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/maths/random.h"

#include <cmath>

namespace Vantor {

using RuleActs::guarded;
using RuleActs::isUnset;

// ---- The getter binding ----

GetterDeathRule::GetterDeathRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species, const char* useName)
    : DeathRule(std::move(name), std::move(nickname), model, species), mFrom(1), mUseName(useName)
{
}

void GetterDeathRule::setInfoGetter(kelString useName, InfoGetter* getter,
                                    kelStringVector& errors)
{
    if (useName != kelString(mUseName)) {
        errors.push_back("Unrecognized name '" + useName +
                         "' for the info getter in a death behavior rule");
        return;
    }
    // The type test is what makes the unchecked static_cast below valid, so it has to stay ahead
    // of it.
    if (!getter || getter->getInfoType() != kIndividualInfo) {
        errors.push_back(kelString(mUseName) +
                         " for a death behavior rule was not the right kind of info getter");
        return;
    }
    mGetter = static_cast<IndividualGetter*>(getter);
}

std::vector<RuleBaseOld::GetterBinding> GetterDeathRule::getInfoGetterUseNames()
{
    return {GetterBinding(mUseName, mGetter)};
}

// ---- Environment Dependent Trait Death ----

EnvDependTraitDeathBehRule::EnvDependTraitDeathBehRule(kelString name, kelString nickname,
                                                       VisibleModel* model, SpeciesImp* species)
    : GetterDeathRule(std::move(name), std::move(nickname), model, species, "Neighbor getter")
{
    EnvDependTraitDeathBehRule::initParameters();
}

void EnvDependTraitDeathBehRule::initParameters()
{
    mTrait = addSpeciesTraitParameter("Trait");
    mStrength = addFloatParameter("Selection strength", false, 0.0f, 0.0f, 0.0f);
    mOptima = addDoubleVectorParameter("Optimal values", false, 0, 0.0, 0.0);
    mEnvironment = addEnvironmentParameter("Environment");
    mStates = addStringVectorParameter("Death states");
    mNeighborFactor = addFloatParameter("Neighbor scale factor", false, 0.0f, 0.0f, 1.0f);
}

// Works in two stages: the individual's own distance from its nearest optimum decides first, and
// only a survivor faces a second draw for better-placed neighbours. An individual outside the
// chosen states, or on an environment that is not discrete, leaves before its trait is read.
bool EnvDependTraitDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Environment* environment = mEnvironment->getEnvironment();
    if (!environment || environment->getEnvVariableType() != VARIABLE_DISCRETE)
        return true;
    const kelPosition at = individual->getPosition();
    if (!mDeathStates.holdsAt(site, environment, mStates->getStrings(), at.x, at.y))
        return true;
    Trait* trait = mTrait->getTrait();
    const std::vector<double>& optima = mOptima->getValues();
    const float s = mStrength->getFloat();
    // A strength under 1e-7 counts as no selection. Without this test both probabilities would be
    // about 0, yet the draws would still be taken and shift the random sequence.
    if (!trait || optima.empty() || s < 1e-7f || !mGetter)
        return true;
    const float x = individual->getQuantTraitValue(trait);
    if (isUnset(x))
        return true;

    mFrom[0] = at;
    const std::vector<Individual*>& neighbours = mGetter->findIndividuals(site, mFrom, individual);

    // Finds the optimum nearest to x. The comparison is strict, so on a tie the earlier entry
    // wins: with optima 2 and 6, x = 3 gives best 2 and distance 1, while x = 4 is 2 away from
    // both and keeps 2.
    double best = optima.front();
    float distance = 1e37f;
    for (double v : optima) {
        const float d = float(std::fabs(v - double(x)));
        if (d < distance) {
            best = v;
            distance = d;
        }
    }
    // Neighbours are measured against this individual's optimum, not their own nearest one, and
    // must be strictly closer. With best 2 and distance 1, a neighbour at 2.5 counts and one at 1
    // does not; one without a value is skipped.
    int closer = 0;
    for (Individual* neighbour : neighbours) {
        const float y = neighbour->getQuantTraitValue(trait);
        if (!isUnset(y) && std::fabs(double(y) - best) < double(distance))
            ++closer;
    }
    // The chance is 0 exactly at the optimum and grows with the squared distance: s = 0.5 and
    // distance 1 give 1 - exp(-0.5), about 0.39.
    const float p1 = 1.0f - std::exp(-s * distance * distance);
    if (kelTools::randomFloat() <= p1)
        return kill(individual, site);
    const float k = mNeighborFactor->getFloat();
    const float n = float(closer);
    // Grows with the square of the neighbour count: s = 0.5, k = 1 and two closer neighbours give
    // 1 - exp(-2), about 0.86. With no closer neighbour it is 0.
    const float p2 = 1.0f - std::exp(-s * k * n * n);
    if (kelTools::randomFloat() <= p2)
        return kill(individual, site);
    return true;
}

// ---- Proximity to Individual Death Chance ----

ProximityToIndivDeathBehRule::ProximityToIndivDeathBehRule(kelString name, kelString nickname,
                                                           VisibleModel* model,
                                                           SpeciesImp* species)
    : GetterDeathRule(std::move(name), std::move(nickname), model, species, "Killer getter")
{
    ProximityToIndivDeathBehRule::initParameters();
}

void ProximityToIndivDeathBehRule::initParameters()
{
    mMaxProbability = addFloatParameter("Maximum death probability", true, 0.0f, 1.0f, 0.0f);
    mRadius = addFloatParameter("Death zone radius", true, 0.0f, 1e37f, 1.0f);
    mTraitFactor = addFloatParameter("Death trait factor", false, 0.0f, 0.0f, 1.0f);
    mTrait = addSpeciesTraitParameter("Death trait");
}

// Turns the distance to the one individual the getter picks into a chance of death that is highest
// on top of the killer and reaches 0 at the edge of the zone.
bool ProximityToIndivDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    if (!mGetter)
        return true;
    const kelPosition at = individual->getPosition();
    mFrom[0] = at;
    Individual* killer = mGetter->getIndividual(site, mFrom, individual);
    if (!killer)
        return true;
    const kelPosition other = killer->getPosition();
    const float dx = other.x - at.x;
    const float dy = other.y - at.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    float r = mRadius->getFloat();
    Trait* trait = mTrait->getTrait();
    // The killer's own trait can only shrink the zone, because of the min: radius 5, factor 0.5
    // and value 4 give 2, while radius 1 would stay 1. A killer of another species than the
    // trait's keeps the plain radius.
    if (trait && mTrait->getSpecies() == killer->getSpecies()
        && trait->getTraitType() == VARIABLE_QUANTITATIVE) {
        const float value = killer->getQuantTraitValue(trait);
        if (!isUnset(value))
            r = std::min(r, mTraitFactor->getFloat() * value);
    }
    // Falls linearly with distance: r = 4, d = 1 and a maximum of 0.8 give 0.75 * 0.8 = 0.6. The r
    // != 0 test guards the division, and a negative r fails r > d, as d is never below 0. Outside
    // the zone p stays 0, but the draw is still taken.
    float p = 0.0f;
    if (r != 0.0f && r > d)
        p = (1.0f - d / r) * mMaxProbability->getFloat();
    if (kelTools::randomFloat() <= p)
        return kill(individual, site);
    return true;
}

// ---- Survival Function ----

SurvivalFunctionDeathBehRule::SurvivalFunctionDeathBehRule(kelString name, kelString nickname,
                                                           VisibleModel* model,
                                                           SpeciesImp* species)
    : DeathRule(std::move(name), std::move(nickname), model, species)
{
    SurvivalFunctionDeathBehRule::initParameters();
}

void SurvivalFunctionDeathBehRule::initParameters()
{
    mSiteTrait = addSiteTraitParameter("Site trait");
    mSiteTraitName = addStringParameter("Site trait name", false, nullptr, "");
    mTrait = addSpeciesTraitParameter("Trait");
    mConstant = addFloatParameter("Constant", false, 0.0f, 0.0f, 100.0f);
}

void SurvivalFunctionDeathBehRule::setFunction(kelString useName, kelFunction* function)
{
    if (useName != kelString("Survival function"))
        return;
    RuleBaseOld::setFunction(useName, function);
    mFunction = function;
    // Looking up the input here spares doRule a search by role for each individual. A null
    // function clears mFunction, and doRule then returns at its first test.
    mInput.bind(function ? function->getValueForRole("x") : nullptr);
}

bool SurvivalFunctionDeathBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return guarded([&] {
        if (!mFunction || !mInput.value())
            return true;
        float x = 0.0f;
        // The first source that is set supplies x: the site trait parameter, then the site trait
        // given by name, then the individual's trait, and last the constant. A chosen source
        // without a value does not fall through to the next; x stays unset and the individual
        // lives.
        if (Trait* siteTrait = mSiteTrait->getTrait()) {
            x = site->getQuantTraitValue(siteTrait);
        } else if (mSiteTraitName->getString().isEmpty()) {
            Trait* trait = mTrait->getTrait();
            x = trait ? individual->getQuantTraitValue(trait) : mConstant->getFloat();
        } else {
            Trait* named = mNamedTrait.in(site->getModelSite(), mSiteTraitName->getString());
            x = named ? site->getQuantTraitValue(named) : RuleActs::kUnset;
        }
        if (isUnset(x))
            return true;
        // The input must be written before the function is evaluated, or the result would belong
        // to the x of an earlier call.
        mInput.write(x);
        const float survival = evaluateToFloat(mFunction);
        // The function yields the chance of surviving, so the comparison runs opposite to the
        // other rules: at 0.7 a draw of 0.8 kills and a draw of 0.7 does not.
        if (kelTools::randomFloat() > survival)
            return kill(individual, site);
        return true;
    });
}

} // namespace Vantor
