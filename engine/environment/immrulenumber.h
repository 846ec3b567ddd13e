// ImmRuleNumber: how many immigrants of a species a mix-and-match
// immigration rule adds to a site in the current step. Zero or a negative
// number means none. Each call reads the parameters afresh.
//
// The factory is a table of display names matched byte for byte, in menu
// order; kinds this build does not make keep their row with an empty maker.
// Counts that come from float parameters are clamped to 32767 before they
// become integers, so a huge parameter asks for a bounded number.
#pragma once

#include "engine/parameters/rulebaseold.h"
#include "toolkit/base/kelkindtable.h"

namespace Vantor {

class EnvironmentParameter;
class FloatParameter;
class StringVectorParameter;
class IntParameter;
class SimulationSite;
class Species;
class SpeciesParameter;
class SpeciesVectorParameter;

class ImmRuleNumber : public RuleBaseOld
{
public:
    using Maker = ImmRuleNumber* (*)(kelString name, kelString nickname, VisibleModel* model);
    using KindTable = kelKindTable<Maker>;

    using RuleBaseOld::RuleBaseOld;
    // Deletes the parameters the rule declared.
    ~ImmRuleNumber() override;

    // VantorException "Illegal call of base class method" here.
    virtual int getNumber(int timestep, SimulationSite* site, Species* species);

    // "Number": the base elements with "NumberName" as the name's tag.
    kelXMLElement* makeXMLRepresentation() override;

    static const KindTable& numberKinds();
    // A new rule of that display name with its parameters at their defaults,
    // or null after the alert "Immigration Number Rule '" NAME "' is not a
    // known rule.".
    static ImmRuleNumber* makeNumber(kelString name, kelString nickname, VisibleModel* model);

    template <typename Number>
    static ImmRuleNumber* make(kelString name, kelString nickname, VisibleModel* model)
    {
        return new Number(std::move(name), std::move(nickname), model);
    }

    // The individuals of species in the site; 0 without a list.
    static int countOf(SimulationSite* site, Species* species);
    // (maxX - minX) * (maxY - minY) of the site's landscape.
    static float areaOf(SimulationSite* site);
};

class FixedNumber : public ImmRuleNumber
{
public:
    FixedNumber(kelString name, kelString nickname, VisibleModel* model);
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    FloatParameter* mNumber;
};

class RandomUniformNumber : public ImmRuleNumber
{
public:
    RandomUniformNumber(kelString name, kelString nickname, VisibleModel* model);
    // lo + trunc(U * (hi - lo)), hi itself never (except hi == lo); 0 when
    // hi < lo.
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    IntParameter* mMinimum;
    IntParameter* mMaximum;
};

class RandomNormalNumber : public ImmRuleNumber
{
public:
    RandomNormalNumber(kelString name, kelString nickname, VisibleModel* model);
    // "Variance" serves as the standard deviation, as model files expect.
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    FloatParameter* mMean;
    FloatParameter* mVariance;
};

class DensityDependentNumber : public ImmRuleNumber
{
public:
    DensityDependentNumber(kelString name, kelString nickname, VisibleModel* model);
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    FloatParameter* mMaximum;
    FloatParameter* mThreshold;
    SpeciesVectorParameter* mOthers;
};

class ConstantDensityNumber : public ImmRuleNumber
{
public:
    ConstantDensityNumber(kelString name, kelString nickname, VisibleModel* model);
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    FloatParameter* mDensity;
};

class LogisticNumber : public ImmRuleNumber
{
public:
    LogisticNumber(kelString name, kelString nickname, VisibleModel* model);
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    FloatParameter* mGrowthRate;
    FloatParameter* mThreshold;
};

// "Density" times the area of the cells whose state of the discrete
// "Environment" is listed (a state listed twice counts twice); VantorException
// "Error implementing environment" for a site without its grid layer.
class EnvironmentDensityNumber : public ImmRuleNumber
{
public:
    EnvironmentDensityNumber(kelString name, kelString nickname, VisibleModel* model);
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    FloatParameter* mDensity;
    EnvironmentParameter* mEnvironment;
    StringVectorParameter* mStates;
};

class ThresholdPopulationNumber : public ImmRuleNumber
{
public:
    ThresholdPopulationNumber(kelString name, kelString nickname, VisibleModel* model);
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    FloatParameter* mThreshold;
};

class LinearOtherSpeciesNumber : public ImmRuleNumber
{
public:
    LinearOtherSpeciesNumber(kelString name, kelString nickname, VisibleModel* model);
    int getNumber(int timestep, SimulationSite* site, Species* species) override;

private:
    SpeciesParameter* mOther;
    FloatParameter* mSlope;
    FloatParameter* mIntercept;
};

} // namespace Vantor
