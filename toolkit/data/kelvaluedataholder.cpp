/*
 * Reads and writes a typed value through its "string" link type, after asking whether the value
 * accepts that type.
 */
#include "toolkit/data/kelvaluedataholder.h"

#include "toolkit/values/kelvalue.h"

namespace {
const char* const kTextType = "string";
}

kelValueDataHolder::kelValueDataHolder(kelValue* value, const kelString& name, const kelString& group,
                                       bool ownedByRegistry)
    : kelDataHolder(name, group, ownedByRegistry), mValue(value)
{
}

kelString kelValueDataHolder::getData()
{
    kelString text;
    if (mValue && mValue->acceptsLinkType(kTextType))
        mValue->getValue(&text, kTextType, kTextFigures);
    return text;
}

void kelValueDataHolder::setData(const kelString& text)
{
    // setValue is given a pointer to non-const text, so the caller's const text is copied first.
    kelString copy = text;
    if (mValue && mValue->acceptsLinkType(kTextType))
        mValue->setValue(&copy, kTextType);
}
