#include "engine/population/traitkinds.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

kelStringVector DiscreteTrait::getStates()
{
    VantorException::throwIllegalInterfaceCall();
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
