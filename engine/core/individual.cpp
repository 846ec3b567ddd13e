#include "engine/core/individual.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

Individual::~Individual() = default;

kelPosition Individual::getPosition()
{
    VantorException::throwIllegalInterfaceCall();
}

Species* Individual::getSpecies()
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::isAlive()
{
    VantorException::throwIllegalInterfaceCall();
}

GenderType Individual::getGender()
{
    VantorException::throwIllegalInterfaceCall();
}

bool Individual::isGamete()
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
