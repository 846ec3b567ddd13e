// The immigration rules that add a batch of immigrants at one chosen time
// step, at uniformly random points of the site, each with a genotype at one
// locus, so that the batch shows chosen allele or genotype frequencies:
// Hardy-Weinberg proportions from one allele frequency (fixed or drawn),
// free allele frequencies, fixed genotype counts in one life stage, and
// genotype proportions after one round of viability selection.
//
// An immigrant of a group gets its alleles, then its trait values again
// from its new genome, then "Sex" (when the species has it): "Male" for the
// immigrants whose index in the group is below half the group's size,
// "Female" for the rest. An allele given as text is its first character (the
// empty text stands for '`'). A missing locus, a wrong number of alleles or
// an allele the locus does not know makes the rule do less or nothing,
// without a message. All but AlleleFreqImmRule2 guard their work.
#pragma once

#include "engine/environment/immigrationrule.h"

namespace Vantor {

class BoolParameter;
class DoubleVectorParameter;
class FloatParameter;
class LocusImp;
class SpeciesTraitParameter;
class StringParameter;
class StringVectorParameter;

// The shared part of the rules with one allele frequency p of "Allele"
// against the locus's other allele: haploid groups of trunc(n p) and the
// rest; diploid groups a/a, b/b and a/b in Hardy-Weinberg proportions,
// rounded half up.
class AlleleFreqBaseImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~AlleleFreqBaseImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;
    // The frequency of "Allele" for one call of doImmigration; 0.5 here.
    virtual double getAlleleFrequency();

private:
    IntParameter* mTimestep = nullptr;
    FloatParameter* mNumber = nullptr;
    StringParameter* mLocusName = nullptr;
    StringParameter* mAllele = nullptr;
};

// p is "Allele frequency".
class AlleleFreqImmRule : public AlleleFreqBaseImmRule
{
public:
    using AlleleFreqBaseImmRule::AlleleFreqBaseImmRule;
    void initParameters() override;
    double getAlleleFrequency() override;

private:
    FloatParameter* mFrequency = nullptr;
};

// p is one of 0.1, 0.2, ..., 0.8, equally likely, drawn once per call.
class AlleleRandFreqImmRule : public AlleleFreqBaseImmRule
{
public:
    using AlleleFreqBaseImmRule::AlleleFreqBaseImmRule;
    double getAlleleFrequency() override;
};

// Each allele of each immigrant drawn independently from "Alleles" with the
// "Allele frequencies" (scaled to sum to 1). Not guarded.
class AlleleFreqImmRule2 : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~AlleleFreqImmRule2() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mTimestep = nullptr;
    FloatParameter* mNumber = nullptr;
    StringParameter* mLocusName = nullptr;
    StringVectorParameter* mAlleles = nullptr;
    DoubleVectorParameter* mFrequencies = nullptr;
};

// Given numbers of low/low, high/high and low/high immigrants of a diploid
// two-allele locus, each group at its own random points, all in one life
// stage when "Life stage trait" is set.
class LifeStageGenotypeFreqImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~LifeStageGenotypeFreqImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mTimestep = nullptr;
    SpeciesTraitParameter* mStageTrait = nullptr;
    StringParameter* mStage = nullptr;
    StringParameter* mLocusName = nullptr;
    IntParameter* mLow = nullptr;
    IntParameter* mHeterozygous = nullptr;
    IntParameter* mHigh = nullptr;
};

// Hardy-Weinberg genotype counts for a frequency p of the low allele drawn
// between "Minimum p" and "Maximum p", after one round of viability
// selection with the three survival rates. A mean survival of 0 or less
// makes nobody.
class Kuru7ImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~Kuru7ImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mTimestep = nullptr;
    IntParameter* mNumber = nullptr;
    StringParameter* mLocusName = nullptr;
    FloatParameter* mMinimumP = nullptr;
    FloatParameter* mMaximumP = nullptr;
    BoolParameter* mRoundP = nullptr;
    FloatParameter* mLowSurvival = nullptr;
    FloatParameter* mHeterozygousSurvival = nullptr;
    FloatParameter* mHighSurvival = nullptr;
};

} // namespace Vantor
