// ModelFunction: one node of a network of functions that a model file wires
// together ("add", "find closest individuals", "compare floats", ...). Each
// node computes one typed result from named, typed roles; a role is bound to
// a constant, to a value shared under an id, to another function or to one
// of the focal values (individual, site, species, environment) that the
// owner of the network sets before it asks for a result.
//
// On top of kelFunction a model function adds: roles with a default of an
// engine type (made by makeValueOfType), roles marked focal (they take the
// root rule's focal value of the same name unless the file binds them), the
// reading of "OwnedValue" and "Parameter" elements, and the model as value
// manager that resolves names of species, sites, traits and environments.
//
// Every model function enters itself in Model::sLoadingModelFunctions when
// it is made and leaves it when it is deleted, so the model's binding pass
// after a load never meets a deleted function. The list is process-wide and
// unguarded: models are loaded one at a time on one thread. A network is not
// re-entrant: focal values, dirty flags and results are shared by every
// evaluation.
//
// The element a function was read from is kept and written back as it was
// read, so a saved model keeps its function networks.
#pragma once

#include "engine/functions/functioninputs.h"
#include "toolkit/maths/functions/kelfunction.h"

#include <map>
#include <memory>
#include <vector>

class kelValueManager;
class kelXMLElement;

namespace Vantor {

class VisibleModel;

class ModelFunction : public kelFunction
{
public:
    ModelFunction(const kelString& name, VisibleModel* model);
    ~ModelFunction() override;

    // Binds value to every still-focal role of that name whose type it
    // accepts (when this function accepts linkType), then hands the call on
    // to every value bound to a role.
    void connectValues(const kelString& linkType, const kelString& role, kelValue* value) override;
    // With the function's own model: every owned value looks up the objects
    // it names.
    virtual void setPtrValue(kelValueManager* manager);
    void setData(const kelString&) override {}
    void loadFunctionXML(kelXMLElement* element) override;
    // Loads each "Parameter" element into the value bound to its role; true
    // when every element named a role.
    bool loadParameters(const std::vector<kelXMLElement*>& elements, kelStringVector& errors);
    virtual void connectFocalValues() {}
    virtual void resetFunction() {}

    // The element the function was read from (owned by the caller), or null
    // for a function that was not read from a file.
    virtual kelXMLElement* makeXMLRepresentation();
    // Keeps a copy of the element to write back.
    void keepSourceElement(kelXMLElement* element);

    VisibleModel* getModel() const { return mModel; }
    // True while the role still takes the focal value of its name.
    bool isFocalRole(const kelString& role) const;

    // The function for a factory name (any letter case), or null after the
    // alert "Model function name ... not recognized.".
    static ModelFunction* makeModelFunction(const kelString& name, VisibleModel* model);
    // A value of one of the role types (exact type name), or null.
    static kelValue* makeValueOfType(const kelString& type, const kelString& name,
                                     const kelString& id, VisibleModel* model);

protected:
    // Declares the role with a default made by makeValueOfType, owned and
    // mirrored into slot; a focal role enters the focal table. The default.
    kelValue* addInput(const kelString& role, const kelString& type, kelValue** slot, bool focal);
    void addBoolInput(const kelString& role, kelValue** slot, bool defaultValue);
    void addIntInput(const kelString& role, kelValue** slot, bool hasRange, int minimum,
                     int maximum, int defaultValue);
    void addFloatInput(const kelString& role, kelValue** slot, bool hasRange, float minimum,
                       float maximum, float defaultValue);
    void addStringInput(const kelString& role, kelValue** slot, const kelString& defaultValue);
    void addCompareTypeInput(const kelString& role, kelValue** slot, int defaultValue);
    // Each of these sets the role's default as its reset value too, and the
    // number kinds a range when one is given (max not below min).

    // The result value, owned; the function also accepts each link type.
    void setResult(kelValue* result, std::initializer_list<const char*> linkTypes);

private:
    // The input of the parameter kind whose value is a T, set to
    // defaultValue; null when no such kind is made.
    template <typename Kind, typename T>
    Kind* addTypedInput(const kelString& role, kelValue** slot, const T& defaultValue);

    VisibleModel* mModel;
    // Role name (lower case) -> still takes the focal value.
    std::map<kelString, bool> mFocalRoles;
    std::unique_ptr<kelXMLElement> mSource;
};

// The maker behind a factory row: the kind, named by the row's name.
template <typename Base, typename Kind>
Base* makeNamed(const kelString& name, VisibleModel* model)
{
    return new Kind(name, model);
}

} // namespace Vantor
