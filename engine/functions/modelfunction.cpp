/*
 * Makes model functions from the names used in model files and prepares their roles.
 * makeModelFunction finds the row for a name and calls its maker; a constructor then declares its
 * roles through the add...Input helpers, which all end in addInput. Loading adds owned values
 * first, then bindings, then parameters, and notes which focal roles the file has bound.
 * connectValues later fills the focal roles that are left, and setPtrValue lets owned values look
 * up what they name. The table mFocalRoles, keyed by lower-case role name, is the state that
 * construction, loading and binding share, so every lookup in it lowers the name first.
 */
#include "engine/functions/modelfunction.h"

#include "engine/core/model.h"
#include "engine/functions/comparefunctions.h"
#include "engine/functions/individualfunctions.h"
#include "engine/functions/valuefunctions.h"
#include "engine/parameters/boolparameter.h"
#include "engine/parameters/comparetypeparameter.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/intparameter.h"
#include "engine/parameters/parameterfactory.h"
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/stringparameter.h"
#include "toolkit/base/alert.h"
#include "toolkit/base/kelkindtable.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace Vantor {

namespace {

const char* const kModelError = "MODEL ERROR";
const char* const kModelFunctionLink = "model function";

using MakerModelfunction = ModelFunction* (*)(const kelString& name, VisibleModel* model);

// Built on the first call and kept until the program ends. A new kind needs one row here and a
// constructor taking a name and a model, because makeNamed gives every class the one signature the
// table stores. Letter case is ignored, so "ADD" finds the row "add".
const kelKindTable<MakerModelfunction>& functionTable()
{
    static const kelKindTable<MakerModelfunction> table(
        {
            {"indiv quant trait value", &makeNamed<ModelFunction, IndivQuantTrait>},
            {"site quant trait value", &makeNamed<ModelFunction, SiteQuantTrait>},
            {"site timestep", &makeNamed<ModelFunction, SiteTimestep>},
            {"distance between individuals", &makeNamed<ModelFunction, DistanceBetweenIndividuals>},
            {"add", &makeNamed<ModelFunction, AddMF>},
            {"subtract", &makeNamed<ModelFunction, SubtractMF>},
            {"multiply", &makeNamed<ModelFunction, MultiplyMF>},
            {"pop size in site", &makeNamed<ModelFunction, PopInSiteMF>},
            {"number of individuals", &makeNamed<ModelFunction, NumIndivsMF>},
            {"indiv discrete trait value", &makeNamed<ModelFunction, IndivDiscreteTrait>},
            {"site discrete trait value", &makeNamed<ModelFunction, SiteDiscreteTrait>},
            {"discrete environment at individual's location", &makeNamed<ModelFunction, DiscreteEnvAtIndivLocation>},
            {"individual's species", &makeNamed<ModelFunction, IndivSpecies>},
            {"find all individuals", &makeNamed<ModelFunction, FindAllIndividualsMF>},
            {"find closest individuals", &makeNamed<ModelFunction, FindClosestIndividualsMF>},
            {"find individuals in object", &makeNamed<ModelFunction, FindIndividualsInOjbectMF>},
            {"filter individuals by discrete trait", &makeNamed<ModelFunction, DiscreteTraitFilterIndividualsMF>},
            {"filter individuals by quantitative trait", &makeNamed<ModelFunction, QuantTraitFilterIndividualsMF>},
            {"union", &makeNamed<ModelFunction, Union>},
            {"intersection", &makeNamed<ModelFunction, Intersection>},
            {"compare floats", &makeNamed<ModelFunction, CompareFloats>},
            {"compare strings", &makeNamed<ModelFunction, CompareStrings>},
            {"string in vector", &makeNamed<ModelFunction, StringInVector>},
            {"individual inside object", &makeNamed<ModelFunction, IndivInsideObject>},
            {"individual near position", &makeNamed<ModelFunction, IndivNearPosition>},
        },
        "Model function name %1 not recognized.", kelKindMatch::IgnoreCase);
    return table;
}

} // namespace

ModelFunction::ModelFunction(const kelString& name, VisibleModel* model)
    : kelFunction(name, model), mModel(model)
{
    // Runs before the constructor of the derived class, so until construction ends the list holds
    // an object whose roles are not yet declared.
    Model::sLoadingModelFunctions.push_back(this);
    addLinkType(kModelFunctionLink);
}

