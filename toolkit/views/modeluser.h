// ModelUser: the mix-in through which views and other objects refer to a
// simulation model by its id.
//
// The models and their registry (the model manager) belong to the
// application, which sits above this layer, so the binding goes through the
// ModelDirectory interface that the model manager installs. A model is known
// here only by its action-queue key, which is what the action manager files
// its actions under; the application turns a key back into its model through
// the directory's own model lookup. Without a directory every binding is
// empty ("NULL_MODEL").
//
// All of it runs on the main thread.
#pragma once

#include "toolkit/base/actionqueuekey.h"
#include "toolkit/text/kelstring.h"

class kelXMLElement;

namespace nuvelo {

class ModelDirectory
{
public:
    virtual ~ModelDirectory();
    // The model registered under `id`; an empty id gives the default model.
    // Null when there is none.
    virtual ActionQueueKey* findModel(const kelString& id) = 0;
    // The id of a registered model.
    virtual kelString modelName(ActionQueueKey* model) = 0;

    // The installed directory (the model manager), or null.
    static ModelDirectory* instance();
    // Installs `directory` (null removes it) and returns the one it replaces.
    static ModelDirectory* setInstance(ModelDirectory* directory);
};

class ModelUser
{
public:
    // With a model, keeps it and its name; without one, keeps an empty name
    // and the default model.
    explicit ModelUser(ActionQueueKey* model = nullptr);
    virtual ~ModelUser();

    // Binds to the model named by the child "ModelId", else "Model" (the
    // default model for an empty or missing id). The name becomes the
    // model's id, or "NULL_MODEL" when no model was found.
    void configure(const kelXMLElement* element);

    // The bound model while it lives: null once the lab deleted it, so a
    // view that outlives its lab's models (a panel deleted later) never
    // reaches a freed one.
    ActionQueueKey* getModel() const;
    const kelString& getModelName() const { return modelName_; }

protected:
    void bindModel(const kelString& id);

private:
    ActionQueueKey::Handle model_;
    kelString modelName_;
};

} // namespace nuvelo
