#include "engine/functions/modelfunction.h"

#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/stringparameter.h"
#include "tests/engine/support/engine_doubles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;

namespace {

TEST(ModelFunctionValues, FactoryMakesEveryKindByExactTypeName)
{
    EngineDoubles::TestModel model;
    const char* types[] = {"float", "int", "string", "bool", "string vector", "compare type",
                           "double vector", "environment", "site", "site trait", "site number map",
                           "species", "species trait", "species number map", "species vector",
                           "species trait vector", "species sequence", "individual", "individual vector"};
    for (const char* type : types) {
        std::unique_ptr<kelValue> value(ModelFunction::makeValueOfType(type, "Role", "roleId", &model));
        ASSERT_NE(value, nullptr) << type;
        EXPECT_EQ(value->getTypeName(), kelString(type));
        EXPECT_EQ(value->getName(), kelString("Role"));
        EXPECT_EQ(value->getID(), kelString("roleId"));
    }
    EXPECT_EQ(ModelFunction::makeValueOfType("Species", "Role", "", &model), nullptr);
    EXPECT_EQ(ModelFunction::makeValueOfType("matrix", "Role", "", &model), nullptr);

    const kelStringVector choices{"up", "down"};
    std::unique_ptr<kelValue> text(ModelFunction::makeValueOfType("string", "Way", "", &model, &choices));
    const kelString sideways = "left";
    EXPECT_FALSE(text->setValue(&sideways, "string"));
}

TEST(ModelFunctionValues, OnlyTheOwnModelResolvesTheRoleValues)
{
    EngineDoubles::TestModel model, other;
    EngineDoubles::TestSpecies owl("Owl");
    ModelFunction function(&model);
    auto* role = static_cast<SpeciesParameter*>(function.addRoleValue("species", "Prey", ""));
    EXPECT_EQ(function.addRoleValue("no such type", "X", ""), nullptr);
    EXPECT_EQ(function.getRoleValues().size(), 1u);
    const kelString name = "Owl";
    role->setValue(&name, "string");
    model.species.push_back(&owl);
    other.species.push_back(&owl);

    function.resolvePendingNames(&other);
    EXPECT_EQ(role->getSpecies(), nullptr);
    function.resolvePendingNames(&model);
    EXPECT_EQ(role->getSpecies(), &owl);
}

} // namespace
