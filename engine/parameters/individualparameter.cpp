#include "engine/parameters/individualparameter.h"

namespace Vantor {

namespace {
const char* const kTypeName = "individual";
}

IndividualParameter::IndividualParameter(const kelString& name)
    : TypedParameter(name), mWatch([this](Individual* dead) { died(dead); })
{
    addLinkType(kTypeName);
}

bool IndividualParameter::getValue(void* out, const kelString& type, int)
{
    if (!acceptsLinkType(type))
        return false;
    *static_cast<Individual**>(out) = mIndividual;
    return true;
}

bool IndividualParameter::setValue(const void* in, const kelString& type)
{
    if (!acceptsLinkType(type))
        return false;
    Individual* individual = *static_cast<Individual* const*>(in);
    mIndividual = IndividualWatch::isDead(individual) ? nullptr : individual;
    mWatch.watch({mIndividual});
    passOnAndAnnounce(*this, type);
    return true;
}

int IndividualParameter::compareWith(Individual* const& theirs) const
{
    return theirs == mIndividual ? kEqual : kNotEqual;
}

kelString IndividualParameter::getTypeName() const
{
    return kTypeName;
}

void IndividualParameter::resetToDefault()
{
    Individual* none = mDefault;
    setValue(&none, kTypeName);
}

void IndividualParameter::pushToLinkedValues()
{
    updateLinkedValues(&mIndividual);
}

void IndividualParameter::died(Individual* dead)
{
    if (mIndividual != dead)
        return;
    // Linked parameters watch the same individual and let go themselves.
    Individual* none = nullptr;
    setValue(&none, kNativeNoLinkType);
}

} // namespace Vantor
