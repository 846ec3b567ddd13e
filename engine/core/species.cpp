#include "engine/core/species.h"

#include "engine/core/vantorexception.h"

namespace Vantor {

Species::~Species() = default;

kelXMLElement* Species::makeXMLRepresentation()
{
    VantorException::throwIllegalInterfaceCall();
}

kelString Species::getName()
{
    VantorException::throwIllegalInterfaceCall();
}

std::vector<Individual*> Species::makeGametes(Individual*, int)
{
    VantorException::throwIllegalInterfaceCall();
}

} // namespace Vantor
