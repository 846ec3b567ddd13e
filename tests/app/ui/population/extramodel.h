// A second real model for the population view tests, read from a fixture of
// tests/data/population and added to the test's model manager beside the
// shared one.
#pragma once

#include "tests/app/ui/population/populationtestsupport.h"

#include <gtest/gtest.h>

inline Vantor::Model* loadExtraModel(nuvelo::ModelManager& manager, const char* file,
                                     const char* name)
{
    auto* loaded = new Vantor::Model();
    kelStringVector errors;
    const bool ok = loaded->loadModel(kelTest::dataPath(kelString("/population/") + file), &errors);
    EXPECT_TRUE(ok) << kelString::joinWithComma(errors).constData();
    if (!ok) {
        delete loaded;
        return nullptr;
    }
    manager.addModel(name, loaded, false);
    loaded->initialize();
    return loaded;
}
