/*
 * Binds an object to a model by asking the one installed directory, held as a plain pointer that
 * this code never deletes. The constructor and configure both store the result in a handle, so
 * getModel needs no further lookup.
 */
#include "toolkit/views/modeluser.h"

#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {
ModelDirectory* sDirectory = nullptr;
const char* const kNullModel = "NULL_MODEL";
} // namespace

ModelDirectory::~ModelDirectory()
{
    // A directory already replaced through setInstance must not clear its successor when it dies.
    if (sDirectory == this)
        sDirectory = nullptr;
}

ModelDirectory* ModelDirectory::instance()
{
    return sDirectory;
}

ModelDirectory* ModelDirectory::setInstance(ModelDirectory* directory)
{
    ModelDirectory* previous = sDirectory;
    sDirectory = directory;
    return previous;
}

ModelUser::ModelUser(ActionQueueKey* model)
{
    ModelDirectory* directory = ModelDirectory::instance();
    if (model) {
        model_ = ActionQueueKey::Handle(model);
        if (directory)
            modelName_ = directory->modelName(model);
        return;
    }
    // The name stays empty here even when a default model is found, whereas bindModel would record
    // its id.
    if (directory)
        model_ = ActionQueueKey::Handle(directory->findModel(kelString()));
}

ModelUser::~ModelUser() = default;

ActionQueueKey* ModelUser::getModel() const
{
    return model_.get();
}

void ModelUser::configure(const kelXMLElement* element)
{
    kelString id;
    if (element) {
        // A ModelId child wins even when its text is empty; Model is then not consulted.
        if (element->getChild("ModelId"))
            id = element->getChildText("ModelId");
        else
            id = element->getChildText("Model");
    }
    bindModel(id);
}

void ModelUser::bindModel(const kelString& id)
{
    ModelDirectory* directory = ModelDirectory::instance();
    ActionQueueKey* model = directory ? directory->findModel(id) : nullptr;
    model_ = ActionQueueKey::Handle(model);
    modelName_ = model ? directory->modelName(model) : kelString(kNullModel);
}

} // namespace nuvelo
