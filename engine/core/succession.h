// Succession: the optional, model-wide replacement of individuals by other
// species and the settlement of empty ground.
//
// In every step of every simulating site, the site step calls doSettlement
// once and applySpeciesSuccession for each individual before its behaviour
// rules. The probability lists are stored normalised (they sum to 1); the
// species are the model's and are not owned. It keeps no run-time state: each
// step's outcome depends only on the process-wide generator and the site.
//
// A draw is matched to the first entry whose running sum exceeds it. Float
// rounding can leave a normalised total just below a draw; such a draw takes
// the last entry with a positive probability, so that it is never lost.
#pragma once

#include "engine/core/speciesprob.h"
#include "toolkit/xml/kelxmlsaver.h"

#include <map>
#include <vector>

class kelPosition;

namespace Vantor {

class IndividualImp;
class SimulationSiteImp;
class Species;
class SpeciesImp;

class Succession : public kelXMLSaver
{
public:
    // A maxGridSquareDensity above 0 replaces the default 1; a maxSettlers of
    // 0 or more replaces the default 10.
    Succession(int maxGridSquareDensity, int maxSettlers, std::vector<Species*> densitySpecies);

    // Both normalise the caller's vector in place and store a copy; false,
    // with nothing changed, when the probabilities sum to 0.
    bool setSettlementProbabilities(std::vector<SpeciesProb>& probabilities);
    bool setSuccessionProbabilityVector(Species* species, std::vector<SpeciesProb>& probabilities);
    // Empty when the species has none.
    std::vector<SpeciesProb> getSuccessionProbabilityVector(Species* species) const;
    const std::vector<SpeciesProb>& getSettlementProbabilities() const
    {
        return mSettlementProbabilities;
    }

    // The species that replaces an individual of the species; the species
    // itself when it has no succession vector.
    Species* pickSuccessorSpecies(Species* species);
    // True to keep the individual; false after it was replaced or removed.
    bool applySpeciesSuccession(IndividualImp* individual, SimulationSiteImp* site);
    void doSettlement(SimulationSiteImp* site);

    kelXMLElement* makeXMLRepresentation() override;

    int getMaxSettlers() const { return mMaxSettlers; }
    int getMaxGridSquareDensity() const { return mMaxGridSquareDensity; }
    const std::vector<Species*>& getDensitySpecies() const { return mDensitySpecies; }

    // A new individual of the species at the position, made by the species
    // for the site (no gender, no gamete); one that died while it was set up
    // is discarded.
    static void placeIndividual(SimulationSiteImp* site, SpeciesImp* species,
                                const kelPosition& position);

    // The species of the entry that the draw u selects (see above); null for
    // a list without a positive probability.
    static Species* speciesForDraw(const std::vector<SpeciesProb>& probabilities, float u);

private:
    static bool normalize(std::vector<SpeciesProb>& probabilities);

    std::map<Species*, std::vector<SpeciesProb>> mSpeciesSuccession;
    std::vector<SpeciesProb> mSettlementProbabilities;
    int mMaxSettlers = 10;
    int mMaxGridSquareDensity = 1;
    std::vector<Species*> mDensitySpecies;
};

} // namespace Vantor
