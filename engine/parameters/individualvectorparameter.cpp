/*
 * Holds a list of individuals and keeps it free of dead ones. Changes to the list pass through
 * keep, which filters it, stores it and renews the watch, whether they come from store or from a
 * death. The two convert methods bridge between the list and a single individual.
 */
#include "engine/parameters/individualvectorparameter.h"

#include <algorithm>

namespace Vantor {

namespace {
const char* const kTypeNameIndividualvectorparameter = "individual vector";
const char* const kIndividualIndividualvectorparameter = "individual";
} // namespace

IndividualVectorParameter::IndividualVectorParameter(const kelString& name)
    : TypedParameter(name), mWatch([this](Individual* dead) { died(dead); })
{
    addLinkType(kTypeNameIndividualvectorparameter);
    addLinkType(kIndividualIndividualvectorparameter);
}

bool IndividualVectorParameter::convertOut(void* out, const kelString& type, int) const
{
    if (!type.equals(kIndividualIndividualvectorparameter, false))
        return false;
    *static_cast<Individual**>(out) = value_.empty() ? nullptr : value_.front();
    return true;
}

bool IndividualVectorParameter::convertIn(const void* in, const kelString& type, bool& stored)
{
    if (!type.equals(kIndividualIndividualvectorparameter, false))
        return false;
    // The caller's pointer must point to an Individual pointer; a null individual gives an empty
    // list, not a list holding null.
    Individual* individual = *static_cast<Individual* const*>(in);
    stored = setTypedValue(individual ? std::vector<Individual*>{individual} : std::vector<Individual*>());
    return true;
}

IndividualVectorParameter::Stored IndividualVectorParameter::store(const std::vector<Individual*>& requested)
{
    keep(requested);
    return Stored::kAsAsked;
}

int IndividualVectorParameter::compareWith(const std::vector<Individual*>& theirs) const
{
    return theirs == value_ ? kEqual : kNotEqual;
}

kelString IndividualVectorParameter::getTypeName() const
{
    return kTypeNameIndividualvectorparameter;
}

void IndividualVectorParameter::resetToDefault()
{
    setTypedValue(mDefault);
}

void IndividualVectorParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void IndividualVectorParameter::keep(std::vector<Individual*> individuals)
{
    // Only dead individuals go: isDead is false for null, so null entries stay, and the watch
    // skips them.
    individuals.erase(std::remove_if(individuals.begin(), individuals.end(), &IndividualWatch::isDead),
                      individuals.end());
    value_ = std::move(individuals);
    // An individual listed twice is watched once, because the watch removes duplicates.
    mWatch.watch(value_);
}

void IndividualVectorParameter::died(Individual* dead)
{
    std::vector<Individual*> kept = value_;
    // When a dies, the list a, b, a becomes b, with the order of the rest unchanged.
    kept.erase(std::remove(kept.begin(), kept.end(), dead), kept.end());
    keep(kept);
    // keep announces nothing itself, so the change has to be announced here.
    announceValueChanged();
}

} // namespace Vantor
