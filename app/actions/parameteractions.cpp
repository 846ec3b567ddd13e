// The model performer's handlers that change values inside a model while it
// runs: engine parameters by id, a parameter's default, succession
// probabilities, site trait values and an individual's trait value.
//
// A parameter is read and written through its type name; the kinds that a
// number, a yes/no word, a map of names or a list edit can change are worked
// out here and every other kind parses the text itself. Setting a parameter
// announces the change (the parameter does that, not these handlers).
#include "app/actions/modelactionperformer.h"

#include "app/core/action.h"
#include "app/actions/modelactionreadings.h"
#include "app/core/modelmanager.h"
#include "app/core/modelreadgate.h"
#include "app/ui/actiontextedit.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/individual.h"
#include "engine/core/modelaccess.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/trait.h"
#include "toolkit/base/alert.h"
#include "toolkit/data/keldataholder.h"
#include "toolkit/values/kelvalue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace nuvelo {

namespace {

using modelaction::applyOperation;
using modelaction::firstLowerLetter;

const char* const kMisconfigured = "Misconfigured action";
const int kFigures = 6;

int answerParameteractions(bool accepted)
{
    return accepted ? 0 : 1;
}

// Whether the individual is one of the site's living ones, found without
// reading it: an edit's individual may have been freed since it was shown.
bool livesIn(Vantor::SimulationSite* site, Vantor::Individual* individual)
{
    const std::vector<Vantor::Individual*> living = Vantor::livingIndividuals(site);
    return std::find(living.begin(), living.end(), individual) != living.end();
}

int setNumber(kelValue& value, const kelString& type, Action& action)
{
    float current = 0.0f;
    if (type == "int") {
        int32_t whole = 0;
        value.getValue(&whole, "int", kFigures);
        current = float(whole);
    } else {
        value.getValue(&current, "float", kFigures);
    }
    const float given = float(modelaction::number(action.getParam("value")));
    const kelString operation = action.getParam("operation");
    const float next = operation.isEmpty() ? given : applyOperation(current, given, operation);
    if (type == "int") {
        const int32_t whole = int32_t(next);
        return answerParameteractions(value.setValue(&whole, "int"));
    }
    return answerParameteractions(value.setValue(&next, "float"));
}

Vantor::Species* lookUp(Vantor::VisibleModel& model, Vantor::Species*, const kelString& name)
{
    return model.getSpecies(name);
}

Vantor::ModelSite* lookUp(Vantor::VisibleModel& model, Vantor::ModelSite*, const kelString& name)
{
    return model.getModelSite(name);
}

// A map of model objects to numbers, from "name:number" items joined by ","
// (or from the data holders prefix + name of the entries the map has now).
// Names that name nothing are left out, and so is every entry the text does
// not name.
template <typename T>
int setNumberMap(kelValue& value, const kelString& type, Action& action,
                 Vantor::VisibleModel& model)
{
    using Map = std::map<T*, float>;
    kelString text = action.getParam("value");
    const kelString prefix = action.getParam("dhprefix");
    if (text.isEmpty() && !prefix.isEmpty()) {
        Map current;
        value.getValue(&current, type, kFigures);
        kelStringVector items;
        for (const auto& entry : current) {
            const kelString name = entry.first->getName();
            items.push_back(name + ":" + kelDataHolder::getDataHolderValue(prefix + name));
        }
        text = kelString::joinWithComma(items);
    }
    Map numbers;
    for (const kelString& item : kelString::split(text, ',')) {
        const kelString name = item.beforeChar(':', false);
        if (T* object = lookUp(model, static_cast<T*>(nullptr), name))
            numbers[object] = float(modelaction::number(item.afterChar(':')));
    }
    return answerParameteractions(value.setValue(&numbers, type));
}

int setSpeciesList(kelValue& value, const kelString& type, Action& action,
                   Vantor::VisibleModel& model)
{
    std::vector<Vantor::Species*> list;
    value.getValue(&list, type, kFigures);
    Vantor::Species* species = model.getSpecies(action.getParam("value"));
    if (!species)
        return 1;
    const auto found = std::find(list.begin(), list.end(), species);
    switch (firstLowerLetter(action.getParam("operation"))) {
    case 'a':
        if (found != list.end())
            return 1;
        list.push_back(species);
        break;
    case 'r':
        if (found == list.end())
            return 1;
        list.erase(found);
        break;
    default:
        return 1;
    }
    return answerParameteractions(value.setValue(&list, type));
}

int setNumberList(kelValue& value, const kelString& type, Action& action)
{
    std::vector<double> list;
    value.getValue(&list, type, kFigures);
    const double x = modelaction::number(action.getParam("value"));
    const char operation = firstLowerLetter(action.getParam("operation"));
    for (double& element : list) {
        if (operation == 'a')
            element += x;
        else if (operation == 'r')
            element -= x;
        else if (operation == 'm')
            element *= x;
    }
    // The parameter may clamp the list; the edit counts as done either way.
    value.setValue(&list, type);
    return 0;
}

// The parameter the action names, or null after recording why.
kelValue* namedParameter(Vantor::VisibleModel& model, Action& action)
{
    kelValue* value = model.getValueForId(action.getParam("parameterid"));
    if (!value)
        action.fail("parameterid", "the model has no parameter with this id");
    return value;
}

} // namespace

