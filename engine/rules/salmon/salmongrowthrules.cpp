/*
 * Computes a fish's realized trait values and its changes in size and degree days, one fish per
 * call. The phenotype rule reads the A and R values kept through the salmon parameter block and
 * writes Z through it; the other rules read and write traits picked by their parameters. These
 * rules work on current values, so their order within a step matters: a rule sees what an earlier
 * one wrote to the same trait. The name lookups and the block are kept in caches held by the rule
 * objects.
 */
#include "engine/rules/salmon/salmongrowthrules.h"

#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/rules/site/unrangedfloat.h"
#include "engine/population/speciesimp.h"

#include <cmath>

namespace Vantor {

namespace {

StringParameter* addText(ParameterOwnerImp& owner, const char* name)
{
    return owner.addStringParameter(name, false, nullptr, kelString());
}

} // namespace

// ---- Calc Realized Trait Vals ----

CalcRealizedTraitValsBehRule::CalcRealizedTraitValsBehRule(kelString name, kelString nickname,
                                                           VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
}

// Answers only the influencer's contribution, to be added to Z; a form of None adds 0.
float CalcRealizedTraitValsBehRule::plasticResponse(SalmonMetaParameter::PlasticForm form,
                                                    float slope, float e, float parameter1,
                                                    float parameter2)
{
    switch (form) {
    case SalmonMetaParameter::PlasticForm::Linear:
        return slope * e;
    case SalmonMetaParameter::PlasticForm::TruncatedLinear: {
        // Holds e to the range from parameter1 to parameter2. With limits 2 and 8 and slope 0.5, e
        // = 1 counts as 2 and gives 1, e = 5 gives 2.5, and e = 10 counts as 8 and gives 4. The
        // lower limit is tested first, so with limits in the wrong order e never passes through
        // unchanged.
        const float x = parameter1 > e ? parameter1 : std::min(parameter2, e);
        return slope * x;
    }
    case SalmonMetaParameter::PlasticForm::None:
        break;
    }
    return 0.0f;
}

float CalcRealizedTraitValsBehRule::plasticResponse(const kelString& function, float slope, float e,
                                                    float parameter1, float parameter2)
{
    return plasticResponse(SalmonMetaParameter::plasticFormOf(function), slope, e, parameter1,
                           parameter2);
}

// Needs the A and R values to be set beforehand. Z is rebuilt from them at each call rather than
// added to, so repeating the rule is harmless, and a changed environment shows in Z only after the
// rule runs again.
bool CalcRealizedTraitValsBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    SalmonMetaParameter* block = mBlock.of(getSpecies());
    if (!block)
        return true;
    for (int i = 0; i < block->getNumPhenotypicTraits(); ++i) {
        float z = block->getPhenoTraitAValue(individual, i) + block->getPhenoTraitRValue(individual, i);
        for (int j = 0; j < block->getNumEnvInfluencers(i); ++j) {
            // The slope is itself inherited in part: its A and R values add up just as the trait's
            // own do.
            const float slope = block->getPlasticityTraitAValue(individual, i, j) +
                                block->getPlasticityTraitRValue(individual, i, j);
            z += plasticResponse(block->getPlasticityForm(i, j), slope,
                                 block->getEnvInfluencerValue(i, j),
                                 block->getPlasticityParameter1(i, j),
                                 block->getPlasticityParameter2(i, j));
        }
        block->setPhenoTraitZValue(individual, i, z);
    }
    return true;
}

// ---- Juvenile Growth ----

JuvenileGrowthRule::JuvenileGrowthRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mDegreeDays = addSpeciesTraitParameter("Degree days trait");
    mRate = addUnrangedFloat(*this, "Base growth rate", 1.0f);
    mExponent = addUnrangedFloat(*this, "Temperature growth exponent", 1.0f);
    mSize = addSpeciesTraitParameter("Size trait");
}

bool JuvenileGrowthRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* size = mSize->getTrait();
    Trait* ageTrait = getSpecies() ? getSpecies()->getAgeTrait() : nullptr;
    // Without a size trait or an age trait there is nothing to compute, and the fish stays as it
    // is.
    if (!size || !ageTrait)
        return true;
    const float degreeDays = RuleActs::quantValue(individual, mDegreeDays->getTrait());
    const float age = individual->getQuantTraitValue(ageTrait);
    const float s = individual->getQuantTraitValue(size);
    // With rate 0.1 and exponent 0 the factor is 1.1 whatever the degree days, and a fish of size
    // 100 and age 2 becomes 100 * 1.1 * 1.1 = 121. The power takes the whole age, so one call
    // applies the growth of the fish's full life.
    const float factor = 1.0f + mRate->getFloat() * std::exp(mExponent->getFloat() * degreeDays);
    individual->setQuantTraitValue(size, s * std::pow(factor, age));
    return true;
}

// ---- Salmon Growth ----

