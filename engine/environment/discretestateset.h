// DiscreteStateSet: a list of state names of a discrete environment, turned
// into a test by state index, so that asking whether the cell under an
// individual holds one of the states reads one small number and compares no
// text.
//
// The answer is the one the names give: a cell holds a state of the list
// when its state's name is in the list (exact comparison); a cell without a
// state has the empty name, and a site without a discrete grid layer of the
// environment (or an environment that is none, or no environment) answers
// "MODEL ERROR", so lists naming those match them too.
//
// What the test is built from is looked at again on every question, cheaply:
// the environment (a pointer), how many states it has (states are only ever
// added), the list (by the identity of its texts: a list that was written
// holds new texts, so a change is never missed), and the site's grid layers
// (by the site's stamp). Anything else changed rebuilds the test once.
// One per rule; used on the thread that steps the model.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>
#include <vector>

namespace Vantor {

class DiscreteEnvironmentImp;
class DiscreteGridEnvLayer;
class Environment;
class SimulationSiteImp;

class DiscreteStateSet
{
public:
    // Whether the state of the environment at (x, y) on the site is one of
    // the names.
    bool holdsAt(SimulationSiteImp* site, Environment* environment, const kelStringVector& names,
                 float x, float y);

private:
    bool isCurrent(Environment* environment, const kelStringVector& names) const;
    void rebuild(Environment* environment, const kelStringVector& names);
    DiscreteGridEnvLayer* layerOn(SimulationSiteImp* site, Environment* environment);

    // What the test was built from.
    Environment* mEnvironment = nullptr;
    DiscreteEnvironmentImp* mStates = nullptr;
    size_t mStateCount = 0;
    kelStringVector mNames;
    bool mBuilt = false;
    // Per state index: whether the state is in the list; and the answers
    // for a cell without a known state and for a site without the layer.
    std::vector<char> mHeld;
    bool mHoldsNoState = false;
    bool mHoldsNoLayer = false;
    // The layer last found, on which site and at which of its stamps.
    SimulationSiteImp* mSite = nullptr;
    uint64_t mSiteStamp = 0;
    DiscreteGridEnvLayer* mLayer = nullptr;
};

} // namespace Vantor
