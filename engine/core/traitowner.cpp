/*
 * Gives a container of trait definitions its fallback answers. Operations a class does not
 * override end in an exception, which is why the bodies with a return type return nothing. The
 * stamp does answer, because TraitByName asks for it before each lookup and has to work with an
 * owner that keeps none.
 */
#include "engine/core/traitowner.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

TraitOwner::~TraitOwner() = default;

uint64_t TraitOwner::getTraitsStamp()
{
    // TraitByName takes 0 as no stamp, so an override must not hand out 0 as a real one.
    return 0;
}

Trait* TraitOwner::getTrait(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Trait*> TraitOwner::getAllTraits()
{
    VantorException::throwIllegalInterfaceCall();
}

int TraitOwner::getNumberOfTraits()
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitOwner::isTraitEditable(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitOwner::changeTraitIndex(kelString, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitOwner::changeTraitIndex(int, int)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitOwner::changeTraitName(kelString, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitOwner::removeTrait(int)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitOwner::removeTrait(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitOwner::hasTrait(Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitOwner::addTraitXMLElements(kelXMLElement*)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
