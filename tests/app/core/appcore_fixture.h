// Shared set-up of the application-core tests: a model manager (alive for
// the test) holding real engine models loaded from tests/data/app/models.
#pragma once

#include "app/core/modelmanager.h"
#include "engine/core/model.h"
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

inline kelString appModelPath(const char* file)
{
    return kelTest::dataPath("/app/models/") + file;
}

// A loaded engine model; the caller hands it to the manager.
inline Vantor::Model* loadAppModel(const char* file)
{
    auto* model = new Vantor::Model();
    kelStringVector errors;
    const bool loaded = model->loadModel(appModelPath(file), &errors);
    EXPECT_TRUE(loaded) << file << ": " << kelString::joinWithCommaSpace(errors).constData();
    return model;
}
