// PairParameter: the part the site-trait, species-trait and species-sequence
// kinds share: a pair of an owner (site or species) and one of its parts
// (trait or sequence), chosen by name, with a default pair.
//
// As text a pair is owner "." part ("." alone for neither); parsing cuts at
// the first ".". Names the model or the owner does not know yet are kept as
// pending names (both names of the pair, and the same for the default) until
// resolvePendingNames or the binding after loading looks them up again; a
// successful store clears them. Afterwards they are "MODEL ERROR" or the
// empty text, both meaning none.
//
// Kind gives the type name, the tags of the value element and its two name
// children, the lookups (findOwner in the model, findPart in the owner), the
// names (ownerName, partName) and the words of the binding messages (ownerWord,
// partWord, and whether a missing default owner is reported "for default
// parameter value."). Nothing is owned.
#pragma once

#include "engine/core/visiblemodel.h"
#include "engine/parameters/typedparameter.h"
#include "engine/parameters/parameterxml.h"
#include "toolkit/xml/kelxmlelement.h"

#include <utility>

namespace Vantor {

template <typename O, typename P, typename Kind>
class PairParameter : public TypedParameter<std::pair<O*, P*>>
{
    using Base = TypedParameter<std::pair<O*, P*>>;

public:
    USING_TYPED_PARAMETER_NAMES
    using Pair = std::pair<O*, P*>;

    int compareWith(const Pair& theirs) const override
    {
        return theirs == value_ ? kEqual : kNotEqual;
    }

    kelString getTypeName() const override { return Kind::typeName; }

    void resetToDefault() override
    {
        const Pair pair = mDefault;
        setTypedValue(pair);
    }

    void pushToLinkedValues() override { updateLinkedValues(&value_); }

    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override
    {
        if (!element)
            return;
        if (ParameterXML::setFromPlainText(element, *this)) {
            if (value_.first)
                mDefault = value_;
            else
                setPendingDefaultNames(mPendingOwnerName, mPendingPartName);
            return;
        }
        VisibleModel* model = lookupModel(manager);
        kelXMLElement* valueElement = element->getChild(Kind::valueTag);
        if (!valueElement)
            return;
        const kelString ownerName = valueElement->getChildText(Kind::ownerTag);
        const kelString partName = valueElement->getChildText(Kind::partTag);
        if (ownerName.isEmpty() || partName.isEmpty())
            return;
        const Pair found = lookUp(model, ownerName, partName);
        const bool bothFound = found.first && found.second;
        if (bothFound)
            setTypedValue(found);
        else
            setPendingNames(ownerName, partName);
        kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault);
        if (!defaultElement) {
            if (bothFound)
                mDefault = found;
            else
                setPendingDefaultNames(ownerName, partName);
            return;
        }
        const kelString defaultOwner = defaultElement->getChildText(Kind::ownerTag);
        const kelString defaultPart = defaultElement->getChildText(Kind::partTag);
        const Pair foundDefault = lookUp(model, defaultOwner, defaultPart);
        if (foundDefault.first && foundDefault.second)
            mDefault = foundDefault;
        else
            setPendingDefaultNames(defaultOwner, defaultPart);
    }

    void attachContext(void* context) override
    {
        resolvePendingNames(static_cast<kelValueManager*>(context));
    }

    // With both an owner and a part: the value element and, when the default
    // has both too, a "DefaultValue" of the same shape; then the link name.
    void writeXMLChildren(kelXMLElement* element) override
    {
        if (value_.first && value_.second) {
            auto* valueElement = new kelXMLElement(Kind::valueTag);
            addNames(valueElement, value_);
            element->addChild(valueElement);
            if (mDefault.first && mDefault.second) {
                auto* defaultElement = new kelXMLElement(ParameterXML::kDefault);
                addNames(defaultElement, mDefault);
                element->addChild(defaultElement);
            }
        }
        ParameterXML::addLinkName(this, element);
    }

    O* getOwner() const { return value_.first; }
    P* getPart() const { return value_.second; }
    Pair getPair() const { return value_; }
    Pair getDefault() const { return mDefault; }
    void setDefault(O* owner, P* part) { mDefault = Pair(owner, part); }
    kelString getPendingOwnerName() const { return mPendingOwnerName; }
    kelString getPendingPartName() const { return mPendingPartName; }
    kelString getPendingDefaultOwnerName() const { return mPendingDefaultOwnerName; }
    kelString getPendingDefaultPartName() const { return mPendingDefaultPartName; }
    void setPendingNames(const kelString& ownerName, const kelString& partName)
    {
        mPendingOwnerName = ownerName;
        mPendingPartName = partName;
    }
    void setPendingDefaultNames(const kelString& ownerName, const kelString& partName)
    {
        mPendingDefaultOwnerName = ownerName;
        mPendingDefaultPartName = partName;
    }

protected:
    Stored store(const Pair& requested) override
    {
        value_ = requested;
        mPendingOwnerName = kNothingPending;
        mPendingPartName = kNothingPending;
        return Stored::kAsAsked;
    }

