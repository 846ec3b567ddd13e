// TempLinkedParamValue: one link group of a model file while it is read: its
// "LinkName", the parameters that joined it (in joining order) and the
// element that holds the group's value.
//
// Members share one type name; once the model links them, setting any member
// sets them all. The group owns nothing: the members belong to their owners,
// the element to the model file's document, and both outlive the group, which
// the model discards after linking.
#pragma once

#include "toolkit/text/kelstring.h"

#include <vector>

class kelValue;
class kelValueManager;
class kelXMLElement;

namespace Vantor {

class TempLinkedParamValue
{
public:
    TempLinkedParamValue(const kelString& name, kelXMLElement* valueElement);

    // Appends the parameter when the group is empty or its first member has
    // the same type name; otherwise appends "Model load error: Link parameter
    // type mismatch" to errors and returns false.
    bool addParameter(kelValue* parameter, kelStringVector& errors);

    // Links the first member with every other one in both directions; when
    // both links hold, hands the first member's value on. Then the first
    // member reads the group's value element (with manager, the model).
    void linkMembers(kelValueManager* manager, kelStringVector& errors);

    // Links the two values in both directions (and every earlier partner of
    // each); when both links hold, first hands its value on.
    static bool linkBothWays(kelValue* first, kelValue* other, kelStringVector& errors);

    const kelString& getName() const { return mName; }
    kelXMLElement* getValueElement() const { return mValueElement; }
    const std::vector<kelValue*>& getParameters() const { return mParameters; }

private:
    kelString mName;
    kelXMLElement* mValueElement;
    std::vector<kelValue*> mParameters;
};

} // namespace Vantor
