// ModelActionPerformer: the actions that change a model (rules, sites,
// species, environments, traits, parameters, populations and events, model
// and simulation-data files).
//
// Made and registered in every mode. Every action names its model ("model",
// the default model when empty) and belongs to that model's queue, so it
// waits while the model steps; a model still in a step answers 2 and nothing
// changes. Owned by the action manager; main thread only.
//
// The performer keeps no state: each handler finds its model and the model's
// parts afresh by name, and a name that names nothing leaves the model as it
// was and answers 1. The handlers live by family in their own files
// (modelfileactions, parameteractions, populationactions, modeleditactions);
// the one dispatch table here maps every name to its handler.
//
// An engine error raised inside a handler is caught here, shown in an alert
// and answered with 1: the model stays as the engine left it and the program
// runs on.
//
// Events go out through the performer's own broadcaster (mode 3: the global
// listeners and its own).
#pragma once

#include "app/actions/actionperformer.h"
#include "toolkit/events/broadcaster.h"

namespace Vantor {
class ConstructableModel;
class ModelSite;
class Species;
}

namespace nuvelo {

class ModelActionPerformer : public ActionPerformer, public Broadcaster
{
public:
    // The answer while the action's model is in a step.
    static constexpr int kModelBusy = 2;

    ModelActionPerformer();

    int perform(Action& action) override;
    Vantor::VisibleModel* modelFor(Action& action, Vantor::VisibleModel* defaultModel) override;
    kelStringVector actionNames() const override;
    const Capability* capabilityOf(const kelString& name) const override;
    bool readsKeys(const Action& action, kelStringVector& keys) const override;

    static const ActionTable<ModelActionPerformer>& actionTable();

    // The species or site the parameter key names; null after recording on
    // the action that the model has none of that name.
    static Vantor::Species* namedSpecies(Vantor::VisibleModel& model, const Action& action, const char* key);
    static Vantor::ModelSite* namedSite(Vantor::VisibleModel& model, const Action& action, const char* key);

private:
    // The model the action names, as the editing interface (null when the
    // model does not offer it).
    static Vantor::ConstructableModel* editableModel(Action& action);
    // The new name a structure edit gives; empty after recording on the
    // action that it gave none and telling the user in the refusal's alert.
    static kelString newName(const Action& action, const char* key, const kelString& refusal);
    // Refreshes the model's steppers unless "noupdate" is true-text.
    static void refreshUnlessSuppressed(Action& action, Vantor::VisibleModel* model);

    // Model file and simulation data.
    void broadcastRunChanged(const kelString& id, Vantor::VisibleModel* model);
    int loadSimFile(Action& action);
    int saveSimFile(Action& action);
    int storeSimData(Action& action);
    int restoreSimData(Action& action);
    int loadModelXml(Action& action);
    int saveModelXml(Action& action);
    int setModelTimestep(Action& action);
    int setModelResetMode(Action& action);
    int setSelectedSite(Action& action);

    // Parameter and trait values.
    int setParameter(Action& action);
    int setParameterToDefault(Action& action);
    int setSuccessionProbabilities(Action& action);
    int setSiteTrait(Action& action);
    int setIndividualTrait(Action& action);

    // Populations, regions and events.
    int enableImmigrationRules(Action& action);
    int exterminateRegion(Action& action);
    int populateRegion(Action& action);
    int modelEvent(Action& action);
    int moveSpatialObject(Action& action);

    // Model structure.
    int addSite(Action& action);
    int removeSite(Action& action);
    int changeSiteName(Action& action);
    int changeSiteIndex(Action& action);
    int addSpecies(Action& action);
    int removeSpecies(Action& action);
    int changeSpeciesName(Action& action);
    int changeSpeciesIndex(Action& action);
    int removeEnvironment(Action& action);
    int changeEnvironmentName(Action& action);
    int changeEnvironmentIndex(Action& action);
    int addEnvironment(Action& action);
    int addModelRule(Action& action);
    int removeModelRule(Action& action);
    int changeModelRuleIndex(Action& action);
    int addSiteRule(Action& action);
    int removeSiteRule(Action& action);
    int changeSiteRuleIndex(Action& action);
    int addPopulationRule(Action& action);
    int removePopulationRule(Action& action);
    int changePopulationRuleIndex(Action& action);
    using RuleIndexChange = bool (Vantor::Species::*)(Vantor::ModelSite*, int, int);
    int changeSpeciesRuleIndex(Action& action, RuleIndexChange change);
    int addImmigrationRule(Action& action);
    int removeImmigrationRule(Action& action);
    int changeImmigrationRuleIndex(Action& action);
    int removeBehaviorRule(Action& action);
    int removeModelTrait(Action& action);
    int removeSiteTrait(Action& action);
    int removeSpeciesTrait(Action& action);
    int changeModelTraitIndex(Action& action);
    int changeSiteTraitIndex(Action& action);
    int changeSpeciesTraitIndex(Action& action);
    int addTrait(Action& action);
};

} // namespace nuvelo
