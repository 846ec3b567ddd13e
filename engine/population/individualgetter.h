// IndividualGetter: the kind of info getter that answers with individuals.
// A search class fills the found list (searchIndividuals); the cached query
// runs the search at most once between two resets and picks one of the
// found individuals at random, so every query until the next reset answers
// what the first one found, whatever focal individual or site it names.
//
// The lists refer to individuals of the site; the getter owns none of them.
// Reset empties the lists without freeing them, so a getter asked for every
// individual of a step does not reallocate.
#pragma once

#include "engine/population/infogetter.h"

#include <vector>

class kelPosition;

namespace Vantor {

class Individual;
class SimulationSite;

class IndividualGetter : public InfoGetter
{
public:
    using InfoGetter::InfoGetter;

    int getInfoType() override;
    void resetGetter() override;

    // Appends what the search finds; the bare kind raises VantorException
    // "Illegal call of base class method".
    virtual void searchIndividuals(SimulationSite* site, std::vector<Individual*>& found,
                                   const std::vector<kelPosition>& fromPositions, Individual* focal);

    // The found list itself, valid until the next reset; for callers that
    // only count or scan it and must not copy it.
    const std::vector<Individual*>& findIndividuals(SimulationSite* site,
                                                    const std::vector<kelPosition>& fromPositions,
                                                    Individual* focal);
    // A copy of the found list.
    std::vector<Individual*> getIndividuals(SimulationSite* site,
                                            const std::vector<kelPosition>& fromPositions,
                                            Individual* focal);
    // The picked individual, or null when the search found nobody.
    Individual* getIndividual(SimulationSite* site, const std::vector<kelPosition>& fromPositions,
                              Individual* focal);
    // Picks one of the found individuals: index trunc(u * n) of a uniform
    // draw, n itself counting as 0; no draw for fewer than two.
    void pickRandomIndividual();
    // Forgets the picked individual (an eating rule killed it), so that the
    // later rules of the same pass find none; the found list stays.
    void clearPickedIndividual() { mPicked = nullptr; }

protected:
    Individual* mPicked = nullptr;
    std::vector<Individual*> mFound;

private:
    void searchOnce(SimulationSite* site, const std::vector<kelPosition>& fromPositions,
                    Individual* focal);
};

} // namespace Vantor
