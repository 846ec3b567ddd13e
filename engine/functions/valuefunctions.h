// The value functions: the leaves and arithmetic nodes of function networks.
// They read a number or a text out of the model (a trait of the focal
// individual, a trait or the time step of the focal site, a population
// count, a distance, the environment state under an individual, a species
// name) or combine two numbers. A missing input (no individual, no site, a
// trait of another kind or species) leaves the result as it was.
#pragma once

#include "engine/core/traitbyname.h"
#include "engine/functions/functionhelpers.h"
#include "engine/functions/functionresults.h"
#include "engine/functions/modelfunction.h"

namespace Vantor {

// The functions with a number for a result (initially 0).
class FloatModelFunction : public ModelFunction
{
public:
    FloatModelFunction(const kelString& name, VisibleModel* model);

protected:
    FloatResult* mResult;
};

// The functions with a text for a result (initially empty).
class StringModelFunction : public ModelFunction
{
public:
    StringModelFunction(const kelString& name, VisibleModel* model);

protected:
    StringResult* mResult;
};

class AddMF : public FloatModelFunction
{
public:
    AddMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    FloatInput mAddend1, mAddend2;
};

class SubtractMF : public FloatModelFunction
{
public:
    SubtractMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    FloatInput mMinuend, mSubtrahend;
};

// With "divide by factor 2?": factor 1 / factor 2, or 0 when |factor 2| is
// 1e-7 or less (never an infinite value).
class MultiplyMF : public FloatModelFunction
{
public:
    MultiplyMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    FloatInput mFactor1, mFactor2;
    BoolInput mDivide;
};

class IndivQuantTrait : public FloatModelFunction
{
public:
    IndivQuantTrait(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual;
    SpeciesTraitInput mTrait;
};

class SiteQuantTrait : public FloatModelFunction
{
public:
    SiteQuantTrait(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    SiteInput mSite;
    StringInput mTraitName;
    TraitByName mTrait;
};

class SiteTimestep : public FloatModelFunction
{
public:
    SiteTimestep(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    SiteInput mSite;
};

class PopInSiteMF : public FloatModelFunction
{
public:
    PopInSiteMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    SiteInput mSite;
    SpeciesInput mSpecies;
};

class NumIndivsMF : public FloatModelFunction
{
public:
    NumIndivsMF(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualVectorInput mIndividuals;
};

class DistanceBetweenIndividuals : public FloatModelFunction
{
public:
    DistanceBetweenIndividuals(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual, mOther;
    FloatInput mNoOther;
};

class IndivDiscreteTrait : public StringModelFunction
{
public:
    IndivDiscreteTrait(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual;
    SpeciesTraitInput mTrait;
};

class SiteDiscreteTrait : public StringModelFunction
{
public:
    SiteDiscreteTrait(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    SiteInput mSite;
    StringInput mTraitName;
    TraitByName mTrait;
};

// Raises VantorException "Error implementing environment" (from the site)
// for a discrete environment without a grid layer in the site.
class DiscreteEnvAtIndivLocation : public StringModelFunction
{
public:
    DiscreteEnvAtIndivLocation(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual;
    SiteInput mSite;
    EnvironmentInput mEnvironment;
    RuntimeSite mRuntime;
};

class IndivSpecies : public StringModelFunction
{
public:
    IndivSpecies(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual;
};

} // namespace Vantor
