/*
 * Converts one locus entry of a polygenic map between XML and memory, checks it, and classifies an
 * individual by its two alleles there. Reading resolves the locus first, because the allele
 * defaults come from it; writing leaves out alleles equal to those same defaults. Writing and
 * classifying expect an entry whose locus is set.
 */
#include "engine/population/polygeniclocus.h"

#include "engine/core/vantorexception.h"
#include "engine/population/individualimp.h"
#include "engine/population/indivlocus.h"
#include "engine/population/locusimp.h"
#include "engine/population/mapelementreader.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

PolygenicLocus PolygenicLocus::read(const kelXMLElement* locusUsed, SpeciesImp* species)
{
    PolygenicLocus entry;
    const kelString name = MapElementReader::requiredText(locusUsed, "LocusName");
    entry.locus = MapElementReader::speciesLocus(species, name);
    // The allele defaults below are read through this pointer, so an unknown name has to stop
    // here.
    if (!entry.locus) {
        kelString message("Allele to trait map names the unknown locus '");
        throw VantorException(message.append(name).append("'"));
    }
    const kelXMLElement* negative = locusUsed->getChild("NegativeAllele");
    const kelXMLElement* positive = locusUsed->getChild("PositiveAllele");
    entry.negativeAllele = negative ? MapElementReader::characterOf(negative)
                                    : entry.locus->getLowestAlleleValue();
    entry.positiveAllele = positive ? MapElementReader::characterOf(positive)
                                    : entry.locus->getHighestAlleleValue();
    return entry;
}

void PolygenicLocus::write(kelXMLElement* locusUsed) const
{
    MapElementReader::addText(locusUsed, "LocusName", locus->getName());
    if (positiveAllele != locus->getHighestAlleleValue())
        MapElementReader::addChar(locusUsed, "PositiveAllele", positiveAllele);
    if (negativeAllele != locus->getLowestAlleleValue())
        MapElementReader::addChar(locusUsed, "NegativeAllele", negativeAllele);
}

bool PolygenicLocus::verify(float additiveEffect) const
{
    // The null test comes first so that the calls on the locus are skipped without one. Two
    // different accepted alleles at a locus that has exactly two cover it completely.
    return locus && locus->isAllele(negativeAllele) && locus->isAllele(positiveAllele)
           && negativeAllele != positiveAllele && locus->getAlleleCount() == 2
           && additiveEffect >= 0.0f;
}

PolygenicLocus::Genotype PolygenicLocus::genotypeOf(IndividualImp* individual) const
{
    DiploidIndivLocus* copy = individual ? individual->getDiploidLocusCopy(locus) : nullptr;
    if (!copy)
        throw VantorException("Error accessing or setting a trait value");
    if (copy->allele1 == negativeAllele && copy->allele2 == negativeAllele)
        return BOTH_NEGATIVE;
    if (copy->allele1 == positiveAllele && copy->allele2 == positiveAllele)
        return BOTH_POSITIVE;
    // A mixed pair ends here in either order, as does a pair holding a character that is neither
    // of the two alleles.
    return OTHER;
}

} // namespace Vantor
