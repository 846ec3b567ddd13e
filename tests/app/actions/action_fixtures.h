// Shared by the action tests: a model directory over real engine models and
// the small model file the queues wait on.
#pragma once

#include "engine/core/model.h"
#include "tests/support/test_paths.h"
#include "toolkit/views/modeluser.h"

#include <gtest/gtest.h>

#include <map>

// Stands in for the model registry: ids to real engine models.
class TestDirectory : public nuvelo::ModelDirectory
{
public:
    TestDirectory() { previous_ = ModelDirectory::setInstance(this); }
    ~TestDirectory() override { ModelDirectory::setInstance(previous_); }

    nuvelo::ActionQueueKey* findModel(const kelString& id) override
    {
        const auto found = models.find(id.isEmpty() ? defaultId : id);
        return found == models.end() ? nullptr : found->second;
    }
    kelString modelName(nuvelo::ActionQueueKey* model) override
    {
        for (const auto& pair : models)
            if (pair.second == model)
                return pair.first;
        return kelString();
    }

    std::map<kelString, Vantor::Model*> models;
    kelString defaultId;

private:
    ModelDirectory* previous_ = nullptr;
};

inline void loadPond(Vantor::Model& model, const char* name)
{
    kelStringVector errors;
    ASSERT_TRUE(model.loadModel(kelTest::dataPath("/app/one_pond.xml"), &errors))
        << kelString::joinWithCommaSpace(errors).constData();
    ASSERT_TRUE(model.setModelName(name));
    ASSERT_TRUE(model.getVisibleSimulationData());
}

