/*
 * Keeps the parts of a value that need no knowledge of its kind: accepted type names, id, links
 * and holders. Linking writes both ends, links_ here and linkedFrom_ at the partner, and the
 * destructor uses the two lists to take the value out of its neighbours. XML text and pushes both
 * end in the kind's own setValue, which may refuse the type name.
 */
#include "toolkit/values/kelvalue.h"

#include "toolkit/values/kelvalueholder.h"
#include "toolkit/values/kelvaluemanager.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

const char* const kelValue::kNativeType = "native";
const char* const kelValue::kNativeNoLinkType = "native-no-link";

namespace {
void eraseFirst(std::vector<kelValue*>& list, kelValue* value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}
} // namespace

kelValue::kelValue()
{
    addLinkType(kNativeType);
}

kelValue::kelValue(const kelString& name) : name_(name)
{
    // Which constructor ran decides whether pushes are accepted; a name read later by
    // configureWithXML does not add this type.
    addLinkType(kNativeType);
    addLinkType(kNativeNoLinkType);
}

kelValue::~kelValue()
{
    // No value links to itself, so these loops change only other values' lists, not the one being
    // walked.
    for (kelValue* holder : linkedFrom_)
        eraseFirst(holder->links_, this);
    for (kelValue* partner : links_)
        eraseFirst(partner->linkedFrom_, this);
    // A holder told may let go of other values; this one's list is left
    // first, so nothing it does reaches back here.
    const std::vector<kelValueHolder*> holders = std::move(holders_);
    holders_.clear();
    for (kelValueHolder* holder : holders)
        holder->valueGone(this);
}

void kelValue::addHolder(kelValueHolder* holder)
{
    if (holder && std::find(holders_.begin(), holders_.end(), holder) == holders_.end())
        holders_.push_back(holder);
}

void kelValue::removeHolder(kelValueHolder* holder)
{
    holders_.erase(std::remove(holders_.begin(), holders_.end(), holder), holders_.end());
}

const kelString& kelValue::floatType()
{
    // Built on the first call and kept, so its buffer address stays the same, which is what
    // kelTypedValue compares.
    static const kelString type("float");
    return type;
}

const kelString& kelValue::intType()
{
    static const kelString type("int");
    return type;
}

const kelString& kelValue::stringType()
{
    static const kelString type("string");
    return type;
}

const kelString& kelValue::floatVectorType()
{
    static const kelString type("float vector");
    return type;
}

const kelString& kelValue::boolType()
{
    static const kelString type("bool");
    return type;
}

kelString kelValue::getTypeName() const
{
    return "string";
}

bool kelValue::initId(const kelString& id)
{
    // An empty id leaves the slot open: the call returns true and a later one can still set an id.
    if (!id_.isEmpty())
        return false;
    id_ = id;
    return true;
}

void kelValue::configureWithXML(kelXMLElement* element, kelValueManager* manager)
{
    if (!element)
        return;
    if (kelXMLElement* nameElement = element->getChild("Name"))
        name_ = nameElement->getText(false);
    if (kelXMLElement* idElement = element->getChild("Id")) {
        const kelString id = idElement->getText(false);
        if (!id.isEmpty()) {
            initId(id);
            if (manager)
                manager->addValueForId(id, this);
        }
    }
    setValueFromXMLText(element->getChild("Value"), manager);
}

void kelValue::setValueFromXMLText(kelXMLElement* element, kelValueManager* manager)
{
    if (!element)
        return;
    const kelString text = element->getText(false);
    // A kind that does not accept "string" keeps its value; the result is not passed on.
    setValue(&text, "string");
}

void kelValue::addLinkType(const kelString& type)
{
    acceptedTypes_.insert(type.toLower());
}

bool kelValue::acceptsLinkType(const kelString& type) const
{
    return acceptedTypes_.count(type.toLower()) > 0;
}

bool kelValue::sharesLinkType(const kelValue* other) const
{
    return other && getTypeName() == other->getTypeName();
}

bool kelValue::linkValue(kelValue* other, kelStringVector& errors, bool propagate)
{
    if (!other || other == this)
        return false;
    if (!sharesLinkType(other)) {
        errors.emplace_back("Model error: Link type mismatch");
        return false;
    }
    if (std::find(links_.begin(), links_.end(), other) != links_.end())
        return false;
    // With A linked to B, linking A to C makes B and C link to each other, then A to C; C gets no
    // link back to A. Passing false keeps the recursion one level deep.
    if (propagate) {
        // Linking partners to each other changes their lists and other's, never
        // this one's, so the loop may walk links_ directly.
        for (kelValue* partner : links_) {
            partner->linkValue(other, errors, false);
            other->linkValue(partner, errors, false);
        }
    }
    links_.push_back(other);
    other->linkedFrom_.push_back(this);
    return true;
}

// Partners that refuse the type are passed over silently, as the result of setValue is ignored.
void kelValue::updateLinkedValues(const void* in)
{
    // A receiver never pushes on, so the list cannot change under the loop.
    for (kelValue* partner : links_)
        partner->setValue(in, kNativeNoLinkType);
}
