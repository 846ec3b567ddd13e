/*
 * Reports which share of the individuals carries one wanted genotype at one locus, multiplied by
 * the scaling factor. Locus and genotype are held as text parameters, filled directly or from a
 * legacy element, and calculate resolves the locus anew each time. The genotype text itself is not
 * checked against the locus, so one that the locus does not allow simply finds no match.
 */
#include "engine/parameters/genotypefrequencystat.h"

#include "engine/parameters/geneticstatparts.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/speciesimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

GenotypeFrequencyStat::GenotypeFrequencyStat(VisibleModel* model)
    : ModelStat("GENOTYPE_FREQUENCY", model, kelString())
{
    mLocus = addStringParameter(kLocus, false, nullptr, kelString());
    mGenotype = addStringParameter(kGenotype, false, nullptr, kelString());
    addLinkType("float");
}

Locus* GenotypeFrequencyStat::getLocus()
{
    return GeneticStatParts::locus(*this, mLocus);
}

void GenotypeFrequencyStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    SpeciesImp* species = GeneticStatParts::legacySpecies(*this, element, errors);
    // Without a species neither the genotype nor the locus name is read.
    if (!species)
        return;
    const kelString genotype = element->getChildText("GenotypeValue");
    mGenotype->setTypedValue(genotype);
    GeneticStatParts::readLocusName(species, element, mLocus);
}

void GenotypeFrequencyStat::calculate(kelDataPacket& packet)
{
    float frequency = 0.0f;
    if (Locus* locusGenotypefrequencystat = getLocus()) {
        std::list<Individual*> individuals;
        getIndividualsForCalculation(individuals);
        const kelString wanted = mGenotype->getString();
        int matches = 0;
        for (Individual* individual : individuals) {
            kelString genotype;
            // genotypeAt must come first: without a copy the text stays empty and would equal an
            // empty wanted genotype.
            if (GeneticStatParts::genotypeAt(individual, locusGenotypefrequencystat, genotype) &&
                GeneticStatParts::genotypeMatches(genotype, wanted))
                ++matches;
        }
        // Without the float casts the integer division would drop the fraction. With 3 matches
        // among 4 individuals and a scaling factor of 100 the packet gets 75.
        if (!individuals.empty())
            frequency = float(matches) / float(individuals.size());
    }
    packet.addFloat(scalingFactor() * frequency, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