int ModelActionPerformer::setParameter(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    kelValue* value = namedParameter(*model, action);
    if (!value)
        return 1;
    const kelString type = value->getTypeName().toLower();
    if (type == "int" || type == "float")
        return setNumber(*value, type, action);
    if (type == "bool") {
        // "yes" is false here: only a first t (any case) sets the flag.
        const bool flag = action.getParam("value").toBool(BoolReading::LowerStartsWithT);
        return answerParameteractions(value->setValue(&flag, "bool"));
    }
    if (type == "species number map")
        return setNumberMap<Vantor::Species>(*value, type, action, *model);
    if (type == "site number map")
        return setNumberMap<Vantor::ModelSite>(*value, type, action, *model);
    if ((type == "species vector" || type == "double vector") &&
        !action.getParam("operation").isEmpty()) {
        if (type == "species vector")
            return setSpeciesList(*value, type, action, *model);
        return setNumberList(*value, type, action);
    }
    // Text, and every kind that parses its own text form.
    const kelString text = action.getParam("value");
    return answerParameteractions(value->setValue(&text, "string"));
}

int ModelActionPerformer::setParameterToDefault(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    kelValue* value = namedParameter(*model, action);
    if (!value)
        return 1;
    value->resetToDefault();
    return 0;
}

int ModelActionPerformer::setSuccessionProbabilities(Action& action)
{
    Vantor::ConstructableModel* model = editableModel(action);
    if (!model)
        return 1;
    const kelString fromName = action.getParam("fromspecies");
    Vantor::Species* from = model->getSpecies(fromName);
    if (!from) {
        kelTools::alert(kMisconfigured, "The from species " + fromName +
                                            "was not found in the setsuccessionprobabilities action");
        return 1;
    }
    const kelStringVector names = kelString::split(action.getParam("tospecies"), ',');
    const kelStringVector probabilities = kelString::split(action.getParam("toprobabilities"), ',');
    if (names.size() != probabilities.size()) {
        kelTools::alert(kMisconfigured, "The number of species does not match the number of "
                                        "probabilities in a setsuccessionprobabilties action");
        return 1;
    }
    std::vector<Vantor::SpeciesProb> pairs;
    for (size_t i = 0; i < names.size(); ++i) {
        Vantor::Species* to = model->getSpecies(names[i]);
        if (!to) {
            kelTools::alert(kMisconfigured, "The to species " + names[i] +
                                                " was not found in the setsuccessionprobabilities action");
            return 1;
        }
        pairs.push_back({to, float(modelaction::number(probabilities[i]))});
    }
    return answerParameteractions(model->setSuccessionProbabilityVector(from, pairs));
}

int ModelActionPerformer::setSiteTrait(Action& action)
{
    Vantor::VisibleModel* model = findModel(action.getParam("model"));
    Vantor::ModelSite* site = model->getModelSite(action.getParam("site"));
    Vantor::SimulationSite* running = site ? site->getSimulationSite() : nullptr;
    const kelString trait = action.getParam("trait");
    if (!site)
        return action.fail("site", "the model has no site of this name");
    if (!site->getTrait(trait))
        return action.fail("trait", "the site has no trait of this name");
    if (!running)
        return 1;
    const kelString kind = action.getParam("traittype").toLower().left(4);
    if (kind == "quan") {
        const float given = float(modelaction::number(action.getParam("value")));
        const kelString operation = action.getParam("operation");
        const float current = running->getQuantTraitValue(trait);
        const float next = operation.isEmpty() ? given : applyOperation(current, given, operation);
        return answerParameteractions(running->setQuantTraitValue(trait, next));
    }
    if (kind == "disc")
        return answerParameteractions(running->setDiscreteTraitValue(trait, action.getParam("value")));
    return action.fail("traittype", "unknown trait type (quantitative or discrete)");
}

int ModelActionPerformer::setIndividualTrait(Action& action)
{
    auto* edit = kelViewable::findViewableAs<TraitTextEdit>(action.getParam("traittextedit"), "TraitTextEdit");
    if (!edit)
        return 1;
    ModelManager* manager = ModelManager::instance();
    auto* model = dynamic_cast<Vantor::ConstructableModel*>(
        manager ? manager->modelForKey(edit->getModel()) : nullptr);
    Vantor::SimulationSite* site = edit->getSite();
    auto* individual = dynamic_cast<Vantor::Individual*>(edit->getIndividual());
    if (!model || !site || !individual)
        return 1;
    // The edit's model need not be the one the action was queued for.
    if (modelInStep(model))
        return kModelBusy;
    if (!livesIn(site, individual))
        return 1;
    const kelString text = edit->getText();
    const kelString& name = edit->getTraitName();
    Vantor::Species* species = individual->getSpecies();
    Vantor::Trait* trait = species ? species->getTrait(name) : nullptr;
    if (trait && trait->asDiscreteTrait())
        model->setIndivDiscreteTraitValue(site, individual, name, text);
    else if (trait && trait->asQuantTrait())
        model->setIndivQuantTraitValue(site, individual, name, float(std::trunc(modelaction::number(text))));
    return 0;
}

} // namespace nuvelo
