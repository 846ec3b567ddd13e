/*
 * Computes a quantitative trait as a sum over loci, each scored by valueOf from the individual's
 * genotype there. The same scores, taken over the three possible genotypes, give the lowest and
 * highest trait value. Entries in mLociUsed come from addLocus or from the XML reader; the reader
 * and the writer use the same element names, which must stay in step.
 */
#include "engine/population/generalpolygenicmap.h"

#include "engine/population/mapelementreader.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {

// With mean 1, additive effect 1 and dominance effect 0.5 the results are -1 for both negative, 3
// for both positive and 1.5 for anything else. The additive effect counts once for each of the two
// alleles, hence the factor 2.
float valueOf(const GeneralPolygenicMap::Entry& entry, PolygenicLocus::Genotype genotype)
{
    switch (genotype) {
    case PolygenicLocus::BOTH_NEGATIVE:
        return entry.meanLocusValue - 2.0f * entry.additiveEffect;
    case PolygenicLocus::BOTH_POSITIVE:
        return entry.meanLocusValue + 2.0f * entry.additiveEffect;
    case PolygenicLocus::OTHER:
        break;
    }
    return entry.meanLocusValue + entry.dominanceEffect;
}

// The three genotype values of an entry; with one character for both
// alleles every genotype is the negative homozygote.
std::vector<float> genotypeValues(const GeneralPolygenicMap::Entry& entry)
{
    const float negative = valueOf(entry, PolygenicLocus::BOTH_NEGATIVE);
    if (entry.alleles.negativeAllele == entry.alleles.positiveAllele)
        return {negative, negative, negative};
    return {negative, valueOf(entry, PolygenicLocus::BOTH_POSITIVE),
            valueOf(entry, PolygenicLocus::OTHER)};
}

} // namespace

GeneralPolygenicMap::~GeneralPolygenicMap() = default;

std::vector<LocusImp*> GeneralPolygenicMap::getLociUsedInMap()
{
    std::vector<LocusImp*> loci;
    for (const Entry& entry : mLociUsed)
        loci.push_back(entry.alleles.locus);
    return loci;
}

bool GeneralPolygenicMap::verifyMap()
{
    // An empty map is invalid, and one entry that fails its allele check fails the whole map.
    if (mLociUsed.empty())
        return false;
    for (const Entry& entry : mLociUsed) {
        if (!entry.alleles.verify(entry.additiveEffect))
            return false;
    }
    return true;
}

float GeneralPolygenicMap::sumOfExtremes(bool largest) const
{
    float sum = mBaselineValue;
    for (const Entry& entry : mLociUsed) {
        // All three values are compared because the extreme need not be a homozygote: mean 1,
        // additive effect 1 and dominance effect 5 give -1, 3 and 6, so the mixed genotype is the
        // largest.
        const std::vector<float> values = genotypeValues(entry);
        const auto extremes = std::minmax_element(values.begin(), values.end());
        sum += largest ? *extremes.second : *extremes.first;
    }
    return sum;
}

float GeneralPolygenicMap::getMinTraitValue()
{
    return sumOfExtremes(false);
}

float GeneralPolygenicMap::getMaxTraitValue()
{
    return sumOfExtremes(true);
}

float GeneralPolygenicMap::getGeneticValue(IndividualImp* individual)
{
    // Starts from 0, not from the baseline as sumOfExtremes does.
    float sum = 0.0f;
    for (const Entry& entry : mLociUsed)
        sum += valueOf(entry, entry.alleles.genotypeOf(individual));
    return sum;
}

void GeneralPolygenicMap::addMapXMLElements(kelXMLElement* mapElement)
{
    for (const Entry& entry : mLociUsed) {
        auto* locusUsed = new kelXMLElement("LocusUsed");
        entry.alleles.write(locusUsed);
        MapElementReader::addFloat(locusUsed, "AdditiveEffect", entry.additiveEffect);
        MapElementReader::addFloat(locusUsed, "MeanLocusValue", entry.meanLocusValue);
        MapElementReader::addFloat(locusUsed, "DominanceEffect", entry.dominanceEffect);
        mapElement->addChild(locusUsed);
    }
    AlleleToQuantTraitMap::addMapXMLElements(mapElement);
}

void GeneralPolygenicMap::loadFromXMLElements(kelXMLElement* mapElement, SpeciesImp* species)
{
    // Loading replaces the present entries; without the clear a second load would count loci
    // twice.
    mLociUsed.clear();
    kelXMLElementVector elements;
    mapElement->getChildren(elements, {"LocusUsed"});
    for (const kelXMLElement* element : elements) {
        Entry entry;
        entry.alleles = PolygenicLocus::read(element, species);
        entry.additiveEffect = MapElementReader::optionalFloat(element, "AdditiveEffect", 1.0f);
        entry.meanLocusValue = MapElementReader::optionalFloat(element, "MeanLocusValue", 1.0f);
        entry.dominanceEffect = MapElementReader::optionalFloat(element, "DominanceEffect", 0.0f);
        mLociUsed.push_back(entry);
    }
    AlleleToQuantTraitMap::loadFromXMLElements(mapElement, species);
}

} // namespace Vantor
