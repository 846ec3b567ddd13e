/*
 * Keeps each named role, its required type, its bound value and its mirror pointer in step, and
 * computes the result only when someone reads it. Kinds declare their roles first and load the
 * element afterwards, since every binding looks up the declared type. All bindings pass through
 * bindRole, which settles ownership, holder registration and the change stamp in one place. A read
 * goes from getValue to the kind's evaluate, which reads its roles and writes the output value,
 * and the output then answers the caller.
 */
#include "toolkit/maths/functions/kelfunction.h"

#include "toolkit/base/changestamp.h"
#include "toolkit/maths/functions/kelfunctionfactory.h"
#include "toolkit/maths/functions/kelfunctionresponder.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelfloatvectorvalue.h"
#include "toolkit/values/kelvaluemanager.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

// Holds plain pointers without owning them; loadFunctionXML adds an entry and the destructor takes
// it out again.
std::map<kelString, kelFunction*> kelFunction::sFunctionMap;

namespace {
// Significant figures the kinds use when they read a role.
constexpr int kRoleReadPrecision = 4;
} // namespace

kelFunction::kelFunction(const kelString& name, kelValueManager* manager)
    : kelValue(name), rolesStamp_(kelTools::newChangeStamp()), manager_(manager)
{
    // This link type is what compareTo checks before it treats another value as a function.
    addLinkType("function");
}

kelFunction::~kelFunction()
{
    delete output_;
    output_ = nullptr;
    // A function loaded later with the same id takes over the map entry. If A and then B load
    // "growth", destroying A must leave B's entry alone, hence the check that the entry still
    // points here.
    if (!functionId_.isEmpty()) {
        const auto it = sFunctionMap.find(functionId_);
        if (it != sFunctionMap.end() && it->second == this)
            sFunctionMap.erase(it);
    }
    responders_.clear();
    // The shared values outlive the function: they forget it now.
    for (kelValue* value : getValues()) {
        if (!ownsValue(value))
            value->removeHolder(this);
    }
    // The kelValueOwner part deletes the owned role values, the kelValue part
    // drops the links.
}

kelFunction* kelFunction::makeFunction(kelXMLElement* element, kelValueManager* manager)
{
    if (!element)
        return nullptr;
    const kelXMLElement* type = element->getChild("Type");
    if (!type)
        return nullptr;
    return kelFunctionFactory::create(type->getText(false), manager, element);
}

kelFunction* kelFunction::findFunction(const kelString& id)
{
    const auto it = sFunctionMap.find(id);
    return it == sFunctionMap.end() ? nullptr : it->second;
}

bool kelFunction::getValue(void* out, const kelString& type, int precision)
{
    // The type is checked before anything is computed, so a refused read neither evaluates nor
    // clears the dirty flag.
    if (!acceptsLinkType(type))
        return false;
    // With cleanable_ false, the default, the flag stays set and every accepted read evaluates
    // again. With it true, one evaluation serves all reads until setDirty(true). Binding a role
    // does not set the flag, so whoever caches a cleanable function has to do it.
    if (dirty_) {
        evaluate();
        if (cleanable_)
            dirty_ = false;
    }
    if (output_)
        output_->getValue(out, type, precision);
    return true;
}

bool kelFunction::setValue(const void*, const kelString&)
{
    return false;
}

int kelFunction::compareTo(kelValue* other)
{
    if (!other || !other->acceptsLinkType("function"))
        return kNotComparable;
    if (other == this)
        return kEqual;
    const auto* otherFunction = dynamic_cast<const kelFunction*>(other);
    if (!otherFunction)
        return kNotComparable;
    // Only the number of roles and their type names are compared, walking both maps in role-name
    // order. kEqual therefore means the same sequence of types, not the same role names, values or
    // results; a function with 3 roles is less than one with 5.
    const auto& mine = roleTypes_;
    const auto& theirs = otherFunction->roleTypes_;
    if (mine.size() != theirs.size())
        return mine.size() < theirs.size() ? kLess : kGreater;
    for (auto a = mine.begin(), b = theirs.begin(); a != mine.end(); ++a, ++b) {
        if (a->second != b->second)
            return a->second < b->second ? kLess : kGreater;
    }
    return kEqual;
}

kelString kelFunction::getTypeName() const
{
    return output_ ? output_->getTypeName() : kelValue::getTypeName();
}

void kelFunction::connectValues(const kelString& first, const kelString& second,
                                kelValue* value)
{
    // A bound function passes the call on to its own roles in turn, so nested functions are
    // reached too. A value bound to two roles gets the call twice.
    for (const auto& role : roleValues_) {
        if (role.second)
            role.second->connectValues(first, second, value);
    }
}

