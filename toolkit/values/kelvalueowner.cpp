/*
 * Holds values in the order added, with a flag for each that decides whether the destructor
 * deletes it.
 */
#include "toolkit/values/kelvalueowner.h"

#include "toolkit/values/kelvalue.h"

#include <algorithm>

kelValueOwner::~kelValueOwner()
{
    for (kelValue* value : values_)
        if (owned_[value])
            delete value;
}

bool kelValueOwner::addOwnedValue(kelValue* value, bool owned)
{
    // A second add does not change the first flag.
    if (owned_.count(value))
        return false;
    values_.push_back(value);
    owned_[value] = owned;
    return true;
}

bool kelValueOwner::removeOwnedValue(kelValue* value, bool deleteIt)
{
    const auto flag = owned_.find(value);
    if (flag == owned_.end())
        return false;
    // Both entries go before the delete. deleteIt alone decides, whatever the owned flag says;
    // without it an owned value passes to the caller.
    owned_.erase(flag);
    values_.erase(std::find(values_.begin(), values_.end(), value));
    if (deleteIt)
        delete value;
    return true;
}

bool kelValueOwner::ownsValue(const kelValue* value) const
{
    const auto flag = owned_.find(const_cast<kelValue*>(value));
    return flag != owned_.end() && flag->second;
}

const std::vector<kelValue*>* kelValueOwner::findValueOwner(const kelString&)
{
    return nullptr;
}
