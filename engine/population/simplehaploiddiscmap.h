// SimpleHaploidDiscMap: one state per allele; an individual's value is the
// state of the first allele of its copy of the locus. An allele that the map
// gives no state fails the look-up.
#pragma once

#include "engine/population/alleletotraitmap.h"

#include <map>

namespace Vantor {

class SimpleHaploidDiscMap : public AlleleToDiscTraitMap
{
public:
    SimpleHaploidDiscMap() = default;
    explicit SimpleHaploidDiscMap(LocusImp* locus) : AlleleToDiscTraitMap(locus) {}
    SimpleHaploidDiscMap(const SimpleHaploidDiscMap& other) = default;
    ~SimpleHaploidDiscMap() override;

    kelString getTraitValue(IndividualImp* individual, SimulationSite* site) override;
    AlleleToTraitMapType getMapType() override { return MAP_SIMPLE_HAPLOID_DISC; }
    // In allele order, a state given to several alleles once for each.
    kelStringVector getTraitStates() override;
    bool verifyMap() override { return getLocus() != nullptr; }
    void addMapXMLElements(kelXMLElement* mapElement) override;
    // An allele listed twice keeps its first state.
    void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species) override;
    AlleleToDiscTraitMap* copyMap() const override { return new SimpleHaploidDiscMap(*this); }

    // False, changing nothing, when the allele has a state already.
    bool addAlleleState(char allele, const kelString& state);
    const std::map<char, kelString>& alleleStates() const { return mAlleleStates; }

private:
    std::map<char, kelString> mAlleleStates;
};

} // namespace Vantor