    bool writeText(kelString& out, int) const override
    {
        out = text();
        return true;
    }

    // Names the model or the owner does not know are kept as pending names.
    bool readText(const kelString& text) override
    {
        const int dot = text.indexOf('.');
        const kelString ownerName = dot < 0 ? kelString() : text.left(dot);
        const kelString partName = dot < 0 ? kelString() : text.mid(dot + 1);
        const Pair found = lookUp(getParameterModel(), ownerName, partName);
        if ((!ownerName.isEmpty() && !found.first) || (!partName.isEmpty() && !found.second)) {
            mPendingOwnerName = ownerName;
            mPendingPartName = partName;
            return false;
        }
        return setTypedValue(found);
    }

    PairParameter(const kelString& name, VisibleModel* model) : Base(name)
    {
        addLinkType(Kind::typeName);
        addLinkType("string");
        setParameterModel(model);
    }

    // The removed owner leaves the value (both members cleared) and the
    // default.
    void forgetOwner(O* owner)
    {
        if (mDefault.first == owner)
            mDefault = Pair();
        if (value_.first != owner)
            return;
        const Pair none;
        setTypedValue(none);
    }

    // The removed part of the owner leaves the value and the default; the
    // owner stays.
    void forgetPart(O* owner, P* part)
    {
        if (mDefault == Pair(owner, part))
            mDefault.second = nullptr;
        if (value_ != Pair(owner, part))
            return;
        const Pair kept(owner, nullptr);
        setTypedValue(kept);
    }

private:
    kelString text() const
    {
        kelString result = value_.first ? Kind::ownerName(value_.first) : kelString();
        result.append(kelString("."));
        if (value_.second)
            result.append(Kind::partName(value_.second));
        return result;
    }

    // The owner named (null for an empty or unknown name) and, in it, the
    // part named.
    static Pair lookUp(VisibleModel* model, const kelString& ownerName, const kelString& partName)
    {
        O* owner = model && !ownerName.isEmpty() ? Kind::findOwner(model, ownerName) : nullptr;
        P* part = owner && !partName.isEmpty() ? Kind::findPart(owner, partName) : nullptr;
        return Pair(owner, part);
    }

    static void addNames(kelXMLElement* element, const Pair& pair)
    {
        ParameterXML::addText(element, Kind::ownerTag, Kind::ownerName(pair.first));
        ParameterXML::addText(element, Kind::partTag, Kind::partName(pair.second));
    }

    // The pending names of the value and then of the default looked up in
    // model; with errors, each name that names nothing is reported.
    void settlePendingNames(VisibleModel* model, kelStringVector* errors) override
    {
        auto report = [&](const kelString& message) {
            if (errors)
                errors->push_back(message);
        };
        auto missingPart = [&](const kelString& partName) {
            return kelString(Kind::partWord) + " '" + partName + "' not found when loading parameter '" +
                   getName();
        };
        auto missingOwner = [&](const kelString& ownerName) {
            return kelString(Kind::ownerWord) + " '" + ownerName + "' not found when loading parameter '" +
                   getName();
        };
        // The owner found in model, and in it the part named, reported when
        // missing; (null, null) when the owner is missing.
        auto resolve = [&](const kelString& ownerName, const kelString& partName, bool& ownerFound) {
            Pair found;
            found.first = model ? Kind::findOwner(model, ownerName) : nullptr;
            ownerFound = found.first != nullptr;
            if (ownerFound && isPending(partName)) {
                found.second = Kind::findPart(found.first, partName);
                if (!found.second)
                    report(missingPart(partName));
            }
            return found;
        };
        if (isPending(mPendingOwnerName)) {
            const kelString ownerName = mPendingOwnerName;
            bool ownerFound = false;
            const Pair found = resolve(ownerName, mPendingPartName, ownerFound);
            if (ownerFound)
                setTypedValue(found);
            else
                report(missingOwner(ownerName));
        }
        setPendingNames(kelString(), kelString());
        if (isPending(mPendingDefaultOwnerName)) {
            const kelString ownerName = mPendingDefaultOwnerName;
            bool ownerFound = false;
            const Pair found = resolve(ownerName, mPendingDefaultPartName, ownerFound);
            if (ownerFound)
                mDefault = found;
            else if (Kind::kDefaultOwnerSaysDefault)
                report(kelString(Kind::ownerWord) + " '" + ownerName + "' not found for default parameter value.");
            else
                report(missingOwner(ownerName));
        }
        setPendingDefaultNames(kelString(), kelString());
    }

    kelString mPendingOwnerName = kNothingPending;
    kelString mPendingPartName = kNothingPending;
    Pair mDefault;
    kelString mPendingDefaultOwnerName = kNothingPending;
    kelString mPendingDefaultPartName = kNothingPending;
};

} // namespace Vantor