void kelFunction::loadFunctionXML(kelXMLElement* element)
{
    if (!element)
        return;
    configureWithXML(element, manager_);

    const kelString id = element->getChildText("Id");
    // The latest load wins the id, replacing any function already registered under it.
    if (!id.isEmpty()) {
        functionId_ = id;
        sFunctionMap[id] = this;
    }
    // Without this child the flag keeps the value it had before loading.
    if (kelXMLElement* cleanable = element->getChild("Cleanable"))
        cleanable_ = cleanable->getBoolValue(false);

    // Role elements come last and one at a time, so that a role can refer by id to a value an
    // earlier one has just published.
    std::vector<kelXMLElement*> roles;
    element->getChildren(roles, {kelString("Role")}, false, false);
    for (kelXMLElement* roleElement : roles)
        loadRoleElement(roleElement);
}

// Accepts three forms, tried in this order: a "Value" child writes into the current value, a
// "ValueId" child alone binds a shared value, and otherwise the manager builds a new owned value
// from the element. When both children are present, the id names the role's own value instead of
// looking one up.
void kelFunction::loadRoleElement(kelXMLElement* roleElement)
{
    kelXMLElement* nameElement = roleElement->getChild("RoleName");
    if (!nameElement)
        return;
    const kelString role = nameElement->getText(false).toLower();
    kelXMLElement* valueElement = roleElement->getChild("Value");
    kelXMLElement* idElement = roleElement->getChild("ValueId");

    if (valueElement) {
        kelValue* current = getValueForRole(role);
        if (!current)
            return;
        // The content changes in place, so the binding, its mirror and the roles stamp stay as
        // they are.
        current->setValueFromXMLText(valueElement, manager_);
        // Publishing the role's own value lets later elements bind it by id.
        if (idElement && manager_) {
            const kelString id = idElement->getText(false);
            // The value takes the id only if the manager accepted it, so a refused id is not
            // recorded on the value.
            if (manager_->addValueForId(id, current))
                current->initId(id);
        }
        return;
    }
    if (!manager_)
        return;
    if (idElement) {
        // An id the manager does not know leaves the role with its earlier value.
        if (kelValue* shared = manager_->getValueForId(idElement->getText(false)))
            setValueForRole(role, shared, false);
        return;
    }
    if (kelValue* built = manager_->createValueFromXML(roleElement))
        bindNewValue(role, built);
}

void kelFunction::addRole(const kelString& role, const kelString& type, kelValue* initial,
                          kelValue** mirror, bool owned)
{
    if (role.isEmpty() || type.isEmpty())
        return;
    const kelString lower = role.toLower();
    // Type and mirror must be recorded before bindRole runs: it refuses a role without a type, and
    // it fills the mirror through roleMembers_.
    roleTypes_[lower] = type;
    if (mirror)
        roleMembers_[lower] = mirror;
    // A refused owned initial value is deleted here because no role took it; one that is not owned
    // stays the caller's concern.
    if (!bindRole(lower, initial, owned) && owned)
        delete initial;
}

void kelFunction::addFloatRole(const kelString& role, float defaultValue, kelValue** mirror)
{
    addRole(role, "float", new kelFloatValue(defaultValue), mirror, true);
}

bool kelFunction::setValueForRole(const kelString& role, kelValue* value, bool owned)
{
    return bindRole(role.toLower(), value, owned);
}

// Expects the name already in lower case. Every check comes before the first change, so a refused
// value leaves the old binding intact. On success the new value goes into the map and the mirror
// before the old one is released.
bool kelFunction::bindRole(const kelString& lowerRole, kelValue* value, bool owned)
{
    const auto type = roleTypes_.find(lowerRole);
    if (type == roleTypes_.end() || !value || !value->acceptsLinkType(type->second))
        return false;

    // Stays null when the same value is bound again, so that the value is not released just before
    // it is kept.
    kelValue* previous = nullptr;
    const auto bound = roleValues_.find(lowerRole);
    if (bound != roleValues_.end() && bound->second != value)
        previous = bound->second;

    roleValues_[lowerRole] = value;
    rolesStamp_ = kelTools::newChangeStamp();
    const auto member = roleMembers_.find(lowerRole);
    if (member != roleMembers_.end())
        *member->second = value;

    // A value published by id may be bound to a second role of this function
    // as well; it must outlive its first role while the other still uses it.
    if (previous && !isBoundToOtherRole(previous, lowerRole)) {
        // Ownership has to be asked before the entry is removed, since it decides both whether to
        // unregister as holder and whether the old value is deleted.
        const bool ownedBefore = ownsValue(previous);
        if (!ownedBefore)
            previous->removeHolder(this);
        removeOwnedValue(previous, ownedBefore);
    }

    addOwnedValue(value, owned);
    // Only values this function does not own can be deleted by someone else first, so only those
    // are asked to report it; a function bound to itself needs no such notice.
    if (!ownsValue(value) && value != this)
        value->addHolder(this);
    return true;
}