ModelFunction::~ModelFunction()
{
    mFocalRoles.clear();
    auto& loading = Model::sLoadingModelFunctions;
    // Removes every entry equal to this object and does nothing when there is none, so deletion
    // also works after the list has been emptied.
    loading.erase(std::remove(loading.begin(), loading.end(), this), loading.end());
}

ModelFunction* ModelFunction::makeModelFunction(const kelString& name, VisibleModel* model)
{
    const auto* entry = functionTable().find(name);
    if (!entry || !entry->make) {
        kelTools::alert(kModelError, functionTable().refusal(name));
        return nullptr;
    }
    // Passes the name as the table spells it, not as the caller did: a function asked for as
    // "Union" is still named "union".
    return entry->make(entry->name, model);
}

kelValue* ModelFunction::makeValueOfType(const kelString& type, const kelString& name,
                                         const kelString& id, VisibleModel* model)
{
    return ParameterFactory::makeValueOfType(type, name, id, model);
}

// The default value is named after its role and has an empty id. With an unknown type the method
// returns before addRole, so the role is not declared at all and callers must be ready for null.
kelValue* ModelFunction::addInput(const kelString& role, const kelString& type, kelValue** slot,
                                  bool focal)
{
    kelValue* value = makeValueOfType(type, role, kelString(), mModel);
    if (!value)
        return nullptr;
    addRole(role, type, value, slot, true);
    // Only focal roles get an entry. The flag starts as true and turns false when a file binds the
    // role; a role without an entry counts as not focal.
    if (focal)
        mFocalRoles[role.toLower()] = true;
    return value;
}

// T chooses the type name and Kind is the class expected back, so the two must match: the value
// made for T's name has to be a Kind. If it is not, the cast gives null and the default is not
// set, although addInput has already declared the role.
template <typename Kind, typename T>
Kind* ModelFunction::addTypedInput(const kelString& role, kelValue** slot, const T& defaultValue)
{
    static const kelString type(ParameterValueName<T>::name);
    auto* value = dynamic_cast<Kind*>(addInput(role, type, slot, false));
    if (value)
        value->setTypedValue(defaultValue);
    return value;
}

void ModelFunction::addBoolInput(const kelString& role, kelValue** slot, bool defaultValue)
{
    if (auto* value = addTypedInput<BoolParameter>(role, slot, defaultValue))
        value->setDefault(defaultValue);
}

void ModelFunction::addIntInput(const kelString& role, kelValue** slot, bool hasRange, int minimum,
                                int maximum, int defaultValue)
{
    auto* value = addTypedInput<IntParameter>(role, slot, int32_t(defaultValue));
    if (!value)
        return;
    value->setDefault(defaultValue);
    // Limits in the wrong order, such as 5 to 2, are ignored and leave the role without a range;
    // equal limits are accepted.
    if (hasRange && maximum >= minimum)
        value->setRange(minimum, maximum);
}

void ModelFunction::addFloatInput(const kelString& role, kelValue** slot, bool hasRange,
                                  float minimum, float maximum, float defaultValue)
{
    auto* value = addTypedInput<FloatParameter>(role, slot, defaultValue);
    if (!value)
        return;
    value->setDefault(defaultValue);
    // A role without limits must pass hasRange as false. The pair 0 and 0 alone would meet maximum
    // >= minimum and become a real range holding just 0.
    if (hasRange && maximum >= minimum)
        value->setRange(minimum, maximum);
}

void ModelFunction::addStringInput(const kelString& role, kelValue** slot,
                                   const kelString& defaultValue)
{
    if (auto* value = addTypedInput<StringParameter>(role, slot, defaultValue))
        value->setDefaultValue(defaultValue);
}

void ModelFunction::addCompareTypeInput(const kelString& role, kelValue** slot, int defaultValue)
{
    if (auto* value = addTypedInput<CompareTypeParameter>(role, slot, CompareType(defaultValue)))
        value->setDefault(defaultValue);
}

void ModelFunction::setResult(kelValue* result, std::initializer_list<const char*> linkTypes)
{
    setOutput(result);
    for (const char* type : linkTypes)
        addLinkType(type);
}

// Gives false both for a role that was never focal and for a focal role that the file has bound.
bool ModelFunction::isFocalRole(const kelString& role) const
{
    const auto found = mFocalRoles.find(role.toLower());
    return found != mFocalRoles.end() && found->second;
}

