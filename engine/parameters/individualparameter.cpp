/*
 * Holds one individual and lets go of it at its death. Taking a value and watching it happen
 * together in store, and the watch calls back into died, which replaces the value with null.
 */
#include "engine/parameters/individualparameter.h"

namespace Vantor {

namespace {
const char* const kTypeNameIndividualparameter = "individual";
}

IndividualParameter::IndividualParameter(const kelString& name)
    : TypedParameter(name), mWatch([this](Individual* dead) { died(dead); })
{
    addLinkType(kTypeNameIndividualparameter);
}


IndividualParameter::Stored IndividualParameter::store(Individual* const& requested)
{
    value_ = IndividualWatch::isDead(requested) ? nullptr : requested;
    // The watch must follow value_; otherwise a death would go unnoticed and leave a dangling
    // pointer.
    mWatch.watch(value_);
    return Stored::kAsAsked;
}

int IndividualParameter::compareWith(Individual* const& theirs) const
{
    return theirs == value_ ? kEqual : kNotEqual;
}

kelString IndividualParameter::getTypeName() const
{
    return kTypeNameIndividualparameter;
}

void IndividualParameter::resetToDefault()
{
    setTypedValue(mDefault);
}

void IndividualParameter::pushToLinkedValues()
{
    updateLinkedValues(&value_);
}

void IndividualParameter::died(Individual* dead)
{
    // A report about an individual no longer held must not clear the current one.
    if (value_ != dead)
        return;
    // Linked parameters watch the same individual and let go themselves.
    Individual* none = nullptr;
    setValue(&none, kNativeNoLinkType);
}

} // namespace Vantor