SalmonGrowthRule::SalmonGrowthRule(kelString name, kelString nickname, VisibleModel* model,
                                   SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mRate = addSpeciesTraitParameter("Base growth rate trait");
    mVariable1 = addText(*this, "Variable1 name");
    mVariable2 = addText(*this, "Variable2 name");
    mSize = addSpeciesTraitParameter("Size trait");
    mIncrease = addSpeciesTraitParameter("Size increase trait");
    mTime = addSpeciesTraitParameter("Time trait");
    mSlope1 = addUnrangedFloat(*this, "Slope 1", 0.0f);
    mSlope2 = addUnrangedFloat(*this, "Slope 2", 0.0f);
    mExponent1 = addUnrangedFloat(*this, "Exponent 1", 0.0f);
    mExponent2 = addUnrangedFloat(*this, "Exponent 2", 0.0f);
}

// Only the exact text "None" switches a variable off.
bool SalmonGrowthRule::namesNoVariable(const kelString& name)
{
    return name == "None";
}

// Sums the growth from the fish's own rate and from up to two site variables, then writes the sum
// to the size and, if chosen, to the increase trait.
bool SalmonGrowthRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    // A negative rate counts as 0; the site terms below have no such floor and can make the
    // increase negative.
    const float g = std::max(0.0f, RuleActs::quantValue(individual, mRate->getTrait()));
    Trait* size = mSize->getTrait();
    const float s = RuleActs::quantValue(individual, size);
    Trait* time = mTime->getTrait();
    // Without a time trait the fish grows for one full unit of time.
    const float t = time ? individual->getQuantTraitValue(time) : 1.0f;
    float increase = t * g;
    // Pairs each variable with its own exponent, slope and caches. The caches are held by pointer,
    // so that what they learn stays in the rule for the next fish.
    const struct {
        StringParameter* name;
        TraitByName* cache;
        TextReading<bool>* none;
        FloatParameter* exponent;
        FloatParameter* slope;
    } terms[] = {{mVariable1, &mVariable1Trait, &mVariable1None, mExponent1, mSlope1},
                 {mVariable2, &mVariable2Trait, &mVariable2None, mExponent2, mSlope2}};
    for (const auto& term : terms) {
        const kelString name = term.name->getString();
        if (term.none->of(name))
            continue;
        // An empty name is not "None": it names no trait and reads missing.
        Trait* trait = term.cache->in(site ? site->getModelSite() : nullptr, name);
        const float x = site && trait ? site->getQuantTraitValue(trait) : RuleActs::kUnset;
        // With x = 4, exponent 0.5, slope 3 and t = 0.5 this adds 2 * 3 * 0.5 = 3. At the default
        // exponent 0 the power is 1 and the term is slope * t, and the default slope 0 makes that
        // nothing.
        increase += std::pow(x, term.exponent->getFloat()) * term.slope->getFloat() * t;
    }
    if (size)
        individual->setQuantTraitValue(size, s + increase);
    // The increase is recorded even when no size trait is chosen. It is written after the size, so
    // if both parameters name the same trait, the increase is what remains.
    if (Trait* increaseTrait = mIncrease->getTrait())
        individual->setQuantTraitValue(increaseTrait, increase);
    return true;
}

// ---- Adjust Degree Days ----

AdjustDegreeDaysBehRule::AdjustDegreeDaysBehRule(kelString name, kelString nickname,
                                                 VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mDependent = addSpeciesTraitParameter("Dependent trait");
    mSiteTrait = addSiteTraitParameter("Independent site trait");
    mSpeciesTrait = addSpeciesTraitParameter("Independent species trait");
    mSiteTraitName = addText(*this, "Independent site trait name");
    mTime = addSpeciesTraitParameter("Time trait");
}

// Lowers the dependent trait by a share of v, the share being how far t lies below n.
bool AdjustDegreeDaysBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* dependent = mDependent->getTrait();
    if (!dependent)
        return true;
    const float d = individual->getQuantTraitValue(dependent);
    const float t = RuleActs::quantValue(individual, mTime->getTrait());
    float v = RuleActs::kUnset;
    // The sources are tried in a fixed order: the chosen site trait, the chosen species trait,
    // then the site trait given by name. The first one chosen decides, even when it has no value
    // to give: a site trait without a site reads as unset and does not pass on to the species
    // trait.
    if (Trait* siteTrait = mSiteTrait->getTrait()) {
        v = site ? site->getQuantTraitValue(siteTrait) : RuleActs::kUnset;
    } else if (Trait* speciesTrait = mSpeciesTrait->getTrait()) {
        v = individual->getQuantTraitValue(speciesTrait);
    } else if (site) {
        Trait* named = mNamedSiteTrait.in(site->getModelSite(), mSiteTraitName->getString());
        v = named ? site->getQuantTraitValue(named) : RuleActs::kUnset;
    }
    // For t = 2.25, n is 3 and the share 0.75, so v = 8 takes 6 off. A whole t = 2 also gives n =
    // 3 and takes all of v, while t = 0 gives n = 0 and takes nothing.
    const float n = std::trunc(t) + (t > 0.0f ? 1.0f : 0.0f);
    individual->setQuantTraitValue(dependent, d - v * (n - t));
    return true;
}

} // namespace Vantor
