// kelValueOwner: keeps an ordered set of values and deletes those it owns.
//
// A value can be held without being owned (a function's role bound to a
// model parameter); only values added as owned are deleted with the owner.
#pragma once

#include "toolkit/text/kelstring.h"

#include <map>
#include <vector>

class kelValue;

class kelValueOwner
{
public:
    kelValueOwner() = default;
    virtual ~kelValueOwner();
    kelValueOwner(const kelValueOwner&) = delete;
    kelValueOwner& operator=(const kelValueOwner&) = delete;

    // False when value is already held.
    bool addOwnedValue(kelValue* value, bool owned);
    // False when value is not held; deletes it when deleteIt is set.
    bool removeOwnedValue(kelValue* value, bool deleteIt);
    const std::vector<kelValue*>& getValues() const { return values_; }
    // True when value is held and owned.
    bool ownsValue(const kelValue* value) const;

    // The value list registered under name, or null. No part of the system
    // registers value lists, so the answer is null.
    static const std::vector<kelValue*>* findValueOwner(const kelString& name);

private:
    std::vector<kelValue*> values_;
    std::map<kelValue*, bool> owned_;
};
