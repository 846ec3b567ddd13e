#include "engine/environment/discretestateset.h"

#include "engine/core/environment.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/environment/discreteenvironmentimp.h"
#include "engine/environment/discretegridenvlayer.h"

#include <algorithm>

namespace Vantor {

namespace {

const char* const kNoLayerName = "MODEL ERROR";

bool listHas(const kelStringVector& names, const kelString& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool DiscreteStateSet::isCurrent(Environment* environment, const kelStringVector& names) const
{
    if (!mBuilt || environment != mEnvironment || names.size() != mNames.size())
        return false;
    if (mStates && mStates->getStateCount() != mStateCount)
        return false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].constData() != mNames[i].constData())
            return false;
    }
    return true;
}

void DiscreteStateSet::rebuild(Environment* environment, const kelStringVector& names)
{
    mBuilt = true;
    mEnvironment = environment;
    // Kept, so that the texts stay shared with the list and a write to the
    // list shows as new texts.
    mNames = names;
    mStates = environment && environment->getEnvVariableType() == VARIABLE_DISCRETE
                  ? dynamic_cast<DiscreteEnvironmentImp*>(environment)
                  : nullptr;
    // An index without a state reads as the empty name.
    mHoldsNoState = listHas(names, kelString());
    mHoldsNoLayer = listHas(names, kelString(kNoLayerName));
    mHeld.clear();
    mStateCount = mStates ? mStates->getStateCount() : 0;
    if (mStates) {
        for (const auto& [index, name] : mStates->getStatesByIndex()) {
            if (index < 0)
                continue;
            if (size_t(index) >= mHeld.size())
                mHeld.resize(size_t(index) + 1, mHoldsNoState ? 1 : 0);
            mHeld[size_t(index)] = listHas(names, name) ? 1 : 0;
        }
    }
}

DiscreteGridEnvLayer* DiscreteStateSet::layerOn(SimulationSiteImp* site, Environment* environment)
{
    if (site != mSite || site->getGridLayersStamp() != mSiteStamp) {
        mSite = site;
        mSiteStamp = site->getGridLayersStamp();
        mLayer = site->findDiscreteGridLayer(environment);
    }
    return mLayer;
}

bool DiscreteStateSet::holdsAt(SimulationSiteImp* site, Environment* environment,
                               const kelStringVector& names, float x, float y)
{
    if (!isCurrent(environment, names)) {
        rebuild(environment, names);
        // The layer belongs to the environment: find it again too.
        mSite = nullptr;
    }
    if (!mStates || !site)
        return mHoldsNoLayer;
    DiscreteGridEnvLayer* layer = layerOn(site, environment);
    if (!layer)
        return mHoldsNoLayer;
    // The layer names its states by its own environment, which is this one.
    const short state = layer->getValueAtPoint(x, y);
    return state >= 0 && size_t(state) < mHeld.size() ? mHeld[size_t(state)] != 0 : mHoldsNoState;
}

} // namespace Vantor
