/*
 * Divides the matching allele copies by all copies of the locus found, taking one copy from each
 * individual that has the locus and a second from the non-gametes of a diploid species. The
 * parameters hold only names, so the locus is looked up in the species at each calculation. Older
 * files end up in the same two parameters through loadLegacyParameters().
 */
#include "engine/parameters/allelefrequencystat.h"

#include "engine/parameters/geneticstatparts.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/locus.h"
#include "engine/population/speciesimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

AlleleFrequencyStat::AlleleFrequencyStat(VisibleModel* model)
    : ModelStat("ALLELE_FREQUENCY", model, kelString())
{
    mLocus = addStringParameter(kLocus, false, nullptr, kelString());
    mAllele = addStringParameter(kAllele, false, nullptr, kelString());
    addLinkType("float");
}

Locus* AlleleFrequencyStat::getLocus()
{
    auto* species = GeneticStatParts::species(*this);
    return species ? species->getLocus(mLocus->getString()) : nullptr;
}

char AlleleFrequencyStat::getAlleleValue()
{
    const kelString allele = mAllele->getString();
    return allele.isEmpty() ? '`' : allele.at(0);
}

void AlleleFrequencyStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    // The species has to be settled first because the locus is looked up in it; without one,
    // neither parameter is set here.
    SpeciesImp* species = GeneticStatParts::legacySpecies(*this, element, errors);
    if (!species)
        return;
    const kelString allele = element->getChildText("AlleleValue");
    mAllele->setTypedValue(allele);
    Locus* locus = species->getLocus(element->getChildText("LocusName"));
    // A locus name unknown to the species is stored as an empty name, not as the file spelled it.
    const kelString name = locus ? locus->getName() : kelString();
    mLocus->setValue(&name, "string");
}

void AlleleFrequencyStat::calculate(kelDataPacket& packet)
{
    float frequency = 0.0f;
    auto* species = GeneticStatParts::species(*this);
    Locus* locus = getLocus();
    if (species && locus) {
        std::list<Individual*> individuals;
        getIndividualsForCalculation(individuals);
        const char allele = getAlleleValue();
        const bool diploid = species->getGeneticMultiplicity() == 2;
        int total = 0;
        int count = 0;
        for (Individual* individual : individuals) {
            IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
            // Individuals without the locus add to neither number, so they do not dilute the
            // share.
            if (!imp || !imp->getLocusCopy(locus))
                continue;
            ++total;
            if (imp->getAllele1(locus) == allele)
                ++count;
            // In a diploid species, individuals with A/a and A/A plus one gamete with A give 4 of
            // 5 copies, so 0.8 for allele A.
            if (diploid && !imp->isGamete() && imp->getDiploidLocusCopy(locus)) {
                ++total;
                if (imp->getAllele2(locus) == allele)
                    ++count;
            }
        }
        if (total > 0)
            frequency = float(count) / float(total);
    }
    packet.addFloat(frequency * scalingFactor(), kelDataPacket::kDefaultKey);
}

} // namespace Vantor
