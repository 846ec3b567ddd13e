// GeneralPolygenicMap: a quantitative trait summed over several loci, each
// with its own mean, additive and dominance effect: per locus the mean, minus
// (both alleles negative) or plus (both positive) twice the additive effect,
// or plus the dominance effect for any other genotype.
#pragma once

#include "engine/population/alleletotraitmap.h"
#include "engine/population/polygeniclocus.h"

namespace Vantor {

class GeneralPolygenicMap : public AlleleToQuantTraitMap
{
public:
    struct Entry
    {
        PolygenicLocus alleles;
        float meanLocusValue = 1.0f;
        float additiveEffect = 1.0f;
        float dominanceEffect = 0.0f;
    };

    GeneralPolygenicMap() = default;
    GeneralPolygenicMap(const GeneralPolygenicMap& other) = default;
    ~GeneralPolygenicMap() override;

    AlleleToTraitMapType getMapType() override { return MAP_GENERAL_POLYGENIC; }
    std::vector<LocusImp*> getLociUsedInMap() override;
    bool verifyMap() override;
    // baseline plus, per locus, the smallest (largest) of its three genotype
    // values; the multipliers and the random effect are left out.
    float getMinTraitValue() override;
    float getMaxTraitValue() override;
    // Each "LocusUsed" with its alleles, "AdditiveEffect", "MeanLocusValue"
    // and "DominanceEffect"; then the common elements.
    void addMapXMLElements(kelXMLElement* mapElement) override;
    // Each "LocusUsed" (effects default to additive 1, mean 1, dominance 0),
    // then the common elements.
    void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species) override;
    float getGeneticValue(IndividualImp* individual) override;
    AlleleToQuantTraitMap* copyMap() const override { return new GeneralPolygenicMap(*this); }

    void addLocus(const Entry& entry) { mLociUsed.push_back(entry); }
    const std::vector<Entry>& lociUsed() const { return mLociUsed; }

private:
    // baseline plus each locus' smallest or largest genotype value.
    float sumOfExtremes(bool largest) const;

    std::vector<Entry> mLociUsed;
};

} // namespace Vantor
