// The population rules that draw trait values from a distribution, mutate
// alleles, or change how a species' loci and traits are initialised and
// mutated. The last four change definitions, not individuals: those made
// afterwards follow the new settings, those alive keep their values.
#pragma once

#include "engine/population/discretestatematch.h"
#include "engine/rules/behavior/settraitrules.h"
#include "engine/rules/population/lifestagerules.h"

namespace Vantor {

class BoolParameter;
class DoubleVectorParameter;
class StringVectorParameter;

// "Set Trait From Distribution": the behaviour rule's draw for every
// individual of the filtered list.
class SetTraitFromDistributionPopRule : public LifeCycleRule
{
public:
    SetTraitFromDistributionPopRule(kelString name, kelString nickname, VisibleModel* model,
                                    Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    DistributionTraitParameters mParameters;
};

// "Mutate Alleles": copies holding the from-allele mutate by chance into the
// to-allele or into a random other allele of the locus.
class MutateAllelesPopRule : public LifeCycleRule
{
public:
    MutateAllelesPopRule(kelString name, kelString nickname, VisibleModel* model,
                         Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    StringParameter* mLocus;
    StringParameter* mFrom;
    BoolParameter* mSpecified;
    StringParameter* mTo;
    FloatParameter* mProbability;
    std::vector<char> mTargets;
};

// "Set Initial Allele Frequencies".
class SetInitAlleleFreqsPopRule : public LifeCycleRule
{
public:
    SetInitAlleleFreqsPopRule(kelString name, kelString nickname, VisibleModel* model,
                              Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    StringParameter* mLocus;
    StringVectorParameter* mAlleles;
    DoubleVectorParameter* mFrequencies;
};

// "Set Genetic Trait Initializer": the coefficients of a genetic trait's map
// that has a normal random effect.
class SetGeneticTraitInitPopRule : public LifeCycleRule
{
public:
    SetGeneticTraitInitPopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mVariance;
    FloatParameter* mMean;
    FloatParameter* mGenetic;
    FloatParameter* mRandom;
    FloatParameter* mBaseline;
};

// "Set Initial Probabilities for Discrete Trait".
class SetInitProbsForDiscreteTraitPopRule : public LifeCycleRule
{
public:
    SetInitProbsForDiscreteTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                                        Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait;
    StringVectorParameter* mStates;
    DoubleVectorParameter* mProbabilities;
};

// "Set Locus Mutation Probability".
class SetLocusMutationProbPopRule : public LifeCycleRule
{
public:
    SetLocusMutationProbPopRule(kelString name, kelString nickname, VisibleModel* model,
                                Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    StringParameter* mLocus;
    FloatParameter* mProbability;
};

// "Set Proportion To Discrete Trait": a normally distributed number of the
// filtered individuals (the first ones when more than half) take one state;
// the mean share comes from the bound "Proportion function" of two site
// traits, or from "Mean proportion".
class SetProportionToDiscreteTraitPopRule : public LifeCycleRule
{
public:
    SetProportionToDiscreteTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                                        Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;
    void setFunction(kelString useName, kelFunction* function) override;

private:
    StringParameter* mSite1;
    StringParameter* mSite2;
    SpeciesTraitParameter* mTrait;
    StringParameter* mState;
    FloatParameter* mVariance;
    FloatParameter* mMean;
    DiscreteTraitState mStateIndex;
    kelFunction* mProportion = nullptr;
    std::vector<char> mChosenAt;
};

} // namespace Vantor
