// ModelEventMF: a named function-based event. It wraps one model function
// (a function-based behaviour or environment rule) and evaluates it once, or
// once for every individual of a species in a site, with the function's
// focal values set.
//
// Ownership: the event owns its function and deletes it. It is not a
// parameter owner and keeps no run-time state of its own.
#pragma once

#include "toolkit/text/kelstring.h"

class kelXMLElement;

#include <memory>

namespace Vantor {

class Individual;
class ModelFunction;
class ModelSite;
class Species;

class ModelEventMF
{
public:
    ModelEventMF(kelString name, ModelFunction* function);
    ModelEventMF(const ModelEventMF&) = delete;
    ModelEventMF& operator=(const ModelEventMF&) = delete;
    virtual ~ModelEventMF();

    kelString getName() const { return mName; }
    ModelFunction* getFunction() const { return mFunction.get(); }

    // Without forAll: the function's "focal site" and "focal individual"
    // (when it has those roles) become the site and the individual, and the
    // evaluation's result is returned. With forAll: evaluated once for every
    // live individual of the species in the site's run-time site, in list
    // order; true. Without a site (or a run-time site) there are no
    // individuals to run for: false. No function: false.
    virtual bool doEvent(ModelSite* site, Individual* individual, Species* species, bool forAll);

    // "EventBehaviorRuleMF" or "EventEnvironmentRuleMF" with "EventName" and
    // the children of the function's own element; null when the function
    // writes none.
    kelXMLElement* makeXMLRepresentation();

private:
    kelString mName;
    std::unique_ptr<ModelFunction> mFunction;
};

} // namespace Vantor
