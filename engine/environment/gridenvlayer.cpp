/*
 * Supplies the base size queries, which throw unless a concrete grid layer overrides them, and the
 * out-of-line definition of the virtual destructor.
 */
#include "engine/environment/gridenvlayer.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

GridEnvLayer::~GridEnvLayer() = default;

float GridEnvLayer::getGridCellSize()
{
    VantorException::throwIllegalBaseClassCall();
}

int GridEnvLayer::getGridRowCount()
{
    VantorException::throwIllegalBaseClassCall();
}

int GridEnvLayer::getGridColCount()
{
    VantorException::throwIllegalBaseClassCall();
}

} // namespace Vantor
