// ReproductionBehRule: the base of the behaviour rules through which an
// individual makes clones of itself or offspring with a mate. It declares
// the thirteen common parameters (age and energy limits, the split of the
// parent's energy, what happens to parent and offspring after a birth, a
// mutation locus) and the common steps: the energy and age tests, splitting
// a trait value between parent and offspring, making a given or an expected
// number of clones, and counting births with offspring mortality.
//
// Counts are held to [0, 32767] before they become integers; an offspring
// position the site's edge rule refuses (the "no position" marker) makes no
// offspring. An individual without a value of the age or energy trait its
// species has does not reproduce. The parameters are deleted by
// BehaviorRule's destructor; the rules only keep pointers.
#pragma once

#include "engine/population/locusbyname.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/behavior/ruleacts.h"

#include <vector>

namespace Vantor {

class BoolParameter;
class FloatParameter;
class Locus;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringParameter;
class Trait;

class ReproductionBehRule : public BehaviorRule
{
public:
    using Offspring = std::vector<IndividualImp*>;

    ReproductionBehRule(kelString name, kelString nickname, VisibleModel* model,
                        SpeciesImp* species);

    // Declares the thirteen common parameters.
    virtual void initParameters();
    // True without an energy trait, or at an energy of at least "Minimum
    // energy for reproduction".
    virtual bool checkEnergy(IndividualImp* individual);
    // True without an age trait, or for minimum <= age <= "Maximum age for
    // reproduction"; the minimum is the individual's "Age at maturity trait"
    // when that names its species and a quantitative trait.
    virtual bool checkAge(IndividualImp* individual);
    // Gives the offspring their share of the parent's value of a quantitative
    // trait and, when the fraction is at most 1 and a parent is given, leaves
    // the parent the rest; always true.
    virtual bool splitTraitValue(float parentValue, const Offspring& offspring, Trait* trait,
                                 SimulationSiteImp* site, IndividualImp* parent);
    // count clones of the parent at the offspring distance (out: those made
    // and still alive), births counted, ages set to 0 and mutation applied as
    // the parameters say; false when "Parent dies?" killed the parent.
    virtual bool reproduce(IndividualImp* parent, SimulationSiteImp* site, int count,
                           FloatParameter* distance, BoolParameter* copyTraits, Offspring& out);
    // The expected number (divided by the timestep factor when one is given)
    // made whole by a draw, then reproduce. A timestep factor of 0 or less
    // makes nothing and answers true.
    virtual bool reproduceExpected(IndividualImp* parent, SimulationSiteImp* site, float expected,
                                   FloatParameter* distance, BoolParameter* copyTraits,
                                   Offspring& out, FloatParameter* timestepFactor);

    // Adds the births to "Birth count site trait" (in the site it names) and,
    // with "Invoke offspring mortality", kills each offspring when
    // "Probability of offspring death" > U, taking it out of the list.
    void recordBirths(Offspring& offspring, SimulationSiteImp* site);

protected:
    // The parent's energy (0 without an energy trait).
    float energyOf(IndividualImp* individual) const;
    // The energy split of the clone rules: when the species has an energy
    // trait, splitTraitValue with the parent if it is still alive.
    void splitEnergy(float energy, const Offspring& offspring, IndividualImp* parent,
                     SimulationSiteImp* site);

    FloatParameter* mMinAge = nullptr;
    FloatParameter* mMaxAge = nullptr;
    FloatParameter* mMinEnergy = nullptr;
    FloatParameter* mFraction = nullptr;
    FloatParameter* mSpread = nullptr;
    BoolParameter* mAgeZero = nullptr;
    BoolParameter* mParentDies = nullptr;
    SiteTraitParameter* mBirthCount = nullptr;
    BoolParameter* mMortality = nullptr;
    FloatParameter* mOffspringDeath = nullptr;
    SpeciesTraitParameter* mMaturityTrait = nullptr;
    StringParameter* mLocus = nullptr;
    FloatParameter* mMutation = nullptr;

    // Reused between calls, so that a step does not allocate them anew.
    std::vector<kelPosition> mPositions;

private:
    // A new allele for one copy: drawn uniformly among the locus's other
    // alleles when pm > U; the list loses the allele replaced.
    char mutated(char current, float pm, std::vector<char>& alleles);
    void mutate(IndividualImp* offspring, Locus* locus, float pm, SimulationSiteImp* site);
    Locus* locusOf(SpeciesImp* species);

    LocusByName mLocusFound;
    std::vector<char> mAlleles;
    RuleActs::RunningSite mBirthSite;
};

} // namespace Vantor
