// The population rules that turn one generation of a species in a site into
// the next by selection: neutral resampling of a DNA sequence with offspring
// dispersal, a population-genetics recursion on the allele share at the loci
// of a genetic trait, a nucleotide copied into a discrete trait, cloning in
// proportion to a fitness trait, and death by a discrete trait's state. All
// but "Kill By Discrete Trait" act on the site's own list of their species,
// not the filtered copy.
#pragma once

#include "engine/rules/population/lifestagerules.h"

#include "toolkit/geometry/kelposition.h"

#include <array>
#include <vector>

namespace Vantor {

class BoolParameter;
class SiteTraitParameter;

// "Generation Redistribute Sequence": every individual takes the (mutated)
// sequence of a parent drawn with replacement and moves to a random point at
// "Offspring distance" from that parent.
class GenerationRedistributeSeqRule : public LifeCycleRule
{
public:
    GenerationRedistributeSeqRule(kelString name, kelString nickname, VisibleModel* model,
                                  Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    StringParameter* mSequence;
    FloatParameter* mDistance;
    std::vector<char> mSnapshot;
    std::vector<kelPosition> mPositions;
    std::vector<char> mCopy;
};

// "Population Genetics Selection by Site": p of the low allele follows
// selection s for the generations since the last calculation (all three in
// site traits); then every individual's alleles at the trait's loci are
// drawn again from p.
class PopGenSelectBySiteRule : public LifeCycleRule
{
public:
    PopGenSelectBySiteRule(kelString name, kelString nickname, VisibleModel* model,
                           Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

    // The share after g generations of selection s, in single precision.
    static float selectedShare(float p, float s, long long generations);

private:
    SpeciesTraitParameter* mTrait;
    StringParameter* mSelection;
    StringParameter* mFrequency;
    StringParameter* mLast;
};

// The state index a value of a discrete trait holds when it reads a text of
// one character (DiscreteTrait::heldIndexOf), for every character at once:
// a table made from the trait's states, made again when the trait or its
// number of states changes. Used on the thread that steps the model.
class StateOfLetter
{
public:
    // The index for the letter; below 0 for a letter that is no state.
    int indexFor(Trait* trait, char letter);

private:
    void build(Trait* trait, int count);

    Trait* mTrait = nullptr;
    int mStateCount = -1;
    bool mBuilt = false;
    std::array<int, 256> mIndices{};
};

// "Nucleotide Select": the discrete trait takes the letter at one position of
// the individual's copy-1 sequence.
class NucleotideSelectPopRule : public LifeCycleRule
{
public:
    NucleotideSelectPopRule(kelString name, kelString nickname, VisibleModel* model,
                            Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait;
    IntParameter* mIndex;
    StringParameter* mSequence;
    StateOfLetter mStates;
};

// "Clone By Fitness": as many offspring as parents, each of a parent drawn in
// proportion to its fitness; then the parents die.
class CloneByFitnessPopRule : public LifeCycleRule
{
public:
    CloneByFitnessPopRule(kelString name, kelString nickname, VisibleModel* model,
                          Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mFitness;
    FloatParameter* mDistance;
    BoolParameter* mCopyTraits;
    std::vector<float> mValues;
    std::vector<kelPosition> mPosition;
};

// "Kill By Discrete Trait": filtered individuals in the state die by chance;
// the number killed goes into a site trait of the site the rule runs in.
class KillByDiscreteTraitPopRule : public LifeCycleRule
{
public:
    KillByDiscreteTraitPopRule(kelString name, kelString nickname, VisibleModel* model,
                               Species* species);
    bool doRule(IndividualVector& individuals, SimulationSite* site) override;

private:
    SpeciesTraitParameter* mTrait;
    StringParameter* mState;
    FloatParameter* mProbability;
    SiteTraitParameter* mRecord;
};

} // namespace Vantor
