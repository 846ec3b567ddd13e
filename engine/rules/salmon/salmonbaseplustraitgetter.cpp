/*
 * Answers with a constant plus one trait of the focal fish, read anew at each call. The
 * constructor declares both parameters, which getNumber relies on.
 */
#include "engine/rules/salmon/salmonbaseplustraitgetter.h"

#include "engine/core/individual.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/speciestraitparameter.h"

namespace Vantor {

SalmonBasePlusTraitGetter::SalmonBasePlusTraitGetter(kelString name, kelString nickname,
                                                     VisibleModel* model)
    : NumericalGetter(std::move(name), std::move(nickname), model)
{
    SalmonBasePlusTraitGetter::initParameters();
}

void SalmonBasePlusTraitGetter::initParameters()
{
    if (!mBase)
        mBase = addIntParameter("Base value", true, 0, 32767, 0);
    if (!mTrait)
        mTrait = addSpeciesTraitParameter("Trait");
}

float SalmonBasePlusTraitGetter::getNumber(Individual* focal, SimulationSite*)
{
    const auto base = float(mBase->getInt());
    // Stored ahead of the early exits, so they leave the base behind: with base 5 and no fish, the
    // answer is 0 and mLastValue is 5.
    mLastValue = base;
    Trait* trait = mTrait->getTrait();
    if (!mTrait->getSpecies() && !trait)
        return 0.0f;
    if (!focal)
        return 0.0f;
    mLastValue = focal->getQuantTraitValue(trait) + base;
    return mLastValue;
}

} // namespace Vantor
