// Small shared steps of the per-individual rule families (death,
// reproduction, eating): the "not set" test of trait values, the clamp of
// counts before they become integers, the distance test and the guard that
// turns a failure into an engine error.
#pragma once

#include "engine/core/traitbyname.h"
#include "engine/core/vantorexception.h"
#include "toolkit/geometry/kelposition.h"
#include "toolkit/text/kelstring.h"

namespace Vantor {

class Individual;
class Trait;

namespace RuleActs {

// The value a holder answers for a trait it holds no value of.
constexpr float kUnset = 1e37f;
// The text a holder answers for a discrete trait it holds no value of.
extern const char* const kUnsetState;
// The largest count a rule makes in one go.
constexpr int kMaxCount = 32767;

// True for the "not set" marker (and anything as large, or not a number):
// such a value means the individual or site holds no value of the trait.
bool isUnset(float value);
bool isUnsetState(const kelString& state);

// The integer part of x held to [0, kMaxCount]; 0 for a value that is not a
// number.
int clampedCount(float x);
// The integer part of x (clamped as above), plus 1 when the fraction is
// above 0 and greater than one fresh uniform draw (no draw otherwise).
int drawnCount(float x);

// Whether dx*dx + dy*dy is at most distance * distance.
bool withinDistance(const kelPosition& a, const kelPosition& b, float distance);

// The quantitative trait's value of the individual; kUnset without a trait.
float quantValue(Individual* individual, Trait* trait);

// Runs the action; an engine error passes with its own message, any other
// failure becomes the engine error "Simulation error".
template <typename Action>
auto guarded(Action action) -> decltype(action())
{
    return asSimulationError(action);
}

} // namespace RuleActs
} // namespace Vantor

namespace Vantor {

class ModelSite;
class SimulationSite;
class SimulationSiteImp;
class TraitOwner;

namespace RuleActs {


// The running site of a model site, looked up again only when the model
// site hands out another one.
class RunningSite
{
public:
    SimulationSiteImp* of(ModelSite* site);

private:
    SimulationSite* mSeen = nullptr;
    SimulationSiteImp* mSite = nullptr;
};

} // namespace RuleActs
} // namespace Vantor
