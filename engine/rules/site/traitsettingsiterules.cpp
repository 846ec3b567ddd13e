/*
 * Implements site rules that write site traits from constants, other traits, population counts or
 * random draws. The constructors add the parameters, and a step enters through the shared
 * doRule(), which runs the class's doGuardedRule() inside asSimulationError(). There the
 * parameters are read afresh, the trait is reached through a SiteTraitRef, and the new value is
 * set or added. The doGuardedRule() methods keep nothing in the rule between steps; what carries
 * over is the trait value itself, so rules that add build on what earlier steps left.
 */
#include "engine/rules/site/traitsettingsiterules.h"

#include "engine/core/modelsiteimp.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "engine/rules/sitetraitref.h"
#include "toolkit/maths/random.h"

namespace Vantor {

namespace {

// The number of individuals of the species in the site; 0 when the site
// keeps no list of it.
float countOf(SimulationSite* site, Species* species)
{
    // A null species is caught before the site is asked and counts as 0 too.
    SimulationSite::IndividualList* list = species ? site->getIndividuals(species) : nullptr;
    return list ? float(list->size()) : 0.0f;
}

// "Constant"-free sum of the scaled counts of a species map, in map order.
float scaledCounts(SimulationSite* site, SpeciesNumberMapParameter* factors)
{
    // Factors may be negative: 10 of A at 2 and 4 of B at -0.5 give 20 - 2 = 18. An empty map
    // gives 0.
    float sum = 0.0f;
    for (const auto& entry : factors->getNumbers())
        sum += countOf(site, entry.first) * entry.second;
    return sum;
}

} // namespace

TraitSettingSiteRule::~TraitSettingSiteRule()
{
    // Releases the parameters for all derived rules, after their own destructors have run, so a
    // derived class must not delete its parameters itself.
    deleteOwnParameters();
}

void TraitSettingSiteRule::doRule(uint32_t timestep)
{
    // A new rule of this family overrides doGuardedRule() and not doRule(), or its work would run
    // outside this wrapper.
    asSimulationError([&] { doGuardedRule(timestep); });
}

SetTraitValueSiteRule::SetTraitValueSiteRule(kelString name, kelString nickname,
                                             VisibleModel* model, ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mTrait = addSiteTraitParameter("Trait");
    mValue = addFloatParameter("Value", false, 0.0f, 0.0f, 0.0f);
    mFirst = addIntParameter("First timestep", false, 0, 0, 0);
    mPeriod = addIntParameter("Timesteps per period", false, 0, 0, 0);
}

void SetTraitValueSiteRule::doGuardedRule(uint32_t timestep)
{
    // Kept signed so that 0 and negative periods both fail the test for at least 1 below and mean
    // no period. With the defaults, first 0 and period 0, the trait is written at each step.
    const int32_t period = mPeriod->getInt();
    const auto first = uint32_t(mFirst->getInt());
    if (timestep < first)
        return;
    // With first timestep 2 and period 5 the value is written at steps 2, 7, 12 and so on.
    if (period >= 1 && timestep % uint32_t(period) != first)
        return;
    SiteTraitRef::of(mTrait).set(mValue->getFloat());
}

InitializeTraitValueSiteRule::InitializeTraitValueSiteRule(kelString name, kelString nickname,
                                                           VisibleModel* model, ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mTrait = addSiteTraitParameter("Trait");
    mValue = addFloatParameter("Value", false, 0.0f, 0.0f, 0.0f);
    mTimestep = addIntParameter("Timestep", false, 0, 0, 0);
}

void InitializeTraitValueSiteRule::doGuardedRule(uint32_t timestep)
{
    // Equality, not a lower bound: the trait is written at that one step, and later changes by
    // other rules are left alone.
    if (timestep == uint32_t(mTimestep->getInt()))
        SiteTraitRef::of(mTrait).set(mValue->getFloat());
}

AddToTraitValueSiteRule::AddToTraitValueSiteRule(kelString name, kelString nickname,
                                                 VisibleModel* model, ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mTraitName = addStringParameter("Trait name", false, nullptr, kelString());
    mTrait = addSiteTraitParameter("Trait");
    mIndependentName = addStringParameter("Independent site trait name", false, nullptr, kelString());
    mValue = addFloatParameter("Value", false, 0.0f, 0.0f, 0.0f);
}

void AddToTraitValueSiteRule::doGuardedRule(uint32_t)
{
    // The reference is put together by hand because the trait can come from either of two
    // parameters, while the site is the one the rule runs in.
    SiteTraitRef target;
    target.site = getSimulationSite();
    if (!target.site)
        return;
    const kelString traitName = mTraitName->getString();
    // A name, when given, wins over the trait parameter and is looked up in the rule's own model
    // site.
    target.trait = traitName.isEmpty() ? mTrait->getTrait() : getSite()->getTrait(traitName);
    const kelString independent = mIndependentName->getString();
    // A named independent trait replaces "Value" altogether; the two are not summed. Its current
    // value is read at each step, so the amount can change during a run.
    const float amount =
        independent.isEmpty() ? mValue->getFloat() : target.site->getQuantTraitValue(independent);
    // There is no time condition, so the amounts pile up: 0.5 over ten steps adds 5.
    if (target.valid())
        target.add(amount);
}

MoveTraitValueSiteRule::MoveTraitValueSiteRule(kelString name, kelString nickname,
                                               VisibleModel* model, ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mFrom = addSiteTraitParameter("Move from trait");
    mTo = addSiteTraitParameter("Add to trait");
}

void MoveTraitValueSiteRule::doGuardedRule(uint32_t)
{
    const SiteTraitRef from = SiteTraitRef::of(mFrom);
    const SiteTraitRef to = SiteTraitRef::of(mTo);
    // Both ends are checked before either is written; otherwise the source could be emptied with
    // nowhere for its value to go.
    if (!from.isQuantitative() || !to.isQuantitative())
        return;
    const float moved = from.get();
    // The source is emptied before the target is raised. If both parameters name the same trait, a
    // value of 7 goes to 0 and back to 7; in the other order it would end at 0.
    from.set(0.0f);
    to.add(moved);
}

CopyTraitSiteRule::CopyTraitSiteRule(kelString name, kelString nickname, VisibleModel* model,
                                     ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mFrom = addSiteTraitParameter("Copy from trait");
    mTo = addSiteTraitParameter("Copy to trait");
    mScaling = addFloatParameter("Scaling factor", false, 0.0f, 0.0f, 1.0f);
}

void CopyTraitSiteRule::doGuardedRule(uint32_t)
{
    const SiteTraitRef from = SiteTraitRef::of(mFrom);
    if (!from.valid())
        return;
    // The destination is the trait only: it is written in the source's site.
    const SiteTraitRef to{from.site, mTo->getTrait()};
    // The source keeps its value. A 4 with scaling 0.5 arrives as 2, and the default factor of 1
    // makes a plain copy.
    if (to.valid())
        to.set(from.get() * mScaling->getFloat());
}

AddSpeciesCountToTraitValueSiteRule::AddSpeciesCountToTraitValueSiteRule(kelString name,
                                                                         kelString nickname,
                                                                         VisibleModel* model,
                                                                         ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mTrait = addSiteTraitParameter("Trait");
    mSpecies = addSpeciesParameter("Species");
    // With the default of 0 a chosen species adds nothing until a scaling is given.
    mScaling = addFloatParameter("Scaling", false, 0.0f, 0.0f, 0.0f);
    mFactors = addSpeciesNumberMapParameter("Species and scaling factors", false, 0.0f, 0.0f,
                                            false, 0.0f);
    mMultiplier = addSpeciesTraitParameter("Multiplier species trait");
}

void AddSpeciesCountToTraitValueSiteRule::doGuardedRule(uint32_t)
{
    const SiteTraitRef target{getSimulationSite(), mTrait->getTrait()};
    if (!target.valid())
        return;
    // The sum starts from the trait's present value and is written back once at the end, so the
    // rule adds to the trait at each step.
    float sum = target.get();
    if (Species* species = mSpecies->getSpecies()) {
        const float scaling = mScaling->getFloat();
        Trait* multiplier = mMultiplier->getTrait();
        SimulationSite::IndividualList* list = target.site->getIndividuals(species);
        // The multiplier counts only if it is a quantitative trait of the very species chosen;
        // otherwise each individual counts as 1. Two individuals with values 1.5 and 2.5 and
        // scaling 2 add 8 with the multiplier, and 4 without it.
        if (mMultiplier->getSpecies() == species && multiplier
            && multiplier->getTraitType() == VARIABLE_QUANTITATIVE) {
            if (list) {
                for (IndividualImp* individual : *list)
                    sum += individual->getQuantTraitValue(multiplier) * scaling;
            }
        } else {
            sum += countOf(target.site, species) * scaling;
        }
    } else {
        // The map is used only when no single species is chosen; the two ways are not combined.
        sum += scaledCounts(target.site, mFactors);
    }
    target.set(sum);
}

SetTraitValueFromPopulationSiteRule::SetTraitValueFromPopulationSiteRule(kelString name,
                                                                         kelString nickname,
                                                                         VisibleModel* model,
                                                                         ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mTrait = addSiteTraitParameter("Trait");
    mFactors = addSpeciesNumberMapParameter("Species and scaling factors", false, 0.0f, 0.0f,
                                            false, 0.0f);
    mConstant = addFloatParameter("Constant", false, 0.0f, 0.0f, 0.0f);
}

void SetTraitValueFromPopulationSiteRule::doGuardedRule(uint32_t)
{
    const SiteTraitRef target = SiteTraitRef::of(mTrait);
    if (!target.isQuantitative())
        return;
    // Replaces the old value, so nothing builds up from step to step: constant 5 and 10
    // individuals at 0.3 give 8 however often the rule runs.
    target.set(mConstant->getFloat() + scaledCounts(target.site, mFactors));
}

NormalRandomNumberSiteRule::NormalRandomNumberSiteRule(kelString name, kelString nickname,
                                                       VisibleModel* model, ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mMean = addFloatParameter("Mean", false, 0.0f, 0.0f, 0.0f);
    mVariance = addFloatParameter("Variance", false, 0.0f, 0.0f, 0.0f);
    mSlope = addFloatParameter("Slope of linear trend", false, 0.0f, 0.0f, 0.0f);
    mTrait = addSiteTraitParameter("Trait");
    mAdd = addBoolParameter("Add to existing value?", false);
}

void NormalRandomNumberSiteRule::doGuardedRule(uint32_t timestep)
{
    const float mean = mMean->getFloat();
    const float spread = mVariance->getFloat();
    const SiteTraitRef target = SiteTraitRef::of(mTrait);
    const float draw = kelTools::randomGaussian(mean, spread);
    // The trend grows with the step number: slope 0.1 at step 20 shifts the draw by 2.
    const float value = float(timestep) * mSlope->getFloat() + draw;
    // When adding, the whole trend term goes in again at each step: slope 1 contributes 1 + 2 + 3
    // = 6 over steps 1 to 3, on top of the draws.
    if (mAdd->getBool())
        target.add(value);
    else
        target.set(value);
}

PickRandDiscreteTraitSitRule::PickRandDiscreteTraitSitRule(kelString name, kelString nickname,
                                                           VisibleModel* model, ModelSiteImp* site)
    : TraitSettingSiteRule(std::move(name), std::move(nickname), model, site)
{
    mPeriod = addIntParameter("Timestep period", false, 0, 0, 1);
    mTrait = addSiteTraitParameter("Discrete trait");
}

void PickRandDiscreteTraitSitRule::doGuardedRule(uint32_t timestep)
{
    const auto period = uint32_t(mPeriod->getInt());
    // A period of 0 is no period: nothing is drawn.
    if (period == 0 || timestep % period != 0)
        return;
    const SiteTraitRef target = SiteTraitRef::of(mTrait);
    auto* trait = dynamic_cast<DiscreteTrait*>(target.trait);
    // The cast is null for a trait of another kind as well as for no trait, so only discrete
    // traits go on to have their states read.
    if (!target.valid() || !trait)
        return;
    const kelStringVector states = trait->getStates();
    const size_t n = states.size();
    if (n == 0)
        return;
    // Cuts the unit range into n equal parts: with three states a draw of 0.5 gives 1.5, cut to
    // index 1, the second state.
    auto index = size_t(kelTools::randomFloat() * float(n));
    // Should the product come out as n itself, the index would lie one past the last state, so it
    // falls back to the first.
    if (index >= n)
        index = 0;
    target.setState(states[index]);
}

} // namespace Vantor
