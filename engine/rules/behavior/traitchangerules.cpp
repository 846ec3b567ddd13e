/*
 * Each rule here resolves one trait, reads its current value, works out a new number and writes it
 * back, on the individual or, in the last rule, on the site. The constructors register the
 * parameters and keep the pointers, and doRule reads the settings through them on each call, so
 * nothing is cached from one individual to the next except the named site trait's lookup. When a
 * value cannot be read the call ends early with true and writes nothing. The one return of false
 * follows a death.
 */
#include "engine/rules/behavior/traitchangerules.h"

#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/speciesimp.h"
#include "toolkit/maths/random.h"

#include <cctype>

namespace Vantor {

CostOfLivingBehRule::CostOfLivingBehRule(kelString name, kelString nickname, VisibleModel* model,
                                         SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mCost = addPlainFloat(*this, "Cost of living per timestep", 0.0f);
    mDieAtZero = addBoolParameter("Die at 0?", false);
}

bool CostOfLivingBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    return asSimulationError([&] {
        Trait* energy = individual->getSpecies()->getEnergyTrait();
        float e = 0.0f;
        if (!readQuant(individual, energy, e))
            return true;
        individual->setQuantTraitValue(energy, e - mCost->getFloat());
        // Here e is still the energy from before the subtraction. With energy 1 and cost 3 the
        // first call stores -2 but tests 1, so the individual lives; the next call reads -2,
        // stores -5 and kills it.
        if (mDieAtZero->getBool() && e <= 0.0f) {
            site->killIndividual(individual);
            // False stops the subrules from running on an individual that has just been killed.
            return false;
        }
        return true;
    });
}

BoostEnergyBehRule::BoostEnergyBehRule(kelString name, kelString nickname, VisibleModel* model,
                                       SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mAmount = addPlainFloat(*this, "Energy increase amount", 0.0f);
}

bool BoostEnergyBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    return asSimulationError([&] {
        Trait* energy = individual->getSpecies()->getEnergyTrait();
        float e = 0.0f;
        // The amount is added with no upper limit applied here; a cap needs a separate rule, such
        // as LimitTraitBehRule on the same trait.
        if (readQuant(individual, energy, e))
            individual->setQuantTraitValue(energy, e + mAmount->getFloat());
        return true;
    });
}

ConstantTraitChangeBehRule::ConstantTraitChangeBehRule(kelString name, kelString nickname,
                                                       VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mConstant = addPlainFloat(*this, "Constant", 0.0f);
    mVariance = addPlainFloat(*this, "Variance", 0.0f);
}

bool ConstantTraitChangeBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    return asSimulationError([&] {
        Trait* trait = traitOfSpecies(mTrait, individual->getSpecies(), VARIABLE_QUANTITATIVE);
        float value = 0.0f;
        if (!readQuant(individual, trait, value))
            return true;
        // The constant is both the fixed change and the mean of the draw. With Constant 2 and
        // Variance 0.5 the change is drawn around 2 with standard deviation 0.5; with Variance 0,
        // or a negative one, exactly 2 is added and no random number is used up.
        float change = mConstant->getFloat();
        // Labs are tuned to "Variance" being the standard deviation.
        const float spread = mVariance->getFloat();
        // Against the float nearest 1e-7, so that a setting of 1e-7 itself
        // (stored as that float) adds the constant without a draw.
        if (double(spread) > double(1e-7f))
            change = kelTools::randomGaussian(change, spread);
        individual->setQuantTraitValue(trait, value + change);
        return true;
    });
}

ProportionalTraitChangeBehRule::ProportionalTraitChangeBehRule(kelString name, kelString nickname,
                                                               VisibleModel* model,
                                                               SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mChange = addPlainFloat(*this, "Proportional change", 0.0f);
    mSiteChange = addSiteNumberMapParameter("Site proportional change", false, 0.0f, 0.0f, false,
                                            0.0f);
}

bool ProportionalTraitChangeBehRule::doRule(IndividualImp* individual, SimulationSiteImp* site)
{
    Trait* trait = mTrait->getTrait();
    float value = 0.0f;
    if (!readQuant(individual, trait, value))
        return true;
    // An entry for this model site replaces the general change rather than adding to it, and an
    // entry of 0 counts: it keeps the trait constant at that site.
    const auto& entries = mSiteChange->getNumbers();
    const auto entry = entries.find(site->getModelSite());
    const float change = entry != entries.end() ? entry->second : mChange->getFloat();
    // The change is a fraction of the present value: 0.1 turns 50 into 55, -1 gives 0, and
    // anything below -1 flips the sign. Repeated calls compound.
    individual->setQuantTraitValue(trait, (change + 1.0f) * value);
    return true;
}

LimitTraitBehRule::LimitTraitBehRule(kelString name, kelString nickname, VisibleModel* model,
                                     SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSpeciesTraitParameter("Trait");
    mConstant = addPlainFloat(*this, "Constant", 0.0f);
    mMinimum = addPlainFloat(*this, "Minimum", 0.0f);
    mMode = addStringParameter("Above or below?", false, nullptr, "Above");
}

bool LimitTraitBehRule::doRule(IndividualImp* individual, SimulationSiteImp*)
{
    Trait* trait = mTrait->getTrait();
    float value = 0.0f;
    if (!readQuant(individual, trait, value))
        return true;
    // Only the first letter counts, in either case. An empty setting yields '\0' and so ends in
    // the upper limit branch; the cast to unsigned char keeps toupper defined for characters above
    // 127.
    const kelString mode = mMode->getString();
    const char first = mode.isEmpty() ? '\0' : char(std::toupper((unsigned char)mode.at(0)));
    const float limit = mConstant->getFloat();
    if (first == 'A') {
        // With Constant 10 a value of 7 is raised to 10 and 12 is left alone.
        if (value < limit)
            individual->setQuantTraitValue(trait, limit);
    } else if (first == 'R') {
        // Minimum is read in this mode only. With Minimum 2 and Constant 8, 1 becomes 2, 9 becomes
        // 8 and 5 is not written at all.
        const float minimum = mMinimum->getFloat();
        if (value < minimum)
            individual->setQuantTraitValue(trait, minimum);
        else if (value > limit)
            individual->setQuantTraitValue(trait, limit);
    } else if (value > limit) {
        // "Below", or any other word not starting with A or R, arrives here: with Constant 10 a
        // value of 12 drops to 10.
        individual->setQuantTraitValue(trait, limit);
    }
    return true;
}

ChangeSiteTraitValueBehRule::ChangeSiteTraitValueBehRule(kelString name, kelString nickname,
                                                         VisibleModel* model, SpeciesImp* species)
    : BehaviorRule(std::move(name), std::move(nickname), model, species)
{
    mTrait = addSiteTraitParameter("Trait");
    mTraitName = addStringParameter("Trait name", false, nullptr, "");
    mConstant = addPlainFloat(*this, "Constant", 0.0f);
}

bool ChangeSiteTraitValueBehRule::doRule(IndividualImp*, SimulationSiteImp* site)
{
    return asSimulationError([&] {
        // The trait chosen in the parameter wins; "Trait name" is looked up among the site's own
        // traits only when none is chosen.
        Trait* trait = mTrait->getTrait();
        if (!trait)
            trait = mNamedTrait.in(site->getTraitOwner(), mTraitName->getString());
        // The constant is added once per call, not once per time step: if the rule runs for ten
        // individuals at a site with Constant 2, the site trait rises by 20. When neither lookup
        // finds a trait the call changes nothing.
        if (trait)
            site->addToQuantTraitValue(trait, mConstant->getFloat());
        return true;
    });
}

} // namespace Vantor
