// SimpleDominanceMap: one dominant allele at one locus of a diploid species.
// An individual carrying it on either copy shows the dominant state, any
// other the recessive state.
#pragma once

#include "engine/population/alleletotraitmap.h"

namespace Vantor {

class DiploidIndivLocus;

class SimpleDominanceMap : public AlleleToDiscTraitMap
{
public:
    SimpleDominanceMap() = default;
    SimpleDominanceMap(LocusImp* locus, char dominantAllele, kelString dominantState,
                       kelString recessiveState);
    SimpleDominanceMap(const SimpleDominanceMap& other) = default;
    ~SimpleDominanceMap() override;

    kelString getTraitValue(IndividualImp* individual, SimulationSite* site) override;
    AlleleToTraitMapType getMapType() override { return MAP_SIMPLE_DOMINANCE; }
    // Dominant, recessive.
    kelStringVector getTraitStates() override;
    bool verifyMap() override { return getLocus() != nullptr; }
    void addMapXMLElements(kelXMLElement* mapElement) override;
    // "LocusName", "DominantAlleleValue", "DominantTraitState" and
    // "RecessiveTraitState", all required.
    void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species) override;
    AlleleToDiscTraitMap* copyMap() const override { return new SimpleDominanceMap(*this); }

    char getDominantAllele() const { return mDominantAllele; }
    kelString getDominantState() const { return mDominantState; }
    kelString getRecessiveState() const { return mRecessiveState; }

protected:
    // How many of the individual's two alleles are the dominant one; raises
    // when the individual has no diploid copy of the locus.
    int dominantAlleleCount(IndividualImp* individual);

    char mDominantAllele = '`';
    kelString mDominantState;
    kelString mRecessiveState;
};

} // namespace Vantor
