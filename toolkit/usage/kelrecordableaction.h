// kelRecordableAction: what the usage-event recorder reads of an action.
//
// The action system's actions provide it; the recorder sits below the action
// system and knows actions only through this interface.
#pragma once

#include "toolkit/text/kelstring.h"

class kelRecordableAction
{
public:
    virtual ~kelRecordableAction() = default;

    // The action's parameter keys, in the order of its parameter map.
    virtual kelStringVector getParamKeys() const = 0;
    // The parameter's value ("" when absent); with evaluateDataHolders the
    // data-holder references in it are evaluated first.
    virtual kelString getParam(const kelString& key, bool evaluateDataHolders) const = 0;
};
