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
#pragma once

#include "toolkit/events/broadcaster.h"
#include "toolkit/events/listener.h"
#include "toolkit/text/kelstring.h"

#include <memory>

class kelDataHolder;
class kelValue;
class kelValueManager;

namespace Vantor {

class ModelSite;
class Species;
class Trait;
class VisibleModel;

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
    // unless it came as "native-no-link", then the change is announced.
    void passOnAndAnnounce(kelValue& value, const kelString& type);

    void setParameterModel(VisibleModel* model) { mModel = model; }
    VisibleModel* getParameterModel() const { return mModel; }

    // The holder that shows the parameter under its id; replaces (and deletes)
    // the one held before. Null takes it out.
    void setIdHolder(kelDataHolder* holder);
    kelDataHolder* getIdHolder() const { return mIdHolder.get(); }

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

protected:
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
};

} // namespace Vantor
