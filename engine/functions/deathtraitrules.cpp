/*
 * Kills individuals or changes their traits as the actions of behaviour rules.
 * BehaviorRuleMF::evaluate calls doBehavior once the rule's condition holds, and the returned bool
 * tells a parent whether to go on. A kill carried out returns false; the other paths return true,
 * including those where a trait or an individual is missing, so a rule that does not apply never
 * stops its siblings.
 */
#include "engine/functions/deathtraitrules.h"

#include "engine/core/vantorglobals.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

namespace Vantor {

using FunctionHelpers::implementation;

using FunctionHelpers::traitFor;

namespace {

const char* const kSpeciesTrait = "species trait";

} // namespace

ProbabilisticDeathRuleMF::ProbabilisticDeathRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addFloatInput("probability of death", &mProbability.bound, true, 0.0f, 1.0f, 0.0f);
    addBoolInput("use probability for survival?", &mForSurvival.bound, false);
}

// The individual dies when the draw does not exceed p. Example: 0.2 used as a survival probability
// becomes p = 0.8, so a draw of 0.5 kills and one of 0.9 spares.
bool ProbabilisticDeathRuleMF::doBehavior()
{
    float p = mProbability.read();
    if (mForSurvival.read())
        p = 1.0f - p;
    // One number is drawn even when p is 0 or 1; leaving it out for those values would shift the
    // draws that follow.
    if (p < kelTools::randomFloat())
        return true;
    return kill(getIndiv());
}

TraitThresholdDeathRuleMF::TraitThresholdDeathRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addInput("trait", kSpeciesTrait, &mTrait.bound, false);
    addFloatInput("threshold", &mThreshold.bound, false, 0, 0, 0.0f);
    addCompareTypeInput("comparison type", &mKind.bound, COMPARE_EQUAL);
}

// The trait value is the left side of the comparison: with the kind "less" and a threshold of 10,
// an individual with 8 dies and one with 12 lives.
bool TraitThresholdDeathRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    Trait* trait = traitFor(individual, mTrait.read(), VARIABLE_QUANTITATIVE);
    if (!trait)
        return true;
    const float value = individual->getQuantTraitValue(trait);
    if (!VantorGlobals::compareFloats(value, mThreshold.read(), CompareType(mKind.read())))
        return true;
    return kill(individual);
}

SetQuantTraitRuleMF::SetQuantTraitRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addFloatInput("value", &mValue.bound, false, 0, 0, 0.0f);
    addInput("trait", kSpeciesTrait, &mTrait.bound, false);
}

bool SetQuantTraitRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    // The value input is read only when the individual has a fitting quantitative trait.
    if (Trait* trait = traitFor(individual, mTrait.read(), VARIABLE_QUANTITATIVE))
        implementation(individual)->setQuantTraitValue(trait, mValue.read());
    return true;
}

SetDiscreteTraitRuleMF::SetDiscreteTraitRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addStringInput("value", &mValue.bound, kelString());
    addInput("trait", kSpeciesTrait, &mTrait.bound, false);
}

bool SetDiscreteTraitRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    // The individual stores a state index and not a text, so the text is looked up among the
    // states of this trait first.
    if (Trait* trait = traitFor(individual, mTrait.read(), VARIABLE_DISCRETE))
        implementation(individual)->setDiscreteStateIndex(trait,
                                                          mState.indexFor(trait, mValue.read()));
    return true;
}

SetNeighborTraitRuleMF::SetNeighborTraitRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addInput("trait", kSpeciesTrait, &mTrait.bound, false);
    addStringInput("discrete value", &mDiscreteValue.bound, kelString());
    addFloatInput("quantitative value", &mQuantValue.bound, false, 0, 0, 0.0f);
    addFloatInput("probability", &mProbability.bound, true, 0.0f, 1.0f, 1.0f);
    addInput("neighbors", "individual vector", &mNeighbors.bound, false);
}

// Changes the listed neighbors, not the focal individual, and decides for each one separately.
// Example: with probability 0.25, a draw of 0.1 sets the trait and a draw of 0.6 leaves it.
bool SetNeighborTraitRuleMF::doBehavior()
{
    const SpeciesTraitPair pair = mTrait.read();
    if (!pair.first || !pair.second)
        return true;
    const std::vector<Individual*>& neighbors = mNeighbors.read();
    const float probability = mProbability.read();
    const VariableType kind = pair.second->getTraitType();
    // Leaving here for other kinds of trait lets the else branch in the loop take a quantitative
    // trait for granted.
    if (kind != VARIABLE_DISCRETE && kind != VARIABLE_QUANTITATIVE)
        return true;
    for (Individual* neighbor : neighbors) {
        // The trait belongs to one species, so others are passed over. This happens before the
        // draw, so they use up no random number.
        if (!neighbor || neighbor->getSpecies() != pair.first)
            continue;
        if (!(probability >= kelTools::randomFloat()))
            continue;
        if (kind == VARIABLE_DISCRETE)
            implementation(neighbor)->setDiscreteStateIndex(
                pair.second, mDiscreteState.indexFor(pair.second, mDiscreteValue.read()));
        else
            implementation(neighbor)->setQuantTraitValue(pair.second, mQuantValue.read());
    }
    return true;
}

CostOfLivingRuleMF::CostOfLivingRuleMF(const kelString& name, VisibleModel* model)
    : BehaviorRuleMF(name, model)
{
    addFloatInput("energy cost", &mCost.bound, false, 0, 0, 0.0f);
    addBoolInput("dies if no energy?", &mDies.bound, false);
}

// Charges the cost to the species' energy trait; without such a trait nothing is paid and nobody
// dies. Example: energy 5 and cost 5 leave 0, which already counts as no energy. Energy 3 and cost
// 5 leave -2, and that negative value stays when "dies if no energy?" is off.
bool CostOfLivingRuleMF::doBehavior()
{
    Individual* individual = getIndiv();
    if (!individual)
        return true;
    IndividualImp* imp = implementation(individual);
    SpeciesImp* species = imp->getSpecies();
    Trait* energy = species ? species->getEnergyTrait() : nullptr;
    if (!energy)
        return true;
    const float left = imp->getQuantTraitValue(energy) - mCost.read();
    // Stored before the death test, so the trait already holds the reduced value when kill runs.
    imp->setQuantTraitValue(energy, left);
    if (left <= 0.0f && mDies.read())
        return kill(individual);
    return true;
}

} // namespace Vantor
