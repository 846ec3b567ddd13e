// An individual getter for the rule tests that answers a fixed list, in
// order, whatever it is asked.
#pragma once

#include "engine/population/individualgetter.h"

#include <vector>

namespace CollectiveTests {

class ListGetter : public Vantor::IndividualGetter
{
public:
    explicit ListGetter(Vantor::VisibleModel* model) : IndividualGetter("List", "list", model) {}
    void searchIndividuals(Vantor::SimulationSite*, std::vector<Vantor::Individual*>& found,
                           const std::vector<kelPosition>&, Vantor::Individual*) override
    {
        found.insert(found.end(), list.begin(), list.end());
    }
    std::vector<Vantor::Individual*> list;
};

} // namespace CollectiveTests
