// The population rules for disease and temperature-dependent survival: a
// survival chance from the site's temperature against each individual's
// optimum, and two rules that make the susceptible, infected and recovered
// individuals follow the numbers that site traits hold.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/population/lifestagerules.h"

#include "toolkit/geometry/kelposition.h"

#include <vector>

namespace Vantor {

class SiteTraitParameter;
class SpeciesParameter;

// "Infect With Parasite": a stochastically rounded number of random hosts of
// the filtered list each get a new parasite, the two linked through
// individual traits and the host marked infected; a host whose match trait
// differs from the parasite's is not infected (its parasite dies). Each host
// tried leaves the list.
class InfectWithParasitePopRule : public LifeCycleRule
{
public:
    InfectWithParasitePopRule(kelString name, kelString nickname, VisibleModel* model,
                              Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    FloatParameter* mCount;
    SpeciesParameter* mParasites;
    SpeciesTraitParameter* mParasiteOfHost;
    SpeciesTraitParameter* mHostOfParasite;
    SpeciesTraitParameter* mHostMatch;
    SpeciesTraitParameter* mParasiteMatch;
    SpeciesTraitParameter* mInfection;
    StringParameter* mStatus;
    DiscreteStatePairing mMatch;
    DiscreteTraitState mInfected;
};

// "Butterfly Survival": a plateau of maximum survival around the optimum,
// falling to 0 one range above it and, through the intermediate chance, two
// ranges below it.
class ButterflySurvivalPopRule : public LifeCycleRule
{
public:
    ButterflySurvivalPopRule(kelString name, kelString nickname, VisibleModel* model,
                             Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // The survival chance at temperature t for the optimum o.
    float survival(double t, double o) const;

private:
    SiteTraitParameter* mTemperature;
    SpeciesTraitParameter* mOptimum;
    FloatParameter* mMaximum;
    FloatParameter* mIntermediate;
    FloatParameter* mDecreasing;
    FloatParameter* mIncreasing;
    FloatParameter* mPeak;
};

// The disease states of the filtered list and the changes both SIR rules
// make to them.
class DiseaseGroups
{
public:
    // Sorts the list by state, compared without letter case.
    void sort(const PopulationRule::IndividualVector& individuals, Trait* disease);
    // Moves up to n random members of from into to, in the state.
    void move(PopulationRule::IndividualVector& from, PopulationRule::IndividualVector& to,
              int n, const kelString& state);
    // Kills up to n random members of the group.
    void kill(PopulationRule::IndividualVector& group, int n, SimulationSite* site);
    // n new susceptibles of the species at uniform positions.
    void create(int n, SimulationSite* site, Species* species);

    PopulationRule::IndividualVector susceptible;
    PopulationRule::IndividualVector infected;
    PopulationRule::IndividualVector recovered;

private:
    Trait* mDisease = nullptr;
    DiscreteTraitState mSusceptible;
    std::vector<kelPosition> mPositions;
};

// The whole number a site trait holds for an SIR rule, rounded half away
// from zero; false when the trait is unset, has no value or lies beyond
// the range of int.
bool sirCount(SimulationSite* site, SiteTraitParameter* parameter, int& count);

// "SIR": recoveries, infections and births until the groups reach the totals
// the three site traits hold.
class SIRPopRule : public LifeCycleRule
{
public:
    SIRPopRule(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mDisease;
    SiteTraitParameter* mSusceptibles;
    SiteTraitParameter* mInfecteds;
    SiteTraitParameter* mRecovereds;
    DiseaseGroups mGroups;
};

// "SIR2": the step's deaths, recoveries, infections and births from six site
// traits.
class SIRPopRule2 : public LifeCycleRule
{
public:
    SIRPopRule2(kelString name, kelString nickname, VisibleModel* model, Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mDisease;
    SiteTraitParameter* mNewS;
    SiteTraitParameter* mDeadS;
    SiteTraitParameter* mNewI;
    SiteTraitParameter* mDeadI;
    SiteTraitParameter* mNewR;
    SiteTraitParameter* mDeadR;
    DiseaseGroups mGroups;
};

} // namespace Vantor
