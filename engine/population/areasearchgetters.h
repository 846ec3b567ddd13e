// The individual searches by area, each for one species or for a list of
// species: within a circle around the first from-position, inside a fixed
// rectangle, inside a square around the first from-position (floating
// rectangle 1), in a block of individual-grid cells around it (floating
// rectangle 2), and near the segment between the first two from-positions
// (trajectory, several species only).
//
// Each area is asked of the site's individual grid, so a search touches only
// the cells its area covers. The single-species forms then apply the
// environment-state filter and the trait filters; of the several-species
// forms only the circular search applies the environment-state filter. All
// of them leave the focal individual out.
//
// A search class is the area template over one of the two bases; the
// templates are instantiated for both in the .cpp.
#pragma once

#include "engine/population/speciesindividualgetters.h"

namespace Vantor {

class FloatParameter;
class IntParameter;

// "Search distance" r: individuals strictly closer than r to the first
// from-position.
template <typename Base>
class CircularSearch : public Base
{
public:
    CircularSearch(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    FloatParameter* mDistance = nullptr;
};

// The closed rectangle of the four corner values (each pair put in order);
// the from-positions are not used.
template <typename Base>
class FixedRectSearch : public Base
{
public:
    FixedRectSearch(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    FloatParameter* mLowerLeftX = nullptr;
    FloatParameter* mLowerLeftY = nullptr;
    FloatParameter* mUpperRightX = nullptr;
    FloatParameter* mUpperRightY = nullptr;
};

// The closed square of half-width "Search distance" around the first
// from-position.
template <typename Base>
class FloatRectSearch1 : public Base
{
public:
    FloatRectSearch1(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    FloatParameter* mDistance = nullptr;
};

// The (2g - 1) x (2g - 1) cells around the cell of the first from-position,
// g = "Grid search distance", folded into the grid by the site's edge type.
template <typename Base>
class FloatRectSearch2 : public Base
{
public:
    FloatRectSearch2(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    IntParameter* mCells = nullptr;
};

using CircularSingleSpecIndivGetter = CircularSearch<SingleSpecIndividualGetter>;
using CircularMultiSpecIndivGetter = CircularSearch<MultiSpecIndividualGetter>;
using FixedRectSingleSpecIndivGetter = FixedRectSearch<SingleSpecIndividualGetter>;
using FixedRectMultiSpecIndivGetter = FixedRectSearch<MultiSpecIndividualGetter>;
using FloatRectSingleSpecIndivGetter1 = FloatRectSearch1<SingleSpecIndividualGetter>;
using FloatRectMultiSpecIndivGetter1 = FloatRectSearch1<MultiSpecIndividualGetter>;
using FloatRectSingleSpecIndivGetter2 = FloatRectSearch2<SingleSpecIndividualGetter>;
using FloatRectMultiSpecIndivGetter2 = FloatRectSearch2<MultiSpecIndividualGetter>;

// "Trajectory Individual Search (Multiple Species)": individuals of the
// listed species whose squared distance to the segment from the first to
// the second from-position is below the square of "Search distance".
class TrajectoryMultiSpecIndivGetter : public MultiSpecIndividualGetter
{
public:
    TrajectoryMultiSpecIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    FloatParameter* mDistance = nullptr;
};

} // namespace Vantor
