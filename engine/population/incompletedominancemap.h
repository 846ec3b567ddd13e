// IncompleteDominanceMap: a dominance map whose heterozygotes show a state
// of their own: two dominant alleles give the dominant state, one the
// heterozygous state, none the recessive state.
#pragma once

#include "engine/population/simpledominancemap.h"

namespace Vantor {

class IncompleteDominanceMap : public SimpleDominanceMap
{
public:
    IncompleteDominanceMap() = default;
    IncompleteDominanceMap(LocusImp* locus, char dominantAllele, kelString dominantState,
                           kelString recessiveState, kelString heterozygousState);
    IncompleteDominanceMap(const IncompleteDominanceMap& other) = default;
    ~IncompleteDominanceMap() override;

    kelString getTraitValue(IndividualImp* individual, SimulationSite* site) override;
    AlleleToTraitMapType getMapType() override { return MAP_INCOMPLETE_DOMINANCE; }
    // Dominant, recessive, heterozygous.
    kelStringVector getTraitStates() override;
    // Those of the dominance map, then "HeterozygousTraitState".
    void addMapXMLElements(kelXMLElement* mapElement) override;
    void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species) override;
    AlleleToDiscTraitMap* copyMap() const override { return new IncompleteDominanceMap(*this); }

    kelString getHeterozygousState() const { return mHeterozygousState; }

private:
    kelString mHeterozygousState;
};

} // namespace Vantor
