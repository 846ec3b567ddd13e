// The population rules that mutate individuals of one species in a site once
// per call: one base of a sequence (with an optional change of a fitness
// trait) or a quantitative trait's value. They act on the site's own list,
// not the filtered copy, and neither creates nor kills individuals.
#pragma once

#include "engine/rules/population/lifestagerules.h"

#include <vector>

namespace Vantor {

// "Sequence Mutation": each individual mutates by chance at one random base
// of its copy-1 sequence; a mutant's fitness changes by the chosen share.
class SequenceMutationPopRule : public LifeCycleRule
{
public:
    SequenceMutationPopRule(kelString name, kelString nickname, VisibleModel* model,
                            Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // The share of a choice text ("+20%" ... "-20%"); 0 for any other text.
    static float getFitnessMultiplier(const kelString& choice);

private:
    StringParameter* mSequence;
    FloatParameter* mProbability;
    StringParameter* mMultiplier;
    SpeciesTraitParameter* mFitness;
    std::vector<char> mBases;
};

// "Trait Mutation": each individual by chance takes a uniform value between
// "Minimum value" and "Maximum value".
class TraitMutationPopRule : public LifeCycleRule
{
public:
    TraitMutationPopRule(kelString name, kelString nickname, VisibleModel* model,
                         Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait;
    FloatParameter* mProbability;
    FloatParameter* mMinimum;
    FloatParameter* mMaximum;
};

} // namespace Vantor