void ModelFunction::connectValues(const kelString& linkType, const kelString& role, kelValue* value)
{
    if (value && acceptsLinkType(linkType)) {
        const kelString lower = role.toLower();
        const auto found = mFocalRoles.find(lower);
        // The flag stays true after binding, so a later call with another individual or site
        // replaces this value. The type test keeps a value of the wrong type out of a role that
        // happens to share its name.
        if (found != mFocalRoles.end() && found->second && value->acceptsLinkType(getRoleType(lower)))
            setValueForRole(lower, value, false);
    }
    // Runs whether or not a role was bound above, because functions further down the network may
    // need the value even when this one does not take it.
    kelFunction::connectValues(linkType, role, value);
}

void ModelFunction::setPtrValue(kelValueManager* manager)
{
    // The model is converted to its manager base first, so that both pointers have the same type
    // and the comparison is one of object identity. Calls for other managers are ignored.
    if (!manager || manager != static_cast<kelValueManager*>(mModel))
        return;
    // Attaching the model lets species, site, trait and environment values
    // look up the objects they name.
    for (kelValue* value : std::vector<kelValue*>(getValues())) {
        // Values bound here but owned elsewhere are left alone. The loop walks a copy of the list,
        // so attachContext may change the original without upsetting it.
        if (ownsValue(value))
            value->attachContext(manager);
    }
}

// The order matters: owned values have to exist before the base class reads the roles that may
// refer to them, and parameters come last because they go into whatever value is bound to a role
// by then.
void ModelFunction::loadFunctionXML(kelXMLElement* element)
{
    if (!element)
        return;
    kelValueManager* manager = getValueManager();
    std::vector<kelXMLElement*> owned;
    element->getChildren(owned, {kelString("OwnedValue")}, false, false);
    for (kelXMLElement* ownedElement : owned) {
        kelValue* value = manager ? manager->createValueFromXML(ownedElement) : nullptr;
        if (!value) {
            kelTools::alert(kModelError, "Cannot construct owned value for model function " + getName());
            continue;
        }
        // A value without an id is still added and owned; the alert below reports it but does not
        // undo this.
        addOwnedValue(value, true);
        if (value->getID().isEmpty())
            kelTools::alert(kModelError, "No Id for owned value in model function " + getName());
    }

    std::vector<kelXMLElement*> roles;
    element->getChildren(roles, {kelString("Role")}, false, false);
    for (kelXMLElement* roleElement : roles) {
        kelXMLElement* name = roleElement->getChild("RoleName");
        if (!name)
            continue;
        // Clearing the flag keeps connectValues from overwriting the file's binding with a focal
        // value later. Roles that are not in the table are not added to it.
        const auto found = mFocalRoles.find(name->getText(false).toLower());
        if (found != mFocalRoles.end())
            found->second = false;
    }

    kelFunction::loadFunctionXML(element);

    std::vector<kelXMLElement*> parameters;
    element->getChildren(parameters, {kelString("Parameter")}, false, false);
    kelStringVector errors;
    loadParameters(parameters, errors);
}

// One bad element does not stop the rest: with three elements of which the second names no role,
// the first and third are still loaded and the result is false. An element without a value adds an
// error text but leaves the result true.
bool ModelFunction::loadParameters(const std::vector<kelXMLElement*>& elements,
                                   kelStringVector& errors)
{
    bool result = true;
    for (kelXMLElement* element : elements) {
        const kelString name = element->getChildText("ParameterName");
        kelValue* value = getValueForRole(name);
        if (!value) {
            errors.push_back("Parameter name not recognized: " + name);
            result = false;
            continue;
        }
        if (kelXMLElement* id = element->getChild("ParameterID"))
            value->initId(id->getText(false));
        if (!element->getChild(ParameterXML::kValue) && !element->getChild(ParameterXML::kSpeciesTraitValue) &&
            !element->getChild(ParameterXML::kSiteTraitValue))
            errors.push_back("No value found for parameter '" + value->getName() + "'");
        value->setValueFromXMLText(element, getValueManager());
        value->readRangeFromXML(element);
    }
    return result;
}

void ModelFunction::keepSourceElement(kelXMLElement* element)
{
    // The copy is independent of the caller's element, which may be deleted afterwards. Passing
    // null drops a copy kept earlier.
    mSource.reset(element ? element->clone() : nullptr);
}

kelXMLElement* ModelFunction::makeXMLRepresentation()
{
    // Each call hands out a new clone, so the caller can change or delete it while the kept
    // element stays as it was read.
    return mSource ? mSource->clone() : nullptr;
}

} // namespace Vantor
