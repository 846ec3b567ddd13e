/*
 * Counts how the individuals spread over the genotypes one locus allows and reports the shares
 * next to the genotype texts. calculate takes the genotype list from the locus, adds each
 * individual to the entry it matches and then divides by the number of individuals. The locus is
 * looked up by name at each calculation.
 */
#include "engine/parameters/genotypefrequenciesstat.h"

#include "engine/parameters/geneticstatparts.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/locus.h"
#include "engine/population/speciesimp.h"

namespace Vantor {

GenotypeFrequenciesStat::GenotypeFrequenciesStat(VisibleModel* model)
    : ModelStat("GENOTYPE_FREQUENCIES", model, kelString())
{
    mLocus = addStringParameter(kLocus, false, nullptr, kelString());
}

Locus* GenotypeFrequenciesStat::getLocus()
{
    return GeneticStatParts::locus(*this, mLocus);
}

void GenotypeFrequenciesStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    if (SpeciesImp* species = GeneticStatParts::legacySpecies(*this, element, errors))
        GeneticStatParts::readLocusName(species, element, mLocus);
}

void GenotypeFrequenciesStat::calculate(kelDataPacket& packet)
{
    kelStringVector genotypes;
    std::vector<float> frequencies;
    if (Locus* locusGenotypefrequenciesstat = getLocus()) {
        genotypes = locusGenotypefrequenciesstat->getAllPossibleGenotypes();
        // One counter per genotype, so both lists stay parallel by index, even with no
        // individuals.
        frequencies.assign(genotypes.size(), 0.0f);
        std::list<Individual*> individuals;
        getIndividualsForCalculation(individuals);
        for (Individual* individual : individuals) {
            kelString genotype;
            if (!GeneticStatParts::genotypeAt(individual, locusGenotypefrequenciesstat, genotype))
                continue;
            for (size_t i = 0; i < genotypes.size(); ++i) {
                if (GeneticStatParts::genotypeMatches(genotype, genotypes[i])) {
                    frequencies[i] += 1.0f;
                    // Stopping at the first match keeps an individual from being counted twice.
                    break;
                }
            }
        }
        // Guards the division by zero. With AA, aA, Aa and one individual without a copy, the
        // entries AA, Aa, aa become 0.25, 0.5 and 0.
        if (!individuals.empty()) {
            for (float& frequency : frequencies)
                frequency /= float(individuals.size());
        }
    }
    packet.addFloats(frequencies, kelDataPacket::kDefaultKey);
    packet.addStrings(genotypes, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
