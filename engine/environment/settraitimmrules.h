// The immigration rules that add a batch of immigrants at one chosen time
// step, at uniformly random points of the site, and give them chosen trait
// values: one value for everybody ("Fixed at Timestep and Set Trait") or a
// list of values shared out in given proportions ("Set Distributed
// Quantitative Trait"). Both guard their work: an engine error keeps its
// text, any other failure becomes "Simulation error".
#pragma once

#include "engine/environment/immigrationrule.h"
#include "engine/population/discretestatematch.h"

namespace Vantor {

class BoolParameter;
class DoubleVectorParameter;
class FloatParameter;
class SpeciesTraitParameter;
class StringParameter;

// Every immigrant gets "Trait value" and "Discrete trait value" (a text that
// is no state of the trait changes nothing), unless "Ignore trait" is set.
class SetTraitImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~SetTraitImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mTimestep = nullptr;
    FloatParameter* mNumber = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
    SpeciesTraitParameter* mDiscreteTrait = nullptr;
    FloatParameter* mValue = nullptr;
    BoolParameter* mIgnore = nullptr;
    StringParameter* mDiscreteValue = nullptr;
    DiscreteTraitState mDiscreteState;
};

// Value j of "Trait values" goes to the immigrants in turn until their count
// exceeds the value's share of the batch (its proportion of the sum of
// "Trait value proportions"); the last value takes the rest. Nobody is made
// when "Trait to set" is no quantitative trait of the rule's species, nor
// when values are to be given and the proportions add up to nothing.
class SetDistributedQuantitativeTraitImmRule : public ImmigrationRule
{
public:
    using ImmigrationRule::ImmigrationRule;
    ~SetDistributedQuantitativeTraitImmRule() override;

    void initParameters() override;
    void doImmigration(ModelSiteImp* site, uint32_t timestep) override;

private:
    IntParameter* mTimestep = nullptr;
    IntParameter* mNumber = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
    DoubleVectorParameter* mValues = nullptr;
    BoolParameter* mIgnore = nullptr;
    DoubleVectorParameter* mProportions = nullptr;
};

} // namespace Vantor
