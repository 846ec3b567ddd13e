#include "engine/parameters/geneticdistancestat.h"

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
          if (mFirst == dead)
              mFirst = nullptr;
          if (mSecond == dead)
              mSecond = nullptr;
          setRecalculate();
      }))
{
    mSequence = addStringParameter(kSequence, false, nullptr, kelString());
}

GeneticDistanceStat::~GeneticDistanceStat() = default;

Sequence* GeneticDistanceStat::getSequence()
{
    auto* species = dynamic_cast<SpeciesImp*>(getSpecies());
    return species ? species->getSequence(mSequence->getString()) : nullptr;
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
    setIndividuals(nullptr, nullptr);
}

void GeneticDistanceStat::loadLegacyParameters(kelXMLElement* element, kelStringVector& errors)
{
    ModelStat::loadLegacyParameters(element, errors);
    auto* species = dynamic_cast<SpeciesImp*>(getSpecies());
    if (!species) {
        errors.push_back(notFoundMessage("Species"));
        return;
    }
    Sequence* sequence = species->getSequence(element->getChildText("SequenceName"));
    const kelString name = sequence ? sequence->getName() : kelString();
    mSequence->setValue(&name, "string");
}

void GeneticDistanceStat::calculate(kelDataPacket& packet)
{
    std::vector<int32_t> differing;
    Species* species = getSpecies();
    Sequence* sequence = getSequence();
    auto* first = dynamic_cast<IndividualImp*>(mFirst);
    auto* second = dynamic_cast<IndividualImp*>(mSecond);
    if (sequence && first && second && first->getSpecies() == species &&
        second->getSpecies() == species && first->getSequenceCopy(sequence) &&
        second->getSequenceCopy(sequence)) {
        const std::vector<char> a = first->getSequence1(sequence);
        const std::vector<char> b = second->getSequence1(sequence);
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
