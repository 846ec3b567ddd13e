#include "engine/parameters/individualparameter.h"

namespace Vantor {

namespace {
const char* const kTypeName = "individual";
}

IndividualParameter::IndividualParameter(const kelString& name)
    : kelValue(name), mWatch([this](Individual* dead) { died(dead); })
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

int IndividualParameter::compareTo(kelValue* other)
{
    Individual* theirs = nullptr;
    if (!other || !other->getValue(&theirs, kTypeName, 4))
        return kNotComparable;
    return theirs == mIndividual ? kEqual : 8;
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
