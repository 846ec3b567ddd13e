/*
 * Tallies the base at one position of each individual's first sequence copy into four slots and
 * turns the tallies into shares. The packet carries bare numbers, so the slot order in calculate()
 * has to match the labels from getSuggestedDataLabels(). The sequence is resolved from its name on
 * demand, and loadLegacyParameters() fills the same parameters from older files.
 */
#include "engine/parameters/baseproportionsstat.h"

#include "engine/parameters/geneticstatparts.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/sequence.h"
#include "engine/population/speciesimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

BaseProportionsStat::BaseProportionsStat(VisibleModel* model)
    : ModelStat("BASE_PROPORTION", model, kelString())
{
    // The common "Species" serves; declaring it again adds nothing.
    addSpeciesParameter(kSpecies);
    mSequence = addStringParameter(kSequence, false, nullptr, kelString());
    mBasePosition = addIntParameter(kBasePosition, true, 0, 32767, 0);
}

void BaseProportionsStat::getSuggestedDataLabels(kelDataPacket& packet)
{
    packet.addStrings({"Proportion_A", "Proportion_C", "Proportion_G", "Proportion_T/U"},
                      kelDataPacket::kDefaultKey);
}

Sequence* BaseProportionsStat::getSequence()
{
    return GeneticStatParts::sequence(*this, mSequence);
}

void BaseProportionsStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    SpeciesImp* species = GeneticStatParts::legacySpecies(*this, element, errors);
    if (!species)
        return;
    GeneticStatParts::readSequenceName(species, element, mSequence);
    kelXMLElement* position = element->getChild("BasePosition");
    // An element without a position means index 0, the first base.
    const int32_t index = position ? position->getIntValue() : 0;
    mBasePosition->setTypedValue(index);
}

void BaseProportionsStat::calculate(kelDataPacket& packet)
{
    std::vector<float> proportions(4, 0.0f);
    Sequence* sequence = getSequence();
    const int32_t position = mBasePosition->getInt();
    // Positions count from 0, so a sequence of length 5 accepts 0 to 4; otherwise the four zeros
    // are sent as they are.
    if (sequence && position >= 0 && position < sequence->getLength()) {
        std::list<Individual*> individuals;
        getIndividualsForCalculation(individuals);
        for (Individual* individual : individuals) {
            IndividualImp* imp = individual ? individual->asIndividualImp() : nullptr;
            // Without a copy the vector is empty, so the length test below skips the individual
            // just as it does one with too short a copy.
            const std::vector<char> letters =
                imp && imp->getSequenceCopy(sequence) ? imp->getSequence1(sequence) : std::vector<char>();
            if (size_t(position) >= letters.size())
                continue;
            switch (letters[size_t(position)]) {
            case 'A': proportions[0] += 1.0f; break;
            case 'C': proportions[1] += 1.0f; break;
            case 'G': proportions[2] += 1.0f; break;
            case 'T':
            case 'U': proportions[3] += 1.0f; break;
            default: break;
            }
        }
        // The divisor is the whole list, including individuals skipped above or carrying another
        // letter, so the shares can add up to less than 1. Bases A, A and G plus one individual
        // without the sequence give 0.5, 0, 0.25 and 0.
        if (!individuals.empty()) {
            for (float& share : proportions)
                share /= float(individuals.size());
        }
    }
    packet.addFloats(proportions, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
