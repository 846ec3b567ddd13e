/*
 * Computes a quantitative trait from a list of loci that share one additive effect and one mean,
 * and gives the range that the list allows. Every calculation walks or counts mLociUsed, so adding
 * a locus shifts the bounds as well as the genetic value. Loading replaces the list and both
 * shared values, then leaves the common elements to the base class.
 */
#include "engine/population/simplepolygenicmap.h"

#include "engine/population/mapelementreader.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

SimplePolygenicMap::~SimplePolygenicMap() = default;

std::vector<LocusImp*> SimplePolygenicMap::getLociUsedInMap()
{
    std::vector<LocusImp*> loci;
    for (const PolygenicLocus& entry : mLociUsed)
        loci.push_back(entry.locus);
    return loci;
}

bool SimplePolygenicMap::verifyMap()
{
    // A map without loci counts as invalid, although its sums would still compute.
    if (mLociUsed.empty())
        return false;
    for (const PolygenicLocus& entry : mLociUsed) {
        // Entries hold no effect of their own for this check; they are tested against the map's
        // shared one, and the first failure decides.
        if (!entry.verify(mAdditiveEffect))
            return false;
    }
    return true;
}

float SimplePolygenicMap::getMinTraitValue()
{
    // With baseline 10, three loci, mean 2 and additive effect 0.5 the minimum is 10 + 6 - 3 = 13,
    // and the maximum below is 19.
    const float n = float(mLociUsed.size());
    return mBaselineValue + n * mMeanLocusValue - 2.0f * n * mAdditiveEffect;
}

float SimplePolygenicMap::getMaxTraitValue()
{
    const float n = float(mLociUsed.size());
    return mBaselineValue + n * mMeanLocusValue + 2.0f * n * mAdditiveEffect;
}

float SimplePolygenicMap::getGeneticValue(IndividualImp* individual)
{
    // The baseline is not part of this sum, though both bounds include it. With mean 2 and
    // additive effect 0.5 a locus gives 1, 2 or 3, so one of each kind sums to 6.
    float sum = 0.0f;
    for (const PolygenicLocus& entry : mLociUsed) {
        switch (entry.genotypeOf(individual)) {
        case PolygenicLocus::BOTH_NEGATIVE:
            sum += mMeanLocusValue - 2.0f * mAdditiveEffect;
            break;
        case PolygenicLocus::BOTH_POSITIVE:
            sum += mMeanLocusValue + 2.0f * mAdditiveEffect;
            break;
        case PolygenicLocus::OTHER:
            sum += mMeanLocusValue;
            break;
        }
    }
    return sum;
}

void SimplePolygenicMap::addMapXMLElements(kelXMLElement* mapElement)
{
    for (const PolygenicLocus& entry : mLociUsed) {
        auto* locusUsed = new kelXMLElement("LocusUsed");
        entry.write(locusUsed);
        mapElement->addChild(locusUsed);
    }
    MapElementReader::addFloat(mapElement, "AdditiveEffect", mAdditiveEffect);
    MapElementReader::addFloat(mapElement, "MeanLocusValue", mMeanLocusValue);
    AlleleToQuantTraitMap::addMapXMLElements(mapElement);
}

void SimplePolygenicMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species)
{
    // A repeated load must start empty, or the old loci would be counted along with the new ones.
    mLociUsed.clear();
    kelXMLElementVector entries;
    mapElement->getChildren(entries, {"LocusUsed"});
    for (const kelXMLElement* entry : entries)
        mLociUsed.push_back(PolygenicLocus::read(entry, species));
    mAdditiveEffect = MapElementReader::requiredFloat(mapElement, "AdditiveEffect");
    mMeanLocusValue = MapElementReader::requiredFloat(mapElement, "MeanLocusValue");
    AlleleToQuantTraitMap::loadFromXMLElements(mapElement, species);
}

} // namespace Vantor
