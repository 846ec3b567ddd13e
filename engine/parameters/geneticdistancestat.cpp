/*
 * Compares the first copies of one sequence in two individuals and reports the positions that
 * differ. The individuals come in through setIndividuals, which drops dead ones and hands the rest
 * to the watch; a new pair, a reset or a death asks for a recalculation. calculate then looks up
 * species and sequence afresh and sends an empty list when something does not fit.
 */
#include "engine/parameters/geneticdistancestat.h"

#include "engine/parameters/geneticstatparts.h"
#include "engine/parameters/individualwatch.h"
#include "engine/parameters/stringparameter.h"
#include "engine/population/individualimp.h"
#include "engine/population/sequence.h"
#include "engine/population/speciesimp.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

GeneticDistanceStat::GeneticDistanceStat(VisibleModel* model)
    : ModelStat("GENETIC_DISTANCE", model, kelString()),
      mWatch(std::make_unique<IndividualWatch>([this](Individual* dead) {
          // Both slots are tested, because one individual may fill both.
          if (mFirst == dead)
              mFirst = nullptr;
          if (mSecond == dead)
              mSecond = nullptr;
          setRecalculate();
      }))
{
    mSequence = addStringParameter(kSequence, false, nullptr, kelString());
}

// Defined here, where IndividualWatch is a complete type, because the unique_ptr needs that to
// delete it.
GeneticDistanceStat::~GeneticDistanceStat() = default;

Sequence* GeneticDistanceStat::getSequence()
{
    return GeneticStatParts::sequence(*this, mSequence);
}

void GeneticDistanceStat::setIndividuals(Individual* first, Individual* second)
{
    mFirst = IndividualWatch::isDead(first) ? nullptr : first;
    mSecond = IndividualWatch::isDead(second) ? nullptr : second;
    mWatch->watch({mFirst, mSecond});
    setRecalculate();
}

void GeneticDistanceStat::reset()
{
    ModelStat::reset();
    // Passing nulls also takes the watch off the individuals held so far.
    setIndividuals(nullptr, nullptr);
}

void GeneticDistanceStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    if (SpeciesImp* species = GeneticStatParts::legacySpecies(*this, element, errors))
        GeneticStatParts::readSequenceName(species, element, mSequence);
}

void GeneticDistanceStat::calculate(kelDataPacket& packet)
{
    std::vector<int32_t> differing;
    Species* species = getSpecies();
    Sequence* sequence = getSequence();
    IndividualImp* first = mFirst ? mFirst->asIndividualImp() : nullptr;
    IndividualImp* second = mSecond ? mSecond->asIndividualImp() : nullptr;
    // The order matters: the pointers are tested for null before the later conditions use them.
    if (sequence && first && second && first->getSpecies() == species &&
        second->getSpecies() == species && first->getSequenceCopy(sequence) &&
        second->getSequenceCopy(sequence)) {
        const std::vector<char> a = first->getSequence1(sequence);
        const std::vector<char> b = second->getSequence1(sequence);
        // Positions count from 0: ACGT against ATGA gives 1 and 3.
        if (a.size() == b.size()) {
            for (size_t i = 0; i < a.size(); ++i) {
                if (a[i] != b[i])
                    differing.push_back(int32_t(i));
            }
        }
    }
    packet.addInts(differing, kelDataPacket::kDefaultKey);
}

} // namespace Vantor
