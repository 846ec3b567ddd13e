/*
 * Gives a holder of trait values its fallback answers. The getters raise until a class overrides
 * them, while the state index is worked out from the holder's own discrete text, so a class that
 * overrides the text getter by trait gets the index with it.
 */
#include "engine/core/traitvalueowner.h"

#include "engine/core/vantorexception.h"
#include "engine/population/traitkinds.h"

namespace Vantor {

TraitOwner* TraitValueOwner::getTraitOwner()
{
    VantorException::throwIllegalInterfaceCall();
}

kelString TraitValueOwner::getTraitValueAsString(kelString, int)
{
    VantorException::throwIllegalInterfaceCall();
}

float TraitValueOwner::getQuantTraitValue(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

float TraitValueOwner::getQuantTraitValue(Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString TraitValueOwner::getDiscreteTraitValue(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

kelString TraitValueOwner::getDiscreteTraitValue(Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

int TraitValueOwner::getDiscreteStateIndex(Trait* trait)
{
    // Null both for a null trait and for a trait of another kind; the two are treated alike below.
    DiscreteTrait* discrete = trait ? trait->asDiscreteTrait() : nullptr;
    // Asked in either case, so an override has to cope with a null trait, and without an override
    // the exception leaves from here.
    const kelString text = getDiscreteTraitValue(trait);
    if (discrete)
        return discrete->heldIndexOf(text);
    // With no definition there are no states to search, so the unset text is told apart and any
    // other text counts as no value.
    return text == kelString(DiscreteTrait::kUnsetStateText) ? DiscreteTrait::kUnsetState
                                                             : DiscreteTrait::kNoValue;
}

std::vector<Individual*> TraitValueOwner::getIndividualTraitValue(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> TraitValueOwner::getIndividualTraitValue(Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

kelPosition TraitValueOwner::getPositionTraitValue(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

kelPosition TraitValueOwner::getPositionTraitValue(Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<float> TraitValueOwner::getQuantListTraitValue(kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<float> TraitValueOwner::getQuantListTraitValue(Trait*)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
