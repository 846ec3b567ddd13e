/*
 * Supplies the fallback answers of a trait definition: an operation that a class leaves alone ends
 * in an exception, so a value-returning body here needs no return statement after the throwing
 * call.
 */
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

GenderType Trait::getGenderExpression()
{
    VantorException::throwIllegalInterfaceCall();
}

bool Trait::getCopyParentValue()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Locus*> Trait::getLoci()
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
