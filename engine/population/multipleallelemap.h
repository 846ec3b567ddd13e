// MultipleAlleleMap: a table from genotype (the individual's two alleles at
// the locus, as text) to state. A genotype not in the table is looked up with
// its letters swapped, then falls back to the default state. Genotypes are
// kept in byte-wise order.
#pragma once

#include "engine/population/alleletotraitmap.h"

#include <map>

namespace Vantor {

class MultipleAlleleMap : public AlleleToDiscTraitMap
{
public:
    MultipleAlleleMap() = default;
    MultipleAlleleMap(LocusImp* locus, kelString defaultState)
        : AlleleToDiscTraitMap(locus), mDefaultState(std::move(defaultState))
    {
    }
    MultipleAlleleMap(const MultipleAlleleMap& other) = default;
    ~MultipleAlleleMap() override;

    kelString getTraitValue(IndividualImp* individual, SimulationSite* site) override;
    AlleleToTraitMapType getMapType() override { return MAP_MULTIPLE_ALLELE; }
    // Every state of the table and the default, sorted byte-wise, each once.
    kelStringVector getTraitStates() override;
    // A locus is set and the table is not empty.
    bool verifyMap() override;
    void addMapXMLElements(kelXMLElement* mapElement) override;
    // "LocusName", "DefaultTraitState" (required), each "GenotypeAndTrait";
    // a genotype listed again takes the later state.
    void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species) override;
    AlleleToDiscTraitMap* copyMap() const override { return new MultipleAlleleMap(*this); }

    // Replaces the state of a genotype already listed.
    void setGenotypeState(const kelString& genotype, const kelString& state);
    kelString getDefaultState() const { return mDefaultState; }
    const std::map<kelString, kelString>& genotypeStates() const { return mGenotypeStates; }

private:
    std::map<kelString, kelString> mGenotypeStates;
    kelString mDefaultState;
};

} // namespace Vantor
