// ParameterBase: what every parameter kind has beside its value: the
// broadcaster that announces "paramValueChanged", the model it belongs to, the
// data holder that shows it under its "ParameterID", and its reactions when
// the model removes a site, species or trait.
//
// Every kind derives from a toolkit value first and from ParameterBase second.
// The broadcaster delivers to the listeners added to the parameter itself
// (mode 2). While the parameter's model is in a step (on a worker thread) an
// announcement is not delivered: it goes to the model's collector and comes
// back through a relay listener on the main thread, where the parameter
// delivers it to its own listeners with itself as sender.
//
// Ownership: the parameter owns its id holder (deleting it takes it out of the
// registry); the model is not owned. One thread at a time, as for the value.
//
// The typed protocol: every kind holds a value of one C++ type, known to the
// compiler (ParameterValueName lists them). get<T> and set<T> read and write
// that value directly: set stores as a write in the kind's own type does
// (constraint, links, announcement) and answers as it does. Asked with
// another type they throw ParameterTypeError, whose message names the
// parameter and both types; holds<T> asks first. setText writes the value's
// text form, as a model file or a user gives it.
#pragma once

#include "engine/parameters/parametervaluenames.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/text/kelstring.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>

class kelDataHolder;
class kelValue;
class kelValueManager;

namespace Vantor {

class VisibleModel;
template <typename T>
class TypedParameterAccess;

// A typed read or write of a parameter with a type other than its kind's.
class ParameterTypeError : public std::logic_error
{
public:
    ParameterTypeError(const kelString& parameter, const kelString& held, const kelString& asked);
};

class ParameterBase : public Broadcaster
{
public:
    static constexpr const char* kChangedEvent = "paramValueChanged";

    ParameterBase();
    ~ParameterBase() override;
    ParameterBase(const ParameterBase&) = delete;
    ParameterBase& operator=(const ParameterBase&) = delete;

    // Broadcasts "paramValueChanged" to the parameter's own listeners, or
    // through the model's collector while the model is in a step.
    void announceValueChanged();
    // The last steps of every store: the value passes itself on to its links
    // when passOn (not when it came from a link as "native-no-link"), then
    // the change is announced.
    void passOnAndAnnounce(kelValue& value, bool passOn);

    void setParameterModel(VisibleModel* model) { mModel = model; }
    VisibleModel* getParameterModel() const { return mModel; }

    // The holder that shows the parameter under its id; replaces (and deletes)
    // the one held before. Null takes it out.
    void setIdHolder(kelDataHolder* holder);
    kelDataHolder* getIdHolder() const { return mIdHolder.get(); }
    // Takes out the id holders of every parameter of the model, so that a
    // model loaded after it may register the same ids while it waits for its
    // deletion. Once per model removal: it walks the holders of the empty
    // group.
    static void releaseIdHolders(const VisibleModel* model);

    // Clearing references to removed model objects; nothing in kinds that
    // hold no such references.
    virtual void forgetSite(ModelSite* site);
    virtual void forgetSpecies(Species* species);
    virtual void forgetSpeciesTrait(Species* species, Trait* trait);
    virtual void forgetSiteTrait(ModelSite* site, Trait* trait);

    // Names kept while loading, looked up in the model behind manager (the
    // parameter's own model when it is none); names of nothing are dropped.
    void resolvePendingNames(kelValueManager* manager);
    // The binding after a model file is read: the same lookup in model (the
    // parameter's own model when null), and every name that names nothing
    // is reported to errors. Afterwards nothing stays pending.
    void bindPendingNames(VisibleModel* model, kelStringVector& errors);

    // "MODEL ERROR" or the empty text: no name is pending.
    static constexpr const char* kNothingPending = "MODEL ERROR";
    static bool isPending(const kelString& name);

    // The parameter part of a value, or null for a value that is no parameter.
    static ParameterBase* of(kelValue* value);

    // The typed protocol (see the note above).
    template <typename T>
    bool holds() const
    {
        return valueType() == typeid(T);
    }
    template <typename T>
    const T& get() const;
    template <typename T>
    bool set(const T& value);
    // The value from its text, as a write of type "string" does; false when
    // the kind has no text form or refuses the text.
    bool setText(const kelString& text);

    // What the last read from a model file could not take as a number, one
    // message per field (element, text, the value used instead); emptied.
    kelStringVector takeUnreadFigures();

    // The value part of the parameter, its name and its kind's type name.
    virtual kelValue& asValue() = 0;
    const kelValue& asValue() const { return const_cast<ParameterBase*>(this)->asValue(); }
    kelString parameterName() const;
    kelString parameterTypeName() const;

protected:
    // A field whose text is no number: `used` is taken in its place.
    void noteUnreadFigure(const kelString& element, const kelString& text, const kelString& used);

    // The C++ type of the kind's value.
    virtual const std::type_info& valueType() const = 0;

    // The step both of the above share: every pending name is looked up in
    // model (may be null) and the pending state cleared; with errors, each
    // name that names nothing is reported. Nothing in kinds without object
    // references.
    virtual void settlePendingNames(VisibleModel* model, kelStringVector* errors);

    // The model behind a value manager, or the parameter's own model when
    // it is none.
    VisibleModel* lookupModel(kelValueManager* manager) const;

private:
    class StepRelay;

    VisibleModel* mModel = nullptr;
    std::unique_ptr<kelDataHolder> mIdHolder;
    std::unique_ptr<StepRelay> mRelay;
    kelStringVector mUnreadFigures;

    template <typename T>
    const TypedParameterAccess<T>& access() const;
};

// The typed face of a kind whose value is a T; the kinds get it through
// TypedParameter.
template <typename T>
class TypedParameterAccess : public ParameterBase
{
public:
    virtual const T& typedValue() const = 0;
    virtual bool setTypedValue(const T& value) = 0;

protected:
    const std::type_info& valueType() const final { return typeid(T); }
};

template <typename T>
const TypedParameterAccess<T>& ParameterBase::access() const
{
    if (!holds<T>())
        throw ParameterTypeError(parameterName(), parameterTypeName(), ParameterValueName<T>::name);
    return static_cast<const TypedParameterAccess<T>&>(*this);
}

template <typename T>
const T& ParameterBase::get() const
{
    return access<T>().typedValue();
}

template <typename T>
bool ParameterBase::set(const T& value)
{
    return const_cast<TypedParameterAccess<T>&>(access<T>()).setTypedValue(value);
}

} // namespace Vantor
