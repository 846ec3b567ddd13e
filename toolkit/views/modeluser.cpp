#include "toolkit/views/modeluser.h"

#include "toolkit/xml/kelxmlelement.h"

namespace nuvelo {

namespace {
ModelDirectory* sDirectory = nullptr;
const char* const kNullModel = "NULL_MODEL";
} // namespace

ModelDirectory::~ModelDirectory()
{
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
        model_ = model;
        if (directory)
            modelName_ = directory->modelName(model);
        return;
    }
    if (directory)
        model_ = directory->findModel(kelString());
}

ModelUser::~ModelUser() = default;

void ModelUser::configure(const kelXMLElement* element)
{
    kelString id;
    if (element) {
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
    model_ = directory ? directory->findModel(id) : nullptr;
    modelName_ = model_ ? directory->modelName(model_) : kelString(kNullModel);
}

} // namespace nuvelo
