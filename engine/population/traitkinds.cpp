/*
 * Supplies the fallback answers of the trait faces. Operations that need a definition's own data
 * throw, while the conversions between state texts and indices are all derived from getStates. A
 * discrete trait that overrides getStates alone therefore gets working conversions, at the cost of
 * a list of states per call.
 */
#include "engine/population/traitkinds.h"

#include "engine/core/vantorexception.h"

#include <algorithm>

namespace Vantor {

kelStringVector DiscreteTrait::getStates()
{
    VantorException::throwIllegalInterfaceCall();
}

int indexOfState(const kelStringVector& states, const kelString& state)
{
    const auto found = std::find(states.begin(), states.end(), state);
    return found == states.end() ? -1 : int(found - states.begin());
}

int DiscreteTrait::stateIndex(const kelString& state)
{
    return indexOfState(getStates(), state);
}

int DiscreteTrait::stateCount()
{
    return int(getStates().size());
}

kelString DiscreteTrait::stateText(int index)
{
    // One copy serves both the range test and the lookup. With two states, indices 0 and 1 give
    // their texts, and -1 or 2 gives the unset text.
    const kelStringVector states = getStates();
    return index >= 0 && size_t(index) < states.size() ? states[size_t(index)]
                                                        : kelString(kUnsetStateText);
}

int DiscreteTrait::unsetIndex()
{
    const int index = stateIndex(kelString(kUnsetStateText));
    return index >= 0 ? index : kUnsetState;
}

int DiscreteTrait::heldIndexOf(const kelString& text)
{
    // States are searched first, so a state itself called "MODEL ERROR" at place 1 gives 1.
    // Otherwise that text gives -1 and an unknown text -2.
    const int index = stateIndex(text);
    if (index >= 0)
        return index;
    return text == kelString(kUnsetStateText) ? kUnsetState : kNoValue;
}

bool QuantTrait::getBounded()
{
    VantorException::throwIllegalInterfaceCall();
}

float QuantTrait::getMinValue()
{
    VantorException::throwIllegalInterfaceCall();
}

float QuantTrait::getMaxValue()
{
    VantorException::throwIllegalInterfaceCall();
}

bool PositionTrait::getBounded()
{
    VantorException::throwIllegalInterfaceCall();
}

kelRect PositionTrait::getRange()
{
    VantorException::throwIllegalInterfaceCall();
}

kelString IndividualTrait::getDescription()
{
    VantorException::throwIllegalInterfaceCall();
}

int QuantListTrait::getListSize()
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
