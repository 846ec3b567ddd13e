// ModelFunction: the face of the engine's model functions (functions whose
// inputs are bound by role to values of the model) as the engine core uses
// them: role lookup, evaluation, reading the function's element and the
// binding to the model once the model file has been read.
//
// Every model function enters itself in Model::sLoadingModelFunctions when
// it is made and leaves it when it is deleted, so the model's binding pass
// after a load never meets a deleted function. The list is process-wide and
// unguarded: models are loaded one at a time on one thread.
//
// The function networks themselves come with the model-function rule
// system; until then no function type is known and makeModelFunction
// answers null. Typed values come from the parameter layer's factory.
#pragma once

#include "toolkit/text/kelstring.h"

class kelValue;
class kelValueManager;
class kelXMLElement;

namespace Vantor {

class VisibleModel;

class ModelFunction
{
public:
    ModelFunction();
    ModelFunction(const ModelFunction&) = delete;
    ModelFunction& operator=(const ModelFunction&) = delete;
    virtual ~ModelFunction();

    // The value bound to the role (lower-cased role name), or null.
    virtual kelValue* getValueForRole(const kelString& role);
    // Runs the function on the values bound to its roles.
    virtual bool evaluate();
    // Reads the function's "ModelFunction" element.
    virtual void loadFunctionXML(kelXMLElement* element);
    // Called once after the whole model file is read; the function hands the
    // manager on to the values of its roles.
    virtual void bindToModel(kelValueManager* manager);
    // The function as a typed value (model functions are values), or null
    // for a function that cannot be read as one.
    virtual kelValue* asValue();
    // The function's own element (owned by the caller), or null.
    virtual kelXMLElement* makeXMLRepresentation();

    // A new function of the type, or null for an unknown name.
    static ModelFunction* makeModelFunction(const kelString& typeName, VisibleModel* model);
    // A new typed value of the model's value factory, or null.
    static kelValue* makeValueOfType(const kelString& typeName, VisibleModel* model);
};

} // namespace Vantor
