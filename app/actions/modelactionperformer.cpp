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

const char* const kErrorTitle = "Error";

} // namespace

ModelActionPerformer::ModelActionPerformer() : Broadcaster(3) {}

const ActionTable<ModelActionPerformer>& ModelActionPerformer::actionTable()
{
    using P = ModelActionPerformer;
    static const ActionTable<ModelActionPerformer> table(
        {
            {"enableimmigrationrules", &P::enableImmigrationRules},
            {"exterminateregion", &P::exterminateRegion},
            {"populationevent", &P::modelEvent},
            {"modelevent", &P::modelEvent},
            {"populateregion", &P::populateRegion},
            {"setparameter", &P::setParameter},
            {"setparametertodefault", &P::setParameterToDefault},
            {"setsuccessionprobabilities", &P::setSuccessionProbabilities},
            {"setsitetrait", &P::setSiteTrait},
            {"addmodelrule", &P::addModelRule},
            {"removemodelrule", &P::removeModelRule},
            {"changemodelruleindex", &P::changeModelRuleIndex},
            {"removemodeltrait", &P::removeModelTrait},
            {"addmodeltrait", &P::addTrait},
            {"changemodeltraitindex", &P::changeModelTraitIndex},
            {"changesitename", &P::changeSiteName},
            {"changesiteindex", &P::changeSiteIndex},
            {"removesite", &P::removeSite},
            {"addsite", &P::addSite},
            {"changesiteruleindex", &P::changeSiteRuleIndex},
            {"removesiterule", &P::removeSiteRule},
            {"addsiterule", &P::addSiteRule},
            {"movespatialobject", &P::moveSpatialObject},
            {"removesitetrait", &P::removeSiteTrait},
            {"addsitetrait", &P::addTrait},
            {"changesitetraitindex", &P::changeSiteTraitIndex},
            {"changespeciesname", &P::changeSpeciesName},
            {"removespecies", &P::removeSpecies},
            {"addspecies", &P::addSpecies},
            {"changespeciesindex", &P::changeSpeciesIndex},
            {"removepopulationrule", &P::removePopulationRule},
            {"addpopulationrule", &P::addPopulationRule},
            {"changepopulationruleindex", &P::changePopulationRuleIndex},
            {"removeimmigrationrule", &P::removeImmigrationRule},
            {"addimmigrationrule", &P::addImmigrationRule},
            {"changeimmigrationruleindex", &P::changeImmigrationRuleIndex},
            {"removebehaviorrule", &P::removeBehaviorRule},
            {"removespeciestrait", &P::removeSpeciesTrait},
            {"addspeciestrait", &P::addTrait},
            {"changespeciestraitindex", &P::changeSpeciesTraitIndex},
            {"changeenvironmentname", &P::changeEnvironmentName},
            {"removeenvironment", &P::removeEnvironment},
            {"addenvironment", &P::addEnvironment},
            {"changeenvironmentindex", &P::changeEnvironmentIndex},
            {"loadmodelxml", &P::loadModelXml},
            {"savemodelxml", &P::saveModelXml},
            {"loadsimfile", &P::loadSimFile},
            {"savesimfile", &P::saveSimFile},
            {"storesimdata", &P::storeSimData},
            {"restoresimdata", &P::restoreSimData},
            {"setmodeltimestep", &P::setModelTimestep},
            {"setmodelresetmode", &P::setModelResetMode},
            {"setselectedsite", &P::setSelectedSite},
            {"setindividualtrait", &P::setIndividualTrait},
        },
        kUnknownActionFormat);
    return table;
}

int ModelActionPerformer::perform(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model", true));
    if (!model)
        return failNoModel(action, "model");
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
    return 1;
}

Vantor::VisibleModel* ModelActionPerformer::modelFor(Action& action,
                                                     Vantor::VisibleModel* defaultModel)
{
    const kelString id = action.getParam("model", true);
    Vantor::VisibleModel* named = id.isEmpty() ? nullptr : findModel(id);
    return named ? named : defaultModel;
}

kelStringVector ModelActionPerformer::actionNames() const
{
    return actionTable().names();
}

bool ModelActionPerformer::readsKeys(const Action& action, kelStringVector& keys) const
{
    static const ActionKeyTable table = {
        {"setparameter", {"parameterid", "value", "operation", "dhprefix"}},
        {"setparametertodefault", {"parameterid"}},
        {"setsitetrait", {"site", "trait", "traittype", "value", "operation"}},
    };
    return keysFromTable(table, action.getParam("action", true), keys);
}

Vantor::ConstructableModel* ModelActionPerformer::editableModel(Action& action)
{
    return dynamic_cast<Vantor::ConstructableModel*>(findModel(action.getParam("model")));
}

namespace {
// The part a look-up found; null after recording on the action that the
// model has no part of that kind by the name the key gives.
template <typename Part>
Part* foundOrRecorded(Part* part, const Action& action, const char* key, const char* kind)
{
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
    if (name.trimmed().isEmpty()) {
        kelTools::alert(kErrorTitle, refusal + name);
        action.failAlerted(key, "no name given");
        return kelString();
    }
    return name;
}

void ModelActionPerformer::refreshUnlessSuppressed(Action& action, Vantor::VisibleModel* model)
{
    if (!action.getParam("noupdate").toBool(BoolReading::LowerEqualsTrue))
        DoStepper::updateAllSteppers(model, nullptr);
}

} // namespace nuvelo
