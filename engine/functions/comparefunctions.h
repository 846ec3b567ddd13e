// The set and comparison functions: the true/false values that drive the
// rules' conditions and case statements. "union" is the conjunction and
// "intersection" the disjunction of up to five values (model files rely on
// these names); both stop reading at the first value that decides.
#pragma once

#include "engine/functions/functionhelpers.h"
#include "engine/functions/functionresults.h"
#include "engine/functions/modelfunction.h"

namespace Vantor {

class BoolModelFunction : public ModelFunction
{
public:
    BoolModelFunction(const kelString& name, VisibleModel* model, bool initial);

protected:
    BoolResult* mResult;
};

// True only when all five values are true; unbound roles are true.
class Union : public BoolModelFunction
{
public:
    Union(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    BoolInput mValues[5];
};

// True when any of the five values is true; unbound roles are false.
class Intersection : public BoolModelFunction
{
public:
    Intersection(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    BoolInput mValues[5];
};

// "value 1" against "value 2": 0 a > b, 1 a < b, 2 |a - b| < 1e-7, 4 a >= b,
// 5 a <= b, 6 |a - b| >= 1e-7; any other kind is true.
class CompareFloats : public BoolModelFunction
{
public:
    CompareFloats(const kelString& name, VisibleModel* model);
    bool evaluate() override;
    static bool compare(float a, float b, int kind);

private:
    FloatInput mFirst, mSecond;
    CompareTypeInput mKind;
};

class CompareStrings : public BoolModelFunction
{
public:
    CompareStrings(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    StringInput mFirst, mSecond;
    BoolInput mCaseSensitive, mMatchIs;
};

class StringInVector : public BoolModelFunction
{
public:
    StringInVector(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    StringInput mText;
    StringVectorInput mTexts;
    BoolInput mMatchIs;
};

// Whether the focal individual stands in one of the objects of an object
// environment in the focal site (boundaries inside).
class IndivInsideObject : public BoolModelFunction
{
public:
    IndivInsideObject(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual;
    SiteInput mSite;
    EnvironmentInput mEnvironment;
    RuntimeSite mRuntime;
};

// Whether the focal individual is within "distance" of the position; the
// "focal site" role is declared but not read.
class IndivNearPosition : public BoolModelFunction
{
public:
    IndivNearPosition(const kelString& name, VisibleModel* model);
    bool evaluate() override;

private:
    IndividualInput mIndividual;
    SiteInput mSite;
    FloatInput mDistance, mX, mY;
};

} // namespace Vantor
