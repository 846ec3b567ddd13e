#include "engine/core/trait.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

Trait::~Trait() = default;

kelString Trait::getName()
{
    VantorException::throwIllegalInterfaceCall();
}

VariableType Trait::getTraitType()
{
    VantorException::throwIllegalInterfaceCall();
}

TraitInitType Trait::getInitType()
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
