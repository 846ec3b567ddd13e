#include "engine/environment/discreteenvironmentimp.h"

namespace Vantor {

DiscreteEnvironmentImp::DiscreteEnvironmentImp(kelString name, EnvironmentLayerType layerType,
                                               float cellSize)
    : EnvironmentBase(std::move(name), layerType, cellSize)
{
}

} // namespace Vantor
