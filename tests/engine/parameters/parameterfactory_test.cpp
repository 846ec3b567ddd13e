/*
 * Checks that the factory makes a parameter from a type name, with the given name, id and model,
 * and returns null for a type it does not know. The second test follows one made value from a
 * failed lookup by name to its later binding.
 */
#include "engine/parameters/parameterfactory.h"

#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "tests/engine/support/population_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;

namespace {

TEST(ParameterFactory, MakesEveryKindByExactTypeName)
{
    EngineDoubles::TestModel model;
    const char* types[] = {"float", "int", "string", "bool", "string vector", "compare type",
                           "double vector", "environment", "site", "site trait", "site number map",
                           "species", "species trait", "species number map", "species vector",
                           "species trait vector", "species sequence", "individual", "individual vector"};
    for (const char* type : types) {
        std::unique_ptr<kelValue> value(ParameterFactory::makeValueOfType(type, "Role", "roleId", &model));
        ASSERT_NE(value, nullptr) << type;
        // The list doubles as the expected result: a value must report the very name it was made
        // from.
        EXPECT_EQ(value->getTypeName(), kelString(type));
        EXPECT_EQ(value->getName(), kelString("Role"));
        EXPECT_EQ(value->getID(), kelString("roleId"));
        EXPECT_EQ(ParameterBase::of(value.get())->getParameterModel(), &model) << type;
    }
    // Type names have to match in case, unlike parameter names, which an owner finds in either
    // case.
    EXPECT_EQ(ParameterFactory::makeValueOfType("Species", "Role", "", &model), nullptr);
    EXPECT_EQ(ParameterFactory::makeValueOfType("matrix", "Role", "", &model), nullptr);

    const kelStringVector choices{"up", "down"};
    // The optional choices restrict the text, so "left" is refused when "up" and "down" are given.
    std::unique_ptr<kelValue> text(ParameterFactory::makeValueOfType("string", "Way", "", &model, &choices));
    const kelString sideways = "left";
    EXPECT_FALSE(text->setValue(&sideways, "string"));
}

TEST(ParameterFactory, MadeValuesBindThroughTheModelHandedToThem)
{
    EngineDoubles::TestModel model;
    EngineDoubles::TestSpecies owl("Owl");
    std::unique_ptr<kelValue> value(ParameterFactory::makeValueOfType("species", "Prey", "", &model));
    const kelString name = "Owl";
    // False means that no Owl is known yet. The name is kept all the same, and attaching the
    // context below looks it up again.
    EXPECT_FALSE(value->setValue(&name, "string"));
    model.species.push_back(&owl);
    // A model function hands its model's value manager on to its values.
    value->attachContext(static_cast<kelValueManager*>(&model));
    EXPECT_EQ(static_cast<SpeciesParameter*>(value.get())->getSpecies(), &owl);
}

} // namespace