void kelFunction::valueGone(kelValue* value)
{
    // The loop does not stop at the first match, because one value may serve several roles. Taking
    // the iterator that erase returns keeps the walk valid.
    for (auto role = roleValues_.begin(); role != roleValues_.end();) {
        if (role->second != value) {
            ++role;
            continue;
        }
        const auto member = roleMembers_.find(role->first);
        if (member != roleMembers_.end())
            *member->second = nullptr;
        role = roleValues_.erase(role);
    }
    // A new stamp tells callers that kept the pointer to look it up again, and false is passed
    // because the value is already being deleted.
    rolesStamp_ = kelTools::newChangeStamp();
    removeOwnedValue(value, false);
}

bool kelFunction::isBoundToOtherRole(const kelValue* value, const kelString& exceptRole) const
{
    for (const auto& role : roleValues_) {
        if (role.first != exceptRole && role.second == value)
            return true;
    }
    return false;
}

kelValue* kelFunction::getValueForRole(const kelString& role) const
{
    const auto it = roleValues_.find(role.toLower());
    return it == roleValues_.end() ? nullptr : it->second;
}

kelString kelFunction::getRoleType(const kelString& role) const
{
    const auto it = roleTypes_.find(role.toLower());
    return it == roleTypes_.end() ? kelString() : it->second;
}

// Works on the bound value itself, so when that value is shared, its other users see the new
// content as well.
bool kelFunction::setRoleValueFromXML(kelXMLElement* element, const kelString& role)
{
    kelValue* value = getValueForRole(role);
    if (!element || !value)
        return false;
    value->setValueFromXMLText(element, manager_);
    return true;
}

void kelFunction::bindRoleFromDataText(const kelString& role, const kelString& text)
{
    if (text.isEmpty())
        return;
    // The text "1,2.5,3" gives a vector of three numbers here, while a role of another type takes
    // the whole text as one number. For an undeclared role the type is "", and bindNewValue then
    // deletes the number.
    if (getRoleType(role) == "float vector") {
        const kelStringVector parts = kelString::split(text, ',');
        std::vector<float> numbers;
        numbers.reserve(parts.size());
        for (int i = 0; i < int(parts.size()); ++i)
            numbers.push_back(kelString::toFloatAt(parts, i));
        bindFloatVector(role, numbers);
        return;
    }
    bindNewValue(role, new kelFloatValue(float(text.toDouble())));
}

void kelFunction::bindFloatVector(const kelString& role, const std::vector<float>& numbers)
{
    bindNewValue(role, new kelFloatVectorValue(numbers));
}

// After false the pointer is dead, and the caller must not touch it again.
bool kelFunction::bindNewValue(const kelString& role, kelValue* value)
{
    if (setValueForRole(role, value, true))
        return true;
    delete value;
    return false;
}

void kelFunction::setDataAndNotify(const kelString& data)
{
    // The data are set first, so that responders already find the new role values. The list is
    // copied afterwards; a responder added during the calls is first told next time.
    setData(data);
    // A responder may stop observing while it is told.
    const std::vector<kelFunctionResponder*> responders = responders_;
    for (kelFunctionResponder* responder : responders)
        responder->functionDataChanged(this);
}

void kelFunction::addResponder(kelFunctionResponder* responder)
{
    // A responder added twice is kept once and so is told once per change.
    if (responder && std::find(responders_.begin(), responders_.end(), responder) == responders_.end())
        responders_.push_back(responder);
}

void kelFunction::removeResponder(kelFunctionResponder* responder)
{
    responders_.erase(std::remove(responders_.begin(), responders_.end(), responder),
                      responders_.end());
}

void kelFunction::setOutput(kelValue* output)
{
    // Without this check, setting the current output again would delete it and keep a dangling
    // pointer.
    if (output == output_)
        return;
    delete output_;
    output_ = output;
}

void kelFunction::useFloatOutput()
{
    setOutput(new kelFloatValue(0.0f));
    // Lets getValue accept "float" reads, and lets the function itself be bound to a "float" role
    // of another function.
    addLinkType("float");
}

bool kelFunction::writeResult(float result)
{
    if (output_)
        output_->setValue(&result, floatType());
    return true;
}

bool kelFunction::writeNonZeroResult(float result)
{
    writeResult(result);
    // Negative zero also counts as 0 and gives false, whereas NaN compares unequal to 0 and gives
    // true.
    return !(result == 0.0f);
}

// If the role is bound to another function, this read evaluates that function first when it is
// dirty.
float kelFunction::readFloat(kelValue* value)
{
    float number = 0.0f;
    if (value)
        value->getValue(&number, floatType(), kRoleReadPrecision);
    return number;
}

int kelFunction::readInt(kelValue* value)
{
    int number = 0;
    if (value)
        value->getValue(&number, intType(), kRoleReadPrecision);
    return number;
}

std::vector<float> kelFunction::readFloatVector(kelValue* value)
{
    std::vector<float> numbers;
    if (value)
        value->getValue(&numbers, floatVectorType(), kRoleReadPrecision);
    return numbers;
}

kelString kelFunction::readString(kelValue* value)
{
    kelString text;
    if (value)
        value->getValue(&text, stringType(), kRoleReadPrecision);
    return text;
}
