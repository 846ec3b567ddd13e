/*
 * Front door for the actions that change a model. perform finds the model the action names, turns
 * the action away while that model is in a step, and otherwise passes it through one static table
 * to a handler. Exceptions from the handlers are caught there and end in an alert and the answer
 * 1. The remaining methods are shared helpers: they find the model for editing, a species or a
 * site, check a new name, and refresh the steppers after a change. A failed look-up is recorded on
 * the action and returned as null or empty, so the caller has to test the result before going on.
 */
#include "app/actions/modelactionperformer.h"

#include "app/core/action.h"
#include "app/actions/modelactionreadings.h"
#include "app/core/dostepper.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/vantorexception.h"
#include "toolkit/base/alert.h"

#include <exception>

namespace nuvelo {

namespace {

// Shared title of the alerts for engine errors and for refused names.
const char* const kErrorTitle = "Error";

} // namespace

ModelActionPerformer::ModelActionPerformer() : Broadcaster(3) {}

const ActionTable<ModelActionPerformer>& ModelActionPerformer::actionTable()
{
    using P = ModelActionPerformer;
    // Built once, on the first call; perform, actionNames and capabilityOf all read it, so the
    // names listed and the names carried out cannot differ. Some names share a handler:
    // "populationevent" and "modelevent" both lead to modelEvent, and the three names for adding a
    // model, site or species trait lead to addTrait. Such a handler receives only the action, so
    // whatever sets the names apart must be read from it.
    static const ActionTable<ModelActionPerformer> table(
        {
            // Run control, the model, its parameters and its structure, and
            // the model and run files (confined by the handlers to the folders
            // of the action's origin): the lab's own work, for pages and
            // downloaded modules alike.
            {"enableimmigrationrules", {&P::enableImmigrationRules, grant::both}},
            {"exterminateregion", {&P::exterminateRegion, grant::both}},
            {"populationevent", {&P::modelEvent, grant::both}},
            {"modelevent", {&P::modelEvent, grant::both}},
            {"populateregion", {&P::populateRegion, grant::both}},
            {"setparameter", {&P::setParameter, grant::both}},
            {"setparametertodefault", {&P::setParameterToDefault, grant::both}},
            {"setsuccessionprobabilities", {&P::setSuccessionProbabilities, grant::both}},
            {"setsitetrait", {&P::setSiteTrait, grant::both}},
            {"addmodelrule", {&P::addModelRule, grant::both}},
            {"removemodelrule", {&P::removeModelRule, grant::both}},
            {"changemodelruleindex", {&P::changeModelRuleIndex, grant::both}},
            {"removemodeltrait", {&P::removeModelTrait, grant::both}},
            {"addmodeltrait", {&P::addTrait, grant::both}},
            {"changemodeltraitindex", {&P::changeModelTraitIndex, grant::both}},
            {"changesitename", {&P::changeSiteName, grant::both}},
            {"changesiteindex", {&P::changeSiteIndex, grant::both}},
            {"removesite", {&P::removeSite, grant::both}},
            {"addsite", {&P::addSite, grant::both}},
            {"changesiteruleindex", {&P::changeSiteRuleIndex, grant::both}},
            {"removesiterule", {&P::removeSiteRule, grant::both}},
            {"addsiterule", {&P::addSiteRule, grant::both}},
            {"movespatialobject", {&P::moveSpatialObject, grant::both}},
            {"removesitetrait", {&P::removeSiteTrait, grant::both}},
            {"addsitetrait", {&P::addTrait, grant::both}},
            {"changesitetraitindex", {&P::changeSiteTraitIndex, grant::both}},
            {"changespeciesname", {&P::changeSpeciesName, grant::both}},
            {"removespecies", {&P::removeSpecies, grant::both}},
            {"addspecies", {&P::addSpecies, grant::both}},
            {"changespeciesindex", {&P::changeSpeciesIndex, grant::both}},
            {"removepopulationrule", {&P::removePopulationRule, grant::both}},
            {"addpopulationrule", {&P::addPopulationRule, grant::both}},
            {"changepopulationruleindex", {&P::changePopulationRuleIndex, grant::both}},
            {"removeimmigrationrule", {&P::removeImmigrationRule, grant::both}},
            {"addimmigrationrule", {&P::addImmigrationRule, grant::both}},
            {"changeimmigrationruleindex", {&P::changeImmigrationRuleIndex, grant::both}},
            {"removebehaviorrule", {&P::removeBehaviorRule, grant::both}},
            {"removespeciestrait", {&P::removeSpeciesTrait, grant::both}},
            {"addspeciestrait", {&P::addTrait, grant::both}},
            {"changespeciestraitindex", {&P::changeSpeciesTraitIndex, grant::both}},
            {"changeenvironmentname", {&P::changeEnvironmentName, grant::both}},
            {"removeenvironment", {&P::removeEnvironment, grant::both}},
            {"addenvironment", {&P::addEnvironment, grant::both}},
            {"changeenvironmentindex", {&P::changeEnvironmentIndex, grant::both}},
            // confined to the folders of the action's origin by the handler
            {"loadmodelxml", {&P::loadModelXml, grant::both}},
            {"savemodelxml", {&P::saveModelXml, grant::both}}, // the same
            {"loadsimfile", {&P::loadSimFile, grant::both}}, // the same
            {"savesimfile", {&P::saveSimFile, grant::both}}, // the same
            {"storesimdata", {&P::storeSimData, grant::both}},
            {"restoresimdata", {&P::restoreSimData, grant::both}},
            {"setmodeltimestep", {&P::setModelTimestep, grant::both}},
            {"setmodelresetmode", {&P::setModelResetMode, grant::both}},
            {"setselectedsite", {&P::setSelectedSite, grant::both}},
            {"setindividualtrait", {&P::setIndividualTrait, grant::both}},
        },
        kUnknownActionFormat);
    return table;
}

int ModelActionPerformer::perform(Action& action)
{
    // This look-up comes first because the busy test needs the model. An action whose model cannot
    // be found therefore fails before its own name is even examined.
    Vantor::VisibleModel* model = findModel(action.getParam("model", true));
    if (!model)
        return failNoModel(action, "model");
    // Tested before dispatch, so no handler touches a model in the middle of a step. The answer is
    // 2, which a caller can tell apart from the 1 of a failed action.
    if (model->isProcessingStep())
        return kModelBusy;
    // An engine error ends the action, never the program.
    try {
        return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 1);
    } catch (const Vantor::VantorException& error) {
        kelTools::alert(kErrorTitle, error.getMessage());
    } catch (const std::exception& error) {
        kelTools::alert(kErrorTitle, error.what());
    }
    // Reached only after one of the two catches; a handler that returns normally has its answer
    // passed on from inside the try block.
    return 1;
}

