// kelValueManager: finds values by id and builds values from their XML
// descriptions while a model file is read (the engine's model is one).
//
// The manager does not own the values registered with it; values built by
// createValueFromXML belong to the caller.
#pragma once

#include "toolkit/text/kelstring.h"

#include <cstdint>

class kelValue;
class kelXMLElement;

class kelValueManager
{
public:
    kelValueManager();
    virtual ~kelValueManager() = default;

    // Changes whenever an id comes to lead to another value or to none, and
    // differs between any two managers, so that a caller keeping a value
    // found by id (a rule that writes it for every individual) knows when to
    // look again.
    uint64_t getIdsStamp() const { return idsStamp_; }

    // The value registered under id, or null.
    virtual kelValue* getValueForId(const kelString& id) = 0;
    virtual bool addValueForId(const kelString& id, kelValue* value) = 0;
    // A new value from an element holding a "Function" child (a function) or
    // a "kelValue" child with a "Type" child (configured from that child and
    // registered with this manager under its "Id"); otherwise null.
    virtual kelValue* createValueFromXML(kelXMLElement* element);

protected:
    // For a manager whose ids changed what they lead to.
    void idsChanged();

private:
    uint64_t idsStamp_;
};
