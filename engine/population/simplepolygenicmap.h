// SimplePolygenicMap: a quantitative trait summed over several loci, every
// locus with the same additive effect and mean: per locus the mean, minus
// (both alleles negative) or plus (both positive) twice the additive effect.
#pragma once

#include "engine/population/alleletotraitmap.h"
#include "engine/population/polygeniclocus.h"

namespace Vantor {

class SimplePolygenicMap : public AlleleToQuantTraitMap
{
public:
    SimplePolygenicMap() = default;
    SimplePolygenicMap(const SimplePolygenicMap& other) = default;
    ~SimplePolygenicMap() override;

    AlleleToTraitMapType getMapType() override { return MAP_SIMPLE_POLYGENIC; }
    std::vector<LocusImp*> getLociUsedInMap() override;
    bool verifyMap() override;
    // baseline + n x mean - 2n x additive (n loci); the multipliers and the
    // random effect are left out.
    float getMinTraitValue() override;
    // baseline + n x mean + 2n x additive.
    float getMaxTraitValue() override;
    // Each "LocusUsed", then "AdditiveEffect" and "MeanLocusValue", then the
    // common elements.
    void addMapXMLElements(kelXMLElement* mapElement) override;
    // Each "LocusUsed"; the map's own "AdditiveEffect" and "MeanLocusValue"
    // (required); the common elements.
    void loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species) override;
    float getGeneticValue(IndividualImp* individual) override;
    AlleleToQuantTraitMap* copyMap() const override { return new SimplePolygenicMap(*this); }

    void addLocus(const PolygenicLocus& entry) { mLociUsed.push_back(entry); }
    const std::vector<PolygenicLocus>& lociUsed() const { return mLociUsed; }
    float getAdditiveEffect() const { return mAdditiveEffect; }
    float getMeanLocusValue() const { return mMeanLocusValue; }
    void setAdditiveEffect(float value) { mAdditiveEffect = value; }
    void setMeanLocusValue(float value) { mMeanLocusValue = value; }

private:
    std::vector<PolygenicLocus> mLociUsed;
    float mAdditiveEffect = 0.0f;
    float mMeanLocusValue = 0.0f;
};

} // namespace Vantor
