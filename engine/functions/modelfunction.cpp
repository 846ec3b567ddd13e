#include "engine/functions/modelfunction.h"

#include "engine/core/model.h"
#include "engine/parameters/parameterfactory.h"

#include <algorithm>

namespace Vantor {

ModelFunction::ModelFunction()
{
    Model::sLoadingModelFunctions.push_back(this);
}

ModelFunction::~ModelFunction()
{
    auto& loading = Model::sLoadingModelFunctions;
    loading.erase(std::remove(loading.begin(), loading.end(), this), loading.end());
}

kelValue* ModelFunction::getValueForRole(const kelString&)
{
    return nullptr;
}

bool ModelFunction::evaluate()
{
    return true;
}

void ModelFunction::loadFunctionXML(kelXMLElement*) {}

void ModelFunction::bindToModel(kelValueManager*) {}

kelValue* ModelFunction::asValue()
{
    return nullptr;
}

kelXMLElement* ModelFunction::makeXMLRepresentation()
{
    return nullptr;
}

ModelFunction* ModelFunction::makeModelFunction(const kelString&, VisibleModel*)
{
    return nullptr;
}

kelValue* ModelFunction::makeValueOfType(const kelString& typeName, VisibleModel* model)
{
    // The parameter layer makes the typed values of model functions.
    return ParameterFactory::makeValueOfType(typeName, kelString(), kelString(), model);
}

} // namespace Vantor
