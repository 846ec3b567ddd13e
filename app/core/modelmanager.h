// ModelManager: the registry of the simulation models the current lab has
// loaded, by id, with the default model and each model's stepping machinery
// (its step state and the proxy that watches its background step).
//
// It is a base of the application object, so there is one in the process; it
// installs itself as the ModelDirectory while it lives, so every ModelUser
// (views, actions) binds through it, and it publishes the default model's id
// as the broadcaster's default channel.
//
// Ownership: the manager owns its models, their proxies and the retired
// models. removeModel never deletes a model: views and queued actions may
// still point to it during the current event, so it is retired and deleted by
// deleteRetiredModels or the teardown. A model is never retired while a worker
// thread steps it (removeModel waits for the step). Retiring takes the ids its
// parameters registered out of the data holders at once.
//
// Main thread only.
#pragma once

#include "toolkit/text/kelstring.h"
#include "toolkit/views/modeluser.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class kelXMLElement;

namespace Vantor {
class ConstructableModel;
class VisibleModel;
}

namespace nuvelo {

class ModelSlotProxy;

// The one alert text for a model file that did not load: the file, then
// each of the engine's messages on a line of its own.
kelString modelLoadMessage(const kelString& path, const kelStringVector& errors);

class ModelManager : public ModelDirectory
{
public:
    // The step states of a model.
    enum StepState { Idle = 1, Stepping = 2, Finished = 3 };

    ModelManager();
    ~ModelManager() override;

    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // The manager alive now, or null.
    static ModelManager* instance();

    // Names the model id (an alert "Invalid model name: <id>" when it refuses,
    // and the model still registers), retires any model under the same id and
    // registers this one. The first model, or one added as default, becomes
    // the default model.
    void addModel(const kelString& id, Vantor::ConstructableModel* model, bool isDefault);
    // Retires the model of that id, or every model for "ALL_MODELS", each with
    // a "ModelDeleted" broadcast; an unknown id changes nothing.
    void removeModel(const kelString& id);
    void deleteRetiredModels();

    // Exact id, else the default model for "" or an id beginning "default"
    // (any case); null otherwise.
    Vantor::VisibleModel* getModel(const kelString& id) const;
    // The model of exactly that id (all for "ALL_MODELS", in id order), else
    // the default model for "" or "default" (any case).
    std::vector<Vantor::VisibleModel*> getModels(const kelString& id) const;
    Vantor::VisibleModel* getDefaultModel() const { return defaultModel_; }
    // The registered model behind an action-queue key; null for any other key.
    Vantor::VisibleModel* modelForKey(ActionQueueKey* key) const;
    // The id of a registered model, "" for any other.
    kelString getModelId(Vantor::VisibleModel* model) const;
    const std::map<kelString, Vantor::VisibleModel*>& getModelMap() const { return models_; }
    const std::vector<Vantor::VisibleModel*>& getRetiredModels() const { return retired_; }

    // Runs loadModelEntry on each container in order and empties the list;
    // true when any of them loaded a model.
    bool loadModelList(std::vector<kelXMLElement*>& containers, const kelString& experimentPath);
    // Loads the container's "Model" children ("Id", "Path" below the current
    // module folder, "Default"); entries without an id or file are skipped
    // silently, load messages are alerted. True when one loaded.
    bool loadModelEntry(kelXMLElement* container, const kelString& experimentPath);
    // True for an id whose Model entry of the last model list named a file
    // that did not load: that was alerted, so what finds no model under the
    // id has nothing more to say.
    bool modelFailedToLoad(const kelString& id) const { return failedIds_.count(id) > 0; }
    // Whether any entry of the last model list named a file that did not load.
    bool anyModelFailedToLoad() const { return !failedIds_.empty(); }

    // Step machinery (the step loop's).
    int getStepState(Vantor::VisibleModel* model) const;
    void setStepState(Vantor::VisibleModel* model, int state);
    ModelSlotProxy* getStepProxy(Vantor::VisibleModel* model) const;
    // True while any registered model is stepping or its step's end is being
    // handled.
    bool isAnyModelStepping() const { return busyModels_ > 0; }

    // ModelDirectory.
    ActionQueueKey* findModel(const kelString& id) override;
    kelString modelName(ActionQueueKey* model) override;

private:
    struct ModelSlot
    {
        kelString id;
        int stepState = Idle;
        std::unique_ptr<ModelSlotProxy> proxy;
    };

    void removeOne(const kelString& id);
    void retire(Vantor::VisibleModel* model);
    void setDefaultModel(Vantor::VisibleModel* model);

    std::map<kelString, Vantor::VisibleModel*> models_;
    std::map<Vantor::VisibleModel*, ModelSlot> slots_;
    Vantor::VisibleModel* defaultModel_ = nullptr;
    std::vector<Vantor::VisibleModel*> retired_;
    int busyModels_ = 0;
    ModelDirectory* previousDirectory_ = nullptr;
    std::set<kelString> failedIds_;
};

} // namespace nuvelo
