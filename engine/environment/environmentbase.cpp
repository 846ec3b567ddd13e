#include "engine/environment/environmentbase.h"

#include "toolkit/text/numberformat.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

EnvironmentBase::EnvironmentBase(kelString name, EnvironmentLayerType layerType, float cellSize)
    : mName(std::move(name)), mLayerType(layerType), mCellSize(cellSize)
{
}

bool EnvironmentBase::setName(kelString name)
{
    if (name.isEmpty())
        return false;
    mName = std::move(name);
    return true;
}

bool EnvironmentBase::loadFromXML(kelXMLElement*, VisibleModel*,
                                  std::vector<TempLinkedParamValue>&, kelStringVector*)
{
    return true;
}

kelXMLElement* EnvironmentBase::makeSettingsElement()
{
    auto* element = new kelXMLElement("Environment");
    element->addChild(new kelXMLElement("EnvironmentName", mName));
    element->addChild(new kelXMLElement(
        "VariableType", getEnvVariableType() == VARIABLE_DISCRETE ? "discrete" : "quantitative"));
    element->addChild(new kelXMLElement("LayerType", mLayerType == LAYER_GRID ? "grid" : "object"));
    element->addChild(new kelXMLElement("CellSize", kelTools::formatShortest(mCellSize)));
    return element;
}

} // namespace Vantor
