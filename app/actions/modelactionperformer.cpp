#include "app/actions/modelactionperformer.h"

#include "app/actions/action.h"
#include "engine/core/visiblemodel.h"

namespace nuvelo {

const ActionTable<ModelActionPerformer>& ModelActionPerformer::actionTable()
{
    // A row without a handler is registered but not carried out yet.
    static const ActionTable<ModelActionPerformer> table(
        {
            {"enableimmigrationrules", nullptr},
            {"exterminateregion", nullptr},
            {"populateregion", nullptr},
            {"populationevent", nullptr},
            {"modelevent", nullptr},
            {"setparameter", nullptr},
            {"setparametertodefault", nullptr},
            {"setsuccessionprobabilities", nullptr},
            {"setsitetrait", nullptr},
            {"addmodelrule", nullptr},
            {"removemodelrule", nullptr},
            {"changemodelruleindex", nullptr},
            {"removemodeltrait", nullptr},
            {"addmodeltrait", nullptr},
            {"changemodeltraitindex", nullptr},
            {"changesitename", nullptr},
            {"changesiteindex", nullptr},
            {"removesite", nullptr},
            {"addsite", nullptr},
            {"removesiterule", nullptr},
            {"addsiterule", nullptr},
            {"changesiteruleindex", nullptr},
            {"removesitetrait", nullptr},
            {"addsitetrait", nullptr},
            {"changesitetraitindex", nullptr},
            {"changespeciesname", nullptr},
            {"removespecies", nullptr},
            {"addspecies", nullptr},
            {"changespeciesindex", nullptr},
            {"removepopulationrule", nullptr},
            {"addpopulationrule", nullptr},
            {"changepopulationruleindex", nullptr},
            {"removeimmigrationrule", nullptr},
            {"addimmigrationrule", nullptr},
            {"changeimmigrationruleindex", nullptr},
            {"removebehaviorrule", nullptr},
            {"removespeciestrait", nullptr},
            {"addspeciestrait", nullptr},
            {"changespeciestraitindex", nullptr},
            {"changeenvironmentname", nullptr},
            {"removeenvironment", nullptr},
            {"addenvironment", nullptr},
            {"changeenvironmentindex", nullptr},
            {"setmodeltimestep", nullptr},
            {"setmodelresetmode", nullptr},
            {"setselectedsite", nullptr},
            {"movespatialobject", nullptr},
            {"setindividualtrait", nullptr},
            {"savemodelxml", nullptr},
            {"loadmodelxml", nullptr},
            {"savesimfile", nullptr},
            {"loadsimfile", nullptr},
            {"storesimdata", nullptr},
            {"restoresimdata", nullptr},
        },
        kUnknownActionFormat);
    return table;
}

int ModelActionPerformer::perform(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model", true));
    if (!model)
        return 1;
    if (model->isProcessingStep())
        return kModelBusy;
    return dispatchAction(actionTable(), *this, action, action.getParam("action", true), 1);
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

} // namespace nuvelo
