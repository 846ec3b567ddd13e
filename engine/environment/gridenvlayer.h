// GridEnvLayer: the base of the grid layers that keep a grid environment's
// values on one simulation site, a current grid and an initial grid of the
// same shape (rows along y from the site's lowest corner).
//
// The simulation site creates and owns one layer per grid environment. The
// layer refers to its environment, which it does not own. The base answers no
// size: each kind answers from its current grid.
#pragma once

namespace Vantor {

class Environment;

class GridEnvLayer
{
public:
    explicit GridEnvLayer(Environment* environment) : mEnvironment(environment) {}
    GridEnvLayer(const GridEnvLayer&) = delete;
    GridEnvLayer& operator=(const GridEnvLayer&) = delete;
    virtual ~GridEnvLayer();

    // Raise VantorException "Illegal call of base class method" here.
    virtual float getGridCellSize();
    virtual int getGridRowCount();
    virtual int getGridColCount();

    Environment* getEnvironment() const { return mEnvironment; }

private:
    Environment* mEnvironment;
};

} // namespace Vantor
