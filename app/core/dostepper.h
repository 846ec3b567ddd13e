// DoStepper: the base of everything that refreshes after a model has
// finished a time step (landscapes, graphs, tables, time-step labels,
// formatters...).
//
// Steppers live in one process-wide registry keyed by name (an ordered
// multimap; several may share a name; a new stepper waits under "" until it
// is configured). The step loop, the model actions and "updatedosteppers"
// refresh them from there. A stepper refreshes only in the time steps its
// filter accepts, never while its model is in a background step, and, with
// changedOnly set, at most once per time step. afterStep runs after every
// refresh pass whether or not doStep ran.
//
// The registry does not own its steppers; a stepper leaves it when it is
// destroyed, also from inside a refresh pass. Main thread only.
#pragma once

#include "app/core/statowner.h"
#include "app/core/timestepfilter.h"
#include "toolkit/text/kelstring.h"

#include <cstdint>

class kelXMLElement;

namespace Vantor {
class VisibleModel;
}

namespace nuvelo {

class ModelUser;

class DoStepper : public TimestepFilter, public StatOwner
{
public:
    // modelUser: how the stepper reaches its model (not owned; may be null).
    explicit DoStepper(ModelUser* modelUser);
    ~DoStepper() override;

    // Refresh for the model's current time step.
    virtual void doStep() = 0;
    // Runs after every refresh pass.
    virtual void afterStep() = 0;

    // Moves the stepper's registry entries to one under name (nothing for "").
    void registerStepper(const kelString& name);
    // Registers under name, loads the element's statistics and filter rules
    // and its "ValidSteps"/"Step" list (each step one one-step range).
    void configure(const kelString& name, kelXMLElement* element);
    // The children of the element configure reads (its statistics and its
    // timestep filter's rules).
    static const kelStringVector& readKeys();
    // True when the model is idle and the filter (and changedOnly) accept its
    // current time step, which is handed out in either case.
    bool shouldStep(int32_t& timestep);

    // The model the stepper follows, null when none is registered for it.
    Vantor::VisibleModel* getStepperModel() const;
    ModelUser* getModelUser() const { return modelUser_; }
    void setModelUser(ModelUser* modelUser) { modelUser_ = modelUser; }
    int32_t getLastStep() const { return lastStep_; }
    void setChangedOnly(bool changedOnly) { changedOnly_ = changedOnly; }
    bool getChangedOnly() const { return changedOnly_; }

    // The first stepper registered under exactly name; null for "".
    static DoStepper* findStepper(const kelString& name);
    // One refresh pass over the registry, in name order: steppers of other
    // models (when model is given) and excluded are skipped; doStep runs
    // when shouldStep accepts and records the step; afterStep runs always.
    static void updateAllSteppers(Vantor::VisibleModel* model, DoStepper* excluded);
    // Queued: "action=updatedosteppers*stepper=" + name goes on the action
    // manager's queue. Otherwise the first stepper under name refreshes
    // (doStep or afterStep) without recording the step.
    static void updateSteppersByName(const kelString& name, bool queued);
    // Every registered stepper redraws (afterStep) without a refresh.
    static void redrawAllSteppers();
    // Forgets the last refreshed step of the model's steppers (all for null).
    static void resetLastSteps(Vantor::VisibleModel* model);
    // Empties the registry; the steppers themselves live on.
    static void clearRegistry();

private:
    void unregister();

    ModelUser* modelUser_ = nullptr;
    int32_t lastStep_ = -1;
    bool changedOnly_ = false;
};

} // namespace nuvelo
