// The individual searches that draw at random from the site's list of one
// species' individuals: a given (possibly fractional) number of draws with
// replacement, and one draw without replacement among those that pass
// every filter. Both work on the site's per-species list, not the grid.
#pragma once

#include "engine/population/speciesindividualgetters.h"

namespace Vantor {

class FloatParameter;

// "Random Individual Search (Single Species)": with n = "Number of
// individuals" and c filtered candidates, all of them when n >= c;
// otherwise trunc(n) independent draws, plus one more with the chance of
// n's fractional part (so an individual may be found twice).
class RandomSingleSpecIndivGetter : public SingleSpecIndividualGetter
{
public:
    RandomSingleSpecIndivGetter(kelString name, kelString nickname, VisibleModel* model);
    void initParameters() override;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;

private:
    FloatParameter* mCount = nullptr;
};

// "Pick Random From All": one individual chosen uniformly among those that
// pass the filters and are not the focal individual. Each rejected draw
// leaves the pool, so at most one draw per individual is made.
class RandomFromAllIndivGetter : public SingleSpecIndividualGetter
{
public:
    using SingleSpecIndividualGetter::SingleSpecIndividualGetter;
    void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                           const std::vector<kelPosition>& fromPositions, Individual* focal) override;
};

} // namespace Vantor
