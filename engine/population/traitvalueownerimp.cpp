#include "engine/population/traitvalueownerimp.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

TraitValueOwnerImp::TraitValueOwnerImp(TraitOwner* traitOwner) : mTraitOwner(traitOwner) {}

TraitValueOwnerImp::~TraitValueOwnerImp() = default;

TraitOwner* TraitValueOwnerImp::getTraitOwner()
{
    return mTraitOwner;
}

bool TraitValueOwnerImp::setQuantTraitValue(kelString, float)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitValueOwnerImp::setQuantTraitValue(Trait*, float)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitValueOwnerImp::setDiscreteTraitValue(kelString, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitValueOwnerImp::setDiscreteTraitValue(Trait*, kelString)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitValueOwnerImp::initializeTraitValues(IndividualImp*, SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitValueOwnerImp::initializeTraitValue(Trait*, IndividualImp*, SimulationSite*)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitValueOwnerImp::resolveIndividualTraitValues(SimulationSiteImp*)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitValueOwnerImp::storeTraitValues(kelStreamable*)
{
    VantorException::throwIllegalInterfaceCall();
}

bool TraitValueOwnerImp::loadTraitValues(kelStreamable*)
{
    VantorException::throwIllegalInterfaceCall();
}

void TraitValueOwnerImp::individualDied(Individual*)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
