#include "engine/parameters/parameterownerimp.h"

#include "engine/parameters/intparameter.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

ParameterOwnerImp::ParameterOwnerImp(kelString name, VisibleModel* model)
    : mName(std::move(name)), mModel(model)
{
}

ParameterOwnerImp::~ParameterOwnerImp() = default;

std::vector<ParameterOwnerImp*> ParameterOwnerImp::getChildOwners()
{
    return mChildOwners;
}

void ParameterOwnerImp::reset() {}

kelValue* ParameterOwnerImp::getParameter(kelString name)
{
    for (kelValue* parameter : mParameters) {
        if (parameter->getName().equals(name, false))
            return parameter;
    }
    for (ParameterOwnerImp* child : mChildOwners) {
        if (kelValue* found = child->getParameter(name))
            return found;
    }
    return nullptr;
}

IntParameter* ParameterOwnerImp::addIntParameter(kelString name, bool hasRange, int min, int max,
                                                 int defaultValue)
{
    if (getParameter(name))
        return nullptr;
    auto* parameter = new IntParameter(name, defaultValue);
    if (hasRange) {
        parameter->setRange(min, max);
        parameter->setValue(&defaultValue, "int");
    }
    mParameters.push_back(parameter);
    return parameter;
}

void ParameterOwnerImp::addParameterXMLElements(kelXMLElement* parent)
{
    for (kelValue* parameter : mParameters) {
        auto* element = new kelXMLElement("Parameter");
        element->addChild(new kelXMLElement("ParameterName", parameter->getName()));
        parameter->writeXMLChildren(element);
        if (!element->getChild("ParameterValue") &&
            !element->getChild("SpeciesTraitParameterValue") &&
            !element->getChild("SiteTraitParameterValue")) {
            delete element;
            continue;
        }
        if (!parameter->getID().isEmpty())
            element->addChild(new kelXMLElement("ParameterID", parameter->getID()));
        parent->addChild(element);
    }
}

} // namespace Vantor
