// QuantGridEnvLayer: the grid layer of a quantitative environment on one
// site; each cell holds a float.
//
// This declares the operations the simulation site uses: the two grids, which
// it stores and restores, and filling them. The environment subsystem
// implements it.
#pragma once

#include "engine/environment/gridenvlayer.h"
#include "engine/population/grid.h"

namespace Vantor {

class QuantGridEnvLayer : public GridEnvLayer
{
public:
    using GridEnvLayer::GridEnvLayer;

    virtual Grid<float>& getCurrentGrid() = 0;
    virtual Grid<float>& getInitialGrid() = 0;
    virtual void populateGrid(float value, bool alsoInitial) = 0;
};

} // namespace Vantor
