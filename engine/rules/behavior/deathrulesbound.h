// The death rules that take part of their input from an info getter or a
// function that the model file binds to them by use name: stabilising
// selection inside chosen states of a discrete environment made stronger by
// better-adapted neighbours, death near a killer, and a survival function.
// The bound getter or function is only referred to. A rule whose getter or
// function is not bound lets every individual live.
#pragma once

#include "engine/rules/behavior/deathrule.h"
#include "engine/environment/discretestateset.h"
#include "engine/parameters/valuewriter.h"

class kelValue;

namespace Vantor {

class DoubleVectorParameter;
class EnvironmentParameter;
class FloatParameter;
class IndividualGetter;
class SiteTraitParameter;
class SpeciesTraitParameter;
class StringVectorParameter;

// A death rule bound to one individual getter under its use name.
class GetterDeathRule : public DeathRule
{
public:
    // Binds the getter under the rule's use name when it answers with
    // individuals; otherwise "<use name> for a death behavior rule was not the
    // right kind of info getter" (the binding stays). Another use name gives
    // "Unrecognized name '<name>' for the info getter in a death behavior rule".
    void setInfoGetter(kelString useName, InfoGetter* getter, kelStringVector& errors) override;
    std::vector<GetterBinding> getInfoGetterUseNames() override;

protected:
    GetterDeathRule(kelString name, kelString nickname, VisibleModel* model, SpeciesImp* species,
                    const char* useName);

    IndividualGetter* mGetter = nullptr;
    // The one position the getter is asked from, kept to be reused.
    std::vector<kelPosition> mFrom;

private:
    const char* mUseName;
};

// "Environment Dependent Trait Death".
class EnvDependTraitDeathBehRule : public GetterDeathRule
{
public:
    EnvDependTraitDeathBehRule(kelString name, kelString nickname, VisibleModel* model,
                               SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mStrength = nullptr;
    DoubleVectorParameter* mOptima = nullptr;
    EnvironmentParameter* mEnvironment = nullptr;
    StringVectorParameter* mStates = nullptr;
    DiscreteStateSet mDeathStates;
    FloatParameter* mNeighborFactor = nullptr;
};

// "Proximity to Individual Death Chance".
class ProximityToIndivDeathBehRule : public GetterDeathRule
{
public:
    ProximityToIndivDeathBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;

private:
    FloatParameter* mMaxProbability = nullptr;
    FloatParameter* mRadius = nullptr;
    FloatParameter* mTraitFactor = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
};

// "Survival Function": dies when U > S, S the bound function's value at x.
class SurvivalFunctionDeathBehRule : public DeathRule
{
public:
    SurvivalFunctionDeathBehRule(kelString name, kelString nickname, VisibleModel* model,
                                 SpeciesImp* species);
    void initParameters() override;
    bool doRule(IndividualImp* individual, SimulationSiteImp* site) override;
    // "Survival function" binds the function (its input "x" found once
    // here); another use name is ignored.
    void setFunction(kelString useName, kelFunction* function) override;

private:
    SiteTraitParameter* mSiteTrait = nullptr;
    StringParameter* mSiteTraitName = nullptr;
    SpeciesTraitParameter* mTrait = nullptr;
    FloatParameter* mConstant = nullptr;
    kelFunction* mFunction = nullptr;
    ValueWriter<float> mInput;
    TraitByName mNamedTrait;
};

} // namespace Vantor
