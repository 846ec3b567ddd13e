#include "engine/rules/salmon/salmonmetaparameter.h"

#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

SalmonMetaParameter::SalmonMetaParameter(kelString name, VisibleModel* model,
                                         const kelXMLElement* element, Species* species)
    : ParameterOwnerImp(std::move(name), model),
      mElement(element ? element->clone() : nullptr),
      mSpecies(species)
{
}

SalmonMetaParameter::~SalmonMetaParameter() = default;

kelXMLElement* SalmonMetaParameter::makeXMLRepresentation()
{
    return mElement ? mElement->clone() : new kelXMLElement("SalmonTraitParameters");
}

} // namespace Vantor
