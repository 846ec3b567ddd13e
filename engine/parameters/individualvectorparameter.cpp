#include "engine/parameters/individualvectorparameter.h"

#include <algorithm>

namespace Vantor {

namespace {
const char* const kTypeName = "individual vector";
const char* const kIndividual = "individual";
} // namespace

IndividualVectorParameter::IndividualVectorParameter(const kelString& name)
    : TypedParameter(name), mWatch([this](Individual* dead) { died(dead); })
{
    addLinkType(kTypeName);
    addLinkType(kIndividual);
}

bool IndividualVectorParameter::getValue(void* out, const kelString& type, int)
{
    if (type.equals(kTypeName, false)) {
        *static_cast<std::vector<Individual*>*>(out) = mIndividuals;
        return true;
    }
    if (type.equals(kIndividual, false)) {
        *static_cast<Individual**>(out) = mIndividuals.empty() ? nullptr : mIndividuals.front();
        return true;
    }
    return false;
}

bool IndividualVectorParameter::setValue(const void* in, const kelString& type)
{
    if (!acceptsLinkType(type))
        return false;
    if (type.equals(kTypeName, false)) {
        store(*static_cast<const std::vector<Individual*>*>(in));
    } else if (type.equals(kIndividual, false)) {
        Individual* individual = *static_cast<Individual* const*>(in);
        store(individual ? std::vector<Individual*>{individual} : std::vector<Individual*>());
    }
    passOnAndAnnounce(*this, type);
    return true;
}

int IndividualVectorParameter::compareWith(const std::vector<Individual*>& theirs) const
{
    return theirs == mIndividuals ? kEqual : kNotEqual;
}

kelString IndividualVectorParameter::getTypeName() const
{
    return kTypeName;
}

void IndividualVectorParameter::resetToDefault()
{
    store(mDefault);
    passOnAndAnnounce(*this, kTypeName);
}

void IndividualVectorParameter::pushToLinkedValues()
{
    updateLinkedValues(&mIndividuals);
}

void IndividualVectorParameter::store(std::vector<Individual*> individuals)
{
    individuals.erase(std::remove_if(individuals.begin(), individuals.end(), &IndividualWatch::isDead),
                      individuals.end());
    mIndividuals = std::move(individuals);
    mWatch.watch(mIndividuals);
}

void IndividualVectorParameter::died(Individual* dead)
{
    std::vector<Individual*> kept = mIndividuals;
    kept.erase(std::remove(kept.begin(), kept.end(), dead), kept.end());
    store(kept);
    announceValueChanged();
}

} // namespace Vantor
