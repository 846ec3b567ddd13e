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
#include "engine/parameters/parameterbase.h"
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/typedparameter.h"
#include "toolkit/values/kelvalue.h"
#include "toolkit/xml/kelxmlelement.h"

namespace Vantor {

template <typename T, typename Kind>
class ObjectParameter : public TypedParameter<T*>
{
    using Base = TypedParameter<T*>;

public:
    USING_TYPED_PARAMETER_NAMES
    bool getValue(void* out, const kelString& type, int) override
    {
        if (!acceptsLinkType(type))
            return false;
        if (type.equals("string", false))
            *static_cast<kelString*>(out) = mObject ? Kind::nameOf(mObject) : kelString();
        else
            *static_cast<T**>(out) = mObject;
        return true;
    }

    bool setValue(const void* in, const kelString& type) override
    {
        if (!acceptsLinkType(type))
            return false;
        if (type.equals("string", false)) {
            const kelString& name = *static_cast<const kelString*>(in);
            T* found = find(name);
            if (!found) {
                mPendingName = name;
                return false;
            }
            return setValue(&found, Kind::typeName);
        }
        mObject = *static_cast<T* const*>(in);
        mPendingName = kNothingPending;
        passOnAndAnnounce(*this, type);
        return true;
    }

    int compareWith(T* const& theirs) const override
    {
        return theirs == mObject ? kelValue::kEqual : kelValue::kNotEqual;
    }

    kelString getTypeName() const override { return Kind::typeName; }
    void resetToDefault() override { setValue(&mDefault, Kind::typeName); }
    void pushToLinkedValues() override { updateLinkedValues(&mObject); }

    void setValueFromXMLText(kelXMLElement* element, kelValueManager* manager) override
    {
        if (!element)
            return;
        if (ParameterXML::setFromPlainText(element, *this)) {
            if (mObject)
                mDefault = mObject;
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
            setValue(&found, Kind::typeName);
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
        if (mObject) {
            ParameterXML::addText(element, ParameterXML::kValue, Kind::nameOf(mObject));
            if (mDefault)
                ParameterXML::addText(element, ParameterXML::kDefault, Kind::nameOf(mDefault));
        }
        ParameterXML::addLinkName(this, element);
    }

    T* getObject() const { return mObject; }
    T* getDefault() const { return mDefault; }
    void setDefault(T* object) { mDefault = object; }
    kelString getPendingName() const { return mPendingName; }
    void setPendingName(const kelString& name) { mPendingName = name; }
    kelString getPendingDefaultName() const { return mPendingDefaultName; }
    void setPendingDefaultName(const kelString& name) { mPendingDefaultName = name; }

protected:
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
        if (mObject != removed)
            return;
        T* none = nullptr;
        setValue(&none, Kind::typeName);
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
            setValue(&found, Kind::typeName);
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

    T* mObject = nullptr;
    kelString mPendingName = kNothingPending;
    T* mDefault = nullptr;
    kelString mPendingDefaultName = kNothingPending;
};

} // namespace Vantor
