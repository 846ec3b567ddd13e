// ObjectParameter: the part the environment and site parameter kinds share: a
// reference to one model object chosen by name, with a default object.
//
// A name the model does not know yet (the object is defined further down the
// model file) is kept as the pending name, and a pending default name alike,
// until resolvePendingNames (or the owner's binding after loading) looks them
// up again. "MODEL ERROR" or the empty text means nothing is pending. A
// successful store clears the pending name, so that a later binding never
// overwrites a newer value.
//
// The binding after loading (bindPendingNames) does what resolvePendingNames
// does and reports each name that names nothing as "Cannot locate <type> for
// parameter value: " or "... for default parameter value: ".
//
// Lookup and the object's name come from Kind: Kind::typeName, Kind::find
// (model, name) and Kind::nameOf (object). The model is not owned; neither is
// the object.
#pragma once

#include "engine/core/visiblemodel.h"
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/typedparameter.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

template <typename T, typename Kind>
class ObjectParameter : public TypedParameter<T*>
{
    using Base = TypedParameter<T*>;

public:
    USING_TYPED_PARAMETER_NAMES
    int compareWith(T* const& theirs) const override
    {
        return theirs == value_ ? kelValue::kEqual : kelValue::kNotEqual;
    }

    kelString getTypeName() const override { return Kind::typeName; }
    void resetToDefault() override { setTypedValue(mDefault); }
    void pushToLinkedValues() override { updateLinkedValues(&value_); }

    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override
    {
        if (!element)
            return;
        if (ParameterXML::setFromPlainText(element, *this)) {
            if (value_)
                mDefault = value_;
            else
                mPendingDefaultName = mPendingName;
            return;
        }
        VisibleModel* model = lookupModel(manager);
        kelXMLElement* valueElement = element->getChild(ParameterXML::kValue);
        const kelString name = valueElement ? valueElement->getText(false) : kelString();
        if (name.isEmpty())
            return;
        T* found = model ? Kind::find(model, name) : nullptr;
        if (found)
            setTypedValue(found);
        else
            mPendingName = name;
        if (kelXMLElement* defaultElement = element->getChild(ParameterXML::kDefault)) {
            const kelString defaultName = defaultElement->getText(false);
            T* foundDefault = model ? Kind::find(model, defaultName) : nullptr;
            if (foundDefault)
                mDefault = foundDefault;
            else
                mPendingDefaultName = defaultName;
        } else if (found) {
            mDefault = found;
        } else {
            mPendingDefaultName = name;
        }
    }

    // The context is the model's value-manager interface.
    void attachContext(void* context) override
    {
        resolvePendingNames(static_cast<kelValueManager*>(context));
    }

    // The value and default by name, then the link name. A parameter without
    // an object writes no value, but its link name still, so that a saved
    // model keeps the link group.
    void writeXMLChildren(kelXMLElement* element) override
    {
        if (value_) {
            ParameterXML::addText(element, ParameterXML::kValue, Kind::nameOf(value_));
            if (mDefault)
                ParameterXML::addText(element, ParameterXML::kDefault, Kind::nameOf(mDefault));
        }
        ParameterXML::addLinkName(this, element);
    }

    T* getObject() const { return value_; }
    T* getDefault() const { return mDefault; }
    void setDefault(T* object) { mDefault = object; }
    kelString getPendingName() const { return mPendingName; }
    void setPendingName(const kelString& name) { mPendingName = name; }
    kelString getPendingDefaultName() const { return mPendingDefaultName; }
    void setPendingDefaultName(const kelString& name) { mPendingDefaultName = name; }

protected:
    Stored store(T* const& requested) override
    {
        value_ = requested;
        mPendingName = kNothingPending;
        return Stored::kAsAsked;
    }

    bool writeText(kelString& out, int) const override
    {
        out = value_ ? Kind::nameOf(value_) : kelString();
        return true;
    }

    // A name the model does not know is kept as the pending name.
    bool readText(const kelString& name) override
    {
        T* found = find(name);
        if (!found) {
            mPendingName = name;
            return false;
        }
        return setTypedValue(found);
    }

    ObjectParameter(const kelString& name, VisibleModel* model) : TypedParameter<T*>(name)
    {
        addLinkType(Kind::typeName);
        addLinkType("string");
        setParameterModel(model);
    }

    // Clears the reference when it is the removed object; a default naming
    // it is dropped too, so that no reset brings the object back.
    void forget(T* removed)
    {
        if (mDefault == removed)
            mDefault = nullptr;
        if (value_ != removed)
            return;
        setTypedValue(nullptr);
    }

private:
    T* find(const kelString& name) const
    {
        VisibleModel* model = getParameterModel();
        return model ? Kind::find(model, name) : nullptr;
    }

    void settlePendingNames(VisibleModel* model, kelStringVector* errors) override
    {
        if (isPending(mPendingName)) {
            const kelString name = mPendingName;
            T* found = model ? Kind::find(model, name) : nullptr;
            setTypedValue(found);
            mPendingName = kNothingPending;
            if (!found && errors)
                errors->push_back(kelString("Cannot locate ") + Kind::typeName +
                                  " for parameter value: " + name);
        }
        if (isPending(mPendingDefaultName)) {
            const kelString name = mPendingDefaultName;
            mDefault = model ? Kind::find(model, name) : nullptr;
            mPendingDefaultName = kNothingPending;
            if (!mDefault && errors)
                errors->push_back(kelString("Cannot locate ") + Kind::typeName +
                                  " for default parameter value: " + name);
        }
    }

    kelString mPendingName = kNothingPending;
    T* mDefault = nullptr;
    kelString mPendingDefaultName = kNothingPending;
};

} // namespace Vantor
