/*
 * Gathers values that share one type name and ties them in a star around the first member. The
 * links come first and the element is read last, so one read can reach the whole group.
 */
#include "engine/parameters/templinkedparamvalue.h"

#include "toolkit/values/kelvalue.h"

namespace Vantor {

TempLinkedParamValue::TempLinkedParamValue(const kelString& name, kelXMLElement* valueElement)
    : mName(name), mValueElement(valueElement)
{
}

bool TempLinkedParamValue::addParameter(kelValue* parameter, kelStringVector& errors)
{
    if (!mParameters.empty() && mParameters.front()->getTypeName() != parameter->getTypeName()) {
        errors.emplace_back("Model load error: Link parameter type mismatch");
        return false;
    }
    mParameters.push_back(parameter);
    return true;
}

bool TempLinkedParamValue::linkBothWays(kelValue* first, kelValue* other, kelStringVector& errors)
{
    // Both calls run before either result is tested, so a failed forward link doesn't keep the
    // backward one from being tried, and each can add to errors.
    const bool forward = first->linkValue(other, errors, true);
    const bool backward = other->linkValue(first, errors, true);
    if (forward && backward)
        first->pushToLinkedValues();
    return forward && backward;
}

void TempLinkedParamValue::linkMembers(kelValueManager* manager, kelStringVector& errors)
{
    if (mParameters.empty())
        return;
    kelValue* first = mParameters.front();
    for (size_t i = 1; i < mParameters.size(); ++i)
        linkBothWays(first, mParameters[i], errors);
    // This read happens even when some link failed.
    first->setValueFromXMLText(mValueElement, manager);
}

} // namespace Vantor