Vantor::VisibleModel* ModelActionPerformer::modelFor(Action& action,
                                                     Vantor::VisibleModel* defaultModel)
{
    const kelString id = action.getParam("model", true);
    Vantor::VisibleModel* named = id.isEmpty() ? nullptr : findModel(id);
    // More lenient than perform: an id that matches no model falls back to the default model just
    // as an empty id does. With "model=lake" and no such model, this returns defaultModel, while
    // perform ends in failNoModel.
    return named ? named : defaultModel;
}

kelStringVector ModelActionPerformer::actionNames() const
{
    return actionTable().names();
}

const Capability* ModelActionPerformer::capabilityOf(const kelString& name) const
{
    return capabilityInTable(actionTable(), name);
}

bool ModelActionPerformer::readsKeys(const Action& action, kelStringVector& keys) const
{
    // Lists three names only. The name is matched in its evaluated form, the same form perform
    // dispatches on, so both see the same action.
    static const ActionKeyTable table = {
        {"setparameter", {"parameterid", "value", "operation", "dhprefix"}},
        {"setparametertodefault", {"parameterid"}},
        {"setsitetrait", {"site", "trait", "traittype", "value", "operation"}},
    };
    return keysFromTable(table, action.getParam("action", true), keys);
}

Vantor::ConstructableModel* ModelActionPerformer::editableModel(Action& action)
{
    // A dynamic_cast of null is null, so a model that was not found and a model without the
    // editing interface look the same to the caller.
    return dynamic_cast<Vantor::ConstructableModel*>(findModel(action.getParam("model")));
}

namespace {
// The part a look-up found; null after recording on the action that the
// model has no part of that kind by the name the key gives.
template <typename Part>
Part* foundOrRecorded(Part* part, const Action& action, const char* key, const char* kind)
{
    // Hands the pointer back unchanged, so a look-up and its error record fit into one return
    // statement. For kind "species" the text reads "the model has no species of this name". It
    // must start as a kelString, since two plain character pointers cannot be added.
    if (!part)
        action.fail(key, kelString("the model has no ") + kind + " of this name");
    return part;
}
} // namespace

Vantor::Species* ModelActionPerformer::namedSpecies(Vantor::VisibleModel& model, const Action& action,
                                                   const char* key)
{
    return foundOrRecorded(model.getSpecies(action.getParam(key)), action, key, "species");
}

Vantor::ModelSite* ModelActionPerformer::namedSite(Vantor::VisibleModel& model, const Action& action,
                                                   const char* key)
{
    return foundOrRecorded(model.getModelSite(action.getParam(key)), action, key, "site");
}

kelString ModelActionPerformer::newName(const Action& action, const char* key, const kelString& refusal)
{
    const kelString name = action.getParam(key);
    // Trimming serves the test only: a name of nothing but blanks is refused, while " lake " is
    // returned with its blanks. The caller recognises a refusal by the empty result and must then
    // leave the model alone.
    if (name.trimmed().isEmpty()) {
        kelTools::alert(kErrorTitle, refusal + name);
        // Recorded as already alerted, because the user has just been shown the refusal in the
        // line above.
        action.failAlerted(key, "no name given");
        return kelString();
    }
    return name;
}

void ModelActionPerformer::refreshUnlessSuppressed(Action& action, Vantor::VisibleModel* model)
{
    // Without "noupdate" the steppers are refreshed, so an action has to ask for silence
    // explicitly. This suits a series of edits in which only the last one needs to update the
    // display.
    if (!action.getParam("noupdate").toBool(BoolReading::LowerEqualsTrue))
        DoStepper::updateAllSteppers(model, nullptr);
}

} // namespace nuvelo
