#include "engine/parameters/parametervaluestat.h"

#include "engine/parameters/stringparameter.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

ParameterValueStat::ParameterValueStat(VisibleModel* model)
    : ModelValueStat("PARAMETER_VALUE", model, kelString())
{
    mParameterId = addStringParameter(kParameterId, false, nullptr, kelString());
}

void ParameterValueStat::loadLegacyParameters(kelXMLElement* element, kelStringVector&)
{
    // Ids are texts wherever they are given ("ParameterID" of a parameter
    // names it by its text), so the id is taken as written; a number reads
    // the same either way. Without the child the id stays as it was.
    kelXMLElement* child = element ? element->getChild("ParameterID") : nullptr;
    if (!child)
        return;
    const kelString id = child->getText(false).trimmed();
    mParameterId->setTypedValue(id);
}

void ParameterValueStat::calculateValues(kelDataPacket& packet)
{
    kelValue* value = modelValue(mParameterId->getString());
    if (!value)
        return;
    if (value->acceptsLinkType("float")) {
        float number = 0.0f;
        if (value->getValue(&number, "float", 4))
            packet.addFloat(number, kelDataPacket::kDefaultKey);
    } else if (value->acceptsLinkType("int")) {
        int32_t number = 0;
        if (value->getValue(&number, "int", 4))
            packet.addInt(number, kelDataPacket::kDefaultKey);
    } else {
        kelString text;
        if (value->getValue(&text, "string", 4))
            packet.addString(text, kelDataPacket::kDefaultKey);
    }
}

} // namespace Vantor
