/*
 * Registers models in two maps that must agree: models_ finds a model by id, slots_ finds id, step
 * state and proxy by model. Loading ends in addModel, which fills both; removal goes through
 * retire(), which drops the slot and parks the model in retired_ until deleteRetiredModels()
 * deletes it. busyModels_ counts the slots that are not idle, so every change of a step state has
 * to pass through setStepState() or retire(). The default model is a plain pointer into the same
 * set, published by id to the broadcaster whenever it changes.
 */
#include "app/core/modelmanager.h"

#include "app/core/actionmanagerlink.h"
#include "app/core/modelslotproxy.h"
#include "app/core/nuveloapp.h"
#include "engine/core/constructablemodel.h"
#include "engine/core/modelaccess.h"
#include "toolkit/base/alert.h"
#include "toolkit/events/broadcaster.h"
#include "toolkit/io/kelfileutils.h"
#include "toolkit/xml/kelxmlelement.h"

#include <algorithm>

namespace nuvelo {

namespace {

ModelManager* sManager = nullptr;

const char* const kModelDeleted = "ModelDeleted";

bool namesDefault(const kelString& id)
{
    return id.isEmpty() || id.left(7).toLower() == "default";
}

void broadcastDeleted(const kelString& id)
{
    Broadcaster broadcaster(3);
    broadcaster.broadcast(kModelDeleted, Broadcaster::kAllModels, 0, {{"model", id}});
}

} // namespace

ModelManager::ModelManager()
{
    sManager = this;
    previousDirectory_ = ModelDirectory::setInstance(this);
}

ModelManager::~ModelManager()
{
    // Steps still running end before anything they use goes away.
    for (auto& entry : slots_)
        entry.second.proxy.reset();
    // Registered models join those already retired, so one pass below deletes both.
    for (auto& entry : models_)
        retired_.push_back(entry.second);
    models_.clear();
    slots_.clear();
    setDefaultModel(nullptr);
    deleteRetiredModels();
    // Put back only if this manager is still the one installed; a directory set since then stays.
    if (ModelDirectory::instance() == this)
        ModelDirectory::setInstance(previousDirectory_);
    if (sManager == this)
        sManager = nullptr;
}

ModelManager* ModelManager::instance()
{
    return sManager;
}

void ModelManager::setDefaultModel(Vantor::VisibleModel* model)
{
    defaultModel_ = model;
    // The id comes from slots_, so a model needs its slot before it can become the default;
    // without one the published name would be empty.
    Broadcaster::sDefaultModelName = model ? getModelId(model) : kelString();
}

void ModelManager::addModel(const kelString& id, Vantor::ConstructableModel* model, bool isDefault)
{
    if (!model)
        return;
    if (!model->setModelName(id))
        kelTools::alert("Error", "Invalid model name: " + id);
    // When the same object is added again under its own id, this retires it, and the erase from
    // retired_ below takes it back before it can be deleted while registered.
    removeModel(id);
    // The same object under another id would be registered twice, and
    // retired twice: it moves instead.
    if (slots_.count(model)) {
        // A copy: removing the model drops the slot that holds the id.
        const kelString oldId = slots_[model].id;
        // removeOne() still reads its argument for the broadcast after the slot is erased, so a
        // reference into the slot would dangle.
        removeOne(oldId);
    }
    retired_.erase(std::remove(retired_.begin(), retired_.end(), model), retired_.end());

    models_[id] = model;
    ModelSlot& slot = slots_[model];
    slot.id = id;
    slot.stepState = Idle;
    slot.proxy = std::make_unique<ModelSlotProxy>(model);
    if (NuveloApp* app = NuveloApp::instance())
        app->initRunState(model);
    ActionManagerLink::fileModelQueue(model);
    // Comes after the slot has its id, which setDefaultModel() looks up.
    if (isDefault || !defaultModel_)
        setDefaultModel(model);
}

void ModelManager::removeModel(const kelString& id)
{
    if (id != Broadcaster::kAllModels) {
        removeOne(id);
        return;
    }
    // Iterates over a copy, so that a change to models_ made by something the loop calls cannot
    // invalidate the iterator.
    const std::map<kelString, Vantor::VisibleModel*> models = models_;
    for (const auto& entry : models) {
        Vantor::VisibleModel* model = entry.second;
        if (NuveloApp* app = NuveloApp::instance())
            app->removeRunState(model);
        ActionManagerLink::retireModelQueue(entry.first, model);
        retire(model);
        broadcastDeleted(entry.first);
    }
    models_.clear();
    setDefaultModel(nullptr);
}

void ModelManager::removeOne(const kelString& id)
{
    auto found = models_.find(id);
    if (found == models_.end())
        return;
    Vantor::VisibleModel* model = found->second;
    // No other model is promoted here: the default stays null until the next addModel(), which
    // then makes its model the default whatever isDefault says.
    if (model == defaultModel_)
        setDefaultModel(nullptr);
    if (NuveloApp* app = NuveloApp::instance())
        app->removeRunState(model);
    ActionManagerLink::retireModelQueue(id, model);
    // Erased before the broadcast, so a listener that looks the id up no longer finds the retired
    // model under it.
    models_.erase(found);
    retire(model);
    broadcastDeleted(id);
}

// Waits for a running step, drops the model's slot and proxy and keeps the
// model for later deletion.
void ModelManager::retire(Vantor::VisibleModel* model)
{
    auto slot = slots_.find(model);
    if (slot != slots_.end()) {
        // The slot leaves with its busy state, so its share of the count is taken off here; a
        // later setStepState() for this model finds no slot and changes nothing.
        if (slot->second.stepState != Idle)
            --busyModels_;
        ModelSlotProxy* proxy = slot->second.proxy.release();
        proxy->waitForStep();
        // A proxy in the middle of a delivery has its own code on the call stack, so its deletion
        // is left to the event loop.
        if (proxy->isDelivering())
            proxy->deleteLater();
        else
            delete proxy;
        slots_.erase(slot);
    }
    // The ids its parameters registered go with it: the next lab's model
    // takes them while this one waits for its deletion.
    Vantor::releaseParameterIds(model);
    retired_.push_back(model);
}

void ModelManager::deleteRetiredModels()
{
    // Swapped out first: a model retired while these are being deleted lands in the emptied member
    // list and waits for the next call.
    std::vector<Vantor::VisibleModel*> retired;
    retired.swap(retired_);
    for (Vantor::VisibleModel* model : retired)
        delete model;
}

Vantor::VisibleModel* ModelManager::getModel(const kelString& id) const
{
    auto found = models_.find(id);
    if (found != models_.end())
        return found->second;
    // Only the first seven letters count: with no model of that id, "DefaultMap" gives the default
    // model here, while getModels() returns nothing for it.
    return namesDefault(id) ? defaultModel_ : nullptr;
}

std::vector<Vantor::VisibleModel*> ModelManager::getModels(const kelString& id) const
{
    std::vector<Vantor::VisibleModel*> result;
    if (id == Broadcaster::kAllModels) {
        result.reserve(models_.size());
        for (const auto& entry : models_)
            result.push_back(entry.second);
    } else if (auto found = models_.find(id); found != models_.end()) {
        result.push_back(found->second);
    }
    // "ALL_MODELS" with no models registered stays empty, since it is neither "" nor "default".
    if (result.empty() && defaultModel_ && (id.isEmpty() || id.toLower() == "default"))
        result.push_back(defaultModel_);
    return result;
}

Vantor::VisibleModel* ModelManager::modelForKey(ActionQueueKey* key) const
{
    // Only a registered model's address is looked up; a key that is none is
    // never cast.
    for (const auto& entry : slots_)
        if (static_cast<ActionQueueKey*>(entry.first) == key)
            return entry.first;
    return nullptr;
}

kelString ModelManager::getModelId(Vantor::VisibleModel* model) const
{
    auto slot = slots_.find(model);
    return slot == slots_.end() ? kelString() : slot->second.id;
}

int ModelManager::getStepState(Vantor::VisibleModel* model) const
{
    auto slot = slots_.find(model);
    // 0 is none of the StepState values, which start at 1, so an unregistered model can be told
    // from an idle one.
    return slot == slots_.end() ? 0 : slot->second.stepState;
}

void ModelManager::setStepState(Vantor::VisibleModel* model, int state)
{
    auto slot = slots_.find(model);
    if (slot == slots_.end())
        return;
    const bool wasBusy = slot->second.stepState != Idle;
    const bool isBusy = state != Idle;
    // Moves only when the model crosses between idle and busy: Idle to Stepping adds 1, Stepping
    // to Finished adds 1 - 1 = 0, Finished to Idle takes 1 off.
    busyModels_ += int(isBusy) - int(wasBusy);
    slot->second.stepState = state;
}

ModelSlotProxy* ModelManager::getStepProxy(Vantor::VisibleModel* model) const
{
    auto slot = slots_.find(model);
    return slot == slots_.end() ? nullptr : slot->second.proxy.get();
}

kelString modelLoadMessage(const kelString& path, const kelStringVector& errors)
{
    kelString message = "Error(s) loading model " + path + ":";
    for (const kelString& error : errors)
        message.append("\n" + error);
    return message;
}

bool ModelManager::loadModelList(std::vector<kelXMLElement*>& containers,
                                 const kelString& experimentPath)
{
    bool loaded = false;
    // Cleared once per list and not per container, so failures from all its containers add up.
    failedIds_.clear();
    for (kelXMLElement* container : containers)
        loaded = loadModelEntry(container, experimentPath) || loaded;
    containers.clear();
    return loaded;
}

bool ModelManager::loadModelEntry(kelXMLElement* container, const kelString& experimentPath)
{
    if (!container)
        return false;
    kelXMLElementVector entries;
    container->getChildren(entries, {"Model"});
    bool loaded = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        kelXMLElement* entry = entries[i];
        const kelString id = entry->getChildText("Id");
        const kelString path = NuveloApp::currentModulePath() + "/" + entry->getChildText("Path");
        if (id.isEmpty())
            continue;
        if (!kelFileUtils::fileExists(path)) {
            kelTools::alert("Error", "The model file " + path + " named by the Model element '" + id +
                                         "' does not exist" + kelFileUtils::absenceNote(path) + ".");
            failedIds_.insert(id);
            continue;
        }
        // Held as a raw pointer from here: addModel() takes it over on success, the failure branch
        // deletes it.
        Vantor::ConstructableModel* model = Vantor::makeModel().release();
        model->setExpDir(experimentPath);
        kelStringVector errors;
        if (model->loadModel(path, &errors)) {
            const kelXMLElement* isDefault = entry->getChild("Default");
            // The container's first entry becomes the default if it loads, and a later one marked
            // "Default" replaces it. With entries A, B and C, and C marked, the default goes from
            // A to C.
            addModel(id, model, i == 0 || (isDefault && isDefault->getBoolValue()));
            loaded = true;
        } else {
            delete model;
            failedIds_.insert(id);
        }
        // Errors are shown after a successful load too, as the engine may report some and still
        // return true.
        if (!errors.empty())
            kelTools::alert("Error", modelLoadMessage(path, errors));
    }
    return loaded;
}

ActionQueueKey* ModelManager::findModel(const kelString& id)
{
    return getModel(id);
}

kelString ModelManager::modelName(ActionQueueKey* model)
{
    // The key is matched against registered models before use, so one whose model has been retired
    // gives "" instead of being dereferenced.
    Vantor::VisibleModel* registered = modelForKey(model);
    return registered ? registered->getModelName() : kelString();
}

} // namespace nuvelo
