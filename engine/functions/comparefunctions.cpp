/*
 * Computes true/false values from logical, numeric, text and position tests. The constructors
 * declare the inputs as named roles with defaults; evaluate reads them and stores the answer in
 * the mResult that BoolModelFunction creates. The return value of evaluate is true throughout and
 * says nothing about the test, so callers must take the answer from the result.
 */
#include "engine/functions/comparefunctions.h"

#include "engine/core/environment.h"
#include "engine/core/individual.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/core/vantorglobals.h"
#include "engine/environment/objectenvlayer.h"

#include <cmath>

namespace Vantor {

namespace {

// Shared by Union and Intersection, whose mValues arrays and loops rely on there being five names.
const char* const kValueRoles[5] = {"value 1", "value 2", "value 3", "value 4", "value 5"};

} // namespace

// The initial value is what the result holds until the first evaluate stores an answer.
BoolModelFunction::BoolModelFunction(const kelString& name, VisibleModel* model, bool initial)
    : ModelFunction(name, model), mResult(new BoolResult(initial))
{
    setResult(mResult, {"bool"});
}

// True is the neutral value of a conjunction: with two roles bound, the three defaults cannot
// change the answer.
Union::Union(const kelString& name, VisibleModel* model) : BoolModelFunction(name, model, true)
{
    for (int i = 0; i < 5; ++i)
        addBoolInput(kValueRoles[i], &mValues[i].bound, true);
}

bool Union::evaluate()
{
    bool all = true;
    for (BoolInput& value : mValues) {
        if (!value.read()) {
            all = false;
            break;
        }
    }
    mResult->set(all);
    return true;
}

// The defaults are false here, the neutral value of a disjunction. With nothing bound, evaluate
// therefore stores false, although the result starts as true.
Intersection::Intersection(const kelString& name, VisibleModel* model)
    : BoolModelFunction(name, model, true)
{
    for (int i = 0; i < 5; ++i)
        addBoolInput(kValueRoles[i], &mValues[i].bound, false);
}

bool Intersection::evaluate()
{
    bool any = false;
    for (BoolInput& value : mValues) {
        if (value.read()) {
            any = true;
            break;
        }
    }
    mResult->set(any);
    return true;
}

// Both values default to the same number, so an unbound comparison of the default kind, equal,
// holds.
CompareFloats::CompareFloats(const kelString& name, VisibleModel* model)
    : BoolModelFunction(name, model, true)
{
    addFloatInput("value 1", &mFirst.bound, false, 0, 0, 1e37f);
    addFloatInput("value 2", &mSecond.bound, false, 0, 0, 1e37f);
    addCompareTypeInput("compare type", &mKind.bound, COMPARE_EQUAL);
}

// Only the listed kinds reach the cast to CompareType; an unknown number falls to the default
// branch. The fixed tolerance matters for small values: neighbouring floats just above 0.5 differ
// by about 6e-8 and do not count as not equal, while from 1 upward any two different floats are at
// least 1.19e-7 apart and do.
bool CompareFloats::compare(float a, float b, int kind)
{
    switch (kind) {
    case COMPARE_GREATER:
    case COMPARE_LESS:
    case COMPARE_EQUAL:
    case COMPARE_GREATER_OR_EQUAL:
    case COMPARE_LESS_OR_EQUAL:
        return VantorGlobals::compareFloats(a, b, CompareType(kind));
    case COMPARE_NOT_EQUAL:
        // Unlike the engine's comparison, a difference of exactly 1e-7
        // counts as not equal.
        return std::fabs(double(a) - double(b)) >= 1e-7;
    default:
        return true;
    }
}

bool CompareFloats::evaluate()
{
    const float a = mFirst.read();
    const float b = mSecond.read();
    mResult->set(compare(a, b, mKind.read()));
    return true;
}

CompareStrings::CompareStrings(const kelString& name, VisibleModel* model)
    : BoolModelFunction(name, model, true)
{
    addStringInput("value 1", &mFirst.bound, kelString());
    addStringInput("value 2", &mSecond.bound, kelString());
    addBoolInput("case sensitive?", &mCaseSensitive.bound, true);
    addBoolInput("match evaluates as?", &mMatchIs.bound, true);
}

bool CompareStrings::evaluate()
{
    const kelString& first = mFirst.read();
    const kelString& second = mSecond.read();
    // Without case sensitivity both sides are lowered, so "Male" matches "male"; the stored inputs
    // stay unchanged.
    const bool match = mCaseSensitive.read() ? first == second : first.toLower() == second.toLower();
    // Switching "match evaluates as?" off inverts the answer and makes this a test for different
    // texts.
    mResult->set(mMatchIs.read() ? match : !match);
    return true;
}

StringInVector::StringInVector(const kelString& name, VisibleModel* model)
    : BoolModelFunction(name, model, true)
{
    addStringInput("string value", &mText.bound, kelString());
    addInput("string vector", "string vector", &mTexts.bound, false);
    addBoolInput("match evaluates as?", &mMatchIs.bound, true);
}

bool StringInVector::evaluate()
{
    const bool found = VantorGlobals::stringInVector(mText.read(), mTexts.read());
    // The same switch as in CompareStrings: off, it turns the test into one for absence from the
    // list.
    mResult->set(mMatchIs.read() ? found : !found);
    return true;
}

IndivInsideObject::IndivInsideObject(const kelString& name, VisibleModel* model)
    : BoolModelFunction(name, model, false)
{
    addInput("focal individual", "individual", &mIndividual.bound, true);
    addInput("focal site", "site", &mSite.bound, true);
    addInput("environment", "environment", &mEnvironment.bound, false);
}

bool IndivInsideObject::evaluate()
{
    Individual* individual = mIndividual.read();
    Environment* environment = mEnvironment.read();
    SimulationSiteImp* runtime = mRuntime.of(mSite.read());
    // Without these inputs, or with an environment of another kind, no test is made and the result
    // keeps its last value, false at the start.
    if (!individual || !environment || !runtime || environment->getLayerType() != LAYER_OBJECT)
        return true;
    ObjectEnvLayer* layer = runtime->getObjectLayer(environment);
    bool inside = false;
    // An object environment without a layer in this site counts as outside and does store false.
    // Otherwise the first object that contains the position settles the answer, so overlapping
    // objects need no special care.
    if (layer) {
        const kelPosition at = individual->getPosition();
        for (SpatialObject* object : layer->getSpatialObjects()) {
            if (FunctionHelpers::contains(object, at)) {
                inside = true;
                break;
            }
        }
    }
    mResult->set(inside);
    return true;
}

IndivNearPosition::IndivNearPosition(const kelString& name, VisibleModel* model)
    : BoolModelFunction(name, model, false)
{
    addInput("focal individual", "individual", &mIndividual.bound, true);
    addInput("focal site", "site", &mSite.bound, true);
    addFloatInput("distance", &mDistance.bound, false, 0, 0, 0.01f);
    addFloatInput("x position", &mX.bound, false, 0, 0, 0.0f);
    addFloatInput("y position", &mY.bound, false, 0, 0, 0.0f);
}

// Compares squares, which avoids a square root, and counts the boundary as near. Example: an
// individual at (3, 4), position (0, 0) and distance 5 give 9 + 16 = 25 <= 25, so true. Without an
// individual the last result stays.
bool IndivNearPosition::evaluate()
{
    Individual* individual = mIndividual.read();
    if (!individual)
        return true;
    const kelPosition at = individual->getPosition();
    const float dx = at.x - mX.read(), dy = at.y - mY.read();
    const float distance = mDistance.read();
    mResult->set(dx * dx + dy * dy <= distance * distance);
    return true;
}

} // namespace Vantor
