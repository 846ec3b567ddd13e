#include "engine/environment/quantenvironmentimp.h"

namespace Vantor {

QuantEnvironmentImp::QuantEnvironmentImp(kelString name, EnvironmentLayerType layerType,
                                         float cellSize)
    : EnvironmentBase(std::move(name), layerType, cellSize)
{
}

} // namespace Vantor
