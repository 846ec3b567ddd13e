/*
 * Tests the parameters that hold one species or a list of species and accept them by pointer, by
 * name or from XML. A name the model does not know yet is kept as pending, and resolvePendingNames
 * looks it up again once the species has been added. The tests follow a parameter through both
 * states and check when listeners are told, what compareTo returns and what is written back.
 */
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "tests/engine/parameters/object_world.h"
#include "tests/engine/parameters/parameter_test_support.h"
#include "toolkit/values/kelstringvalue.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace ParameterTests;

namespace {

// The framework builds a new fixture for each test, so species that a test adds to the model do
// not reach the next one.
class SpeciesParameters : public ::testing::Test, public ObjectWorld
{
};

TEST_F(SpeciesParameters, NameBeforeItsSpeciesStaysPendingUntilResolved)
{
    SpeciesParameter parameter("Prey", &model);
    ChangeCounter counter;
    parameter.addListener(&counter);
    const kelString name = "Owl";
    // False means that the name found no species. It is remembered all the same, and the listener
    // is not told, because the value itself has not changed.
    EXPECT_FALSE(parameter.setValue(&name, "string"));
    EXPECT_EQ(parameter.getSpecies(), nullptr);
    EXPECT_EQ(parameter.getPendingName(), name);
    EXPECT_EQ(counter.count(), 0);
    kelString text = "x";
    // The text form comes from the species held, not from the pending name. The x put in
    // beforehand shows that the call really overwrites the text.
    EXPECT_TRUE(parameter.getValue(&text, "string", 0));
    EXPECT_EQ(text, kelString());

    TraitSpecies owl("Owl", {});
    model.species.push_back(&owl);
    parameter.resolvePendingNames(&model);
    EXPECT_EQ(parameter.getSpecies(), &owl);
    // Once resolved, nothing is pending and the getter returns this fixed text, not an empty one.
    // Do not take it for a species name.
    EXPECT_EQ(parameter.getPendingName(), kelString("MODEL ERROR"));
    EXPECT_EQ(counter.count(), 1);
}

TEST_F(SpeciesParameters, CompareAndResetToTheReadDefault)
{
    SpeciesParameter first("A", &model), second("B", &model);
    std::unique_ptr<kelXMLElement> element(
        parameterElement({{"ParameterValue", "Mouse"}, {"DefaultValue", "Cat"}}));
    first.setValueFromXMLText(element.get(), &model);
    // setValue takes the address of the value, for a species the address of a pointer, so a named
    // pointer variable is needed.
    Species* mousePointer = &mouse;
    second.setValue(&mousePointer, "species");
    // Three results appear in this test: 1 for the same species, 16 for a value of another class
    // even though its text is also Mouse, and 8 for two species parameters that differ.
    EXPECT_EQ(first.compareTo(&second), 1);
    kelStringValue text("Mouse");
    EXPECT_EQ(first.compareTo(&text), 16);

    ChangeCounter counter;
    first.addListener(&counter);
    first.resetToDefault();
    EXPECT_EQ(first.getSpecies(), &cat);
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(first.compareTo(&second), 8);
}

TEST_F(SpeciesParameters, ListTextNeedsEveryName)
{
    SpeciesVectorParameter parameter("Prey", &model);
    const kelString partly = "Mouse,Owl";
    // All or nothing: Mouse is known, but with Owl missing the list stays empty and both names
    // wait, so their order is kept when they are resolved later.
    EXPECT_FALSE(parameter.setValue(&partly, "string"));
    EXPECT_TRUE(parameter.getSpeciesList().empty());
    EXPECT_EQ(parameter.getSpeciesNames(), (kelStringVector{"Mouse", "Owl"}));

    TraitSpecies owl("Owl", {});
    model.species.push_back(&owl);
    parameter.resolvePendingNames(&model);
    EXPECT_EQ(parameter.getSpeciesList(), (std::vector<Species*>{&mouse, &owl}));
    EXPECT_TRUE(parameter.getSpeciesNames().empty());

    // No trimming: the blank belongs to the second name.
    const kelString blank = "Mouse, Cat";
    EXPECT_FALSE(parameter.setValue(&blank, "string"));
    EXPECT_EQ(parameter.getSpeciesNames()[1], kelString(" Cat"));
    const kelString empty;
    EXPECT_FALSE(parameter.setValue(&empty, "string"));
}

TEST_F(SpeciesParameters, LaterSuccessfulSetClearsStalePendingNames)
{
    SpeciesVectorParameter list("List", &model);
    const kelString unknown = "Owl";
    list.setValue(&unknown, "string");
    const kelString known = "Cat,Mouse";
    EXPECT_TRUE(list.setValue(&known, "string"));
    EXPECT_TRUE(list.getSpeciesNames().empty());
    // Nothing is left to resolve, so the list must stay as set. A leftover Owl could otherwise
    // disturb it.
    list.resolvePendingNames(&model);
    EXPECT_EQ(list.getSpeciesList(), (std::vector<Species*>{&cat, &mouse}));
}

TEST_F(SpeciesParameters, ListRoundTripsThroughItsElement)
{
    SpeciesVectorParameter written("List", &model);
    // The cat is there twice, to show that neither the text nor the XML form drops duplicates or
    // changes the order.
    const std::vector<Species*> list{&cat, &mouse, &cat};
    written.setValue(&list, "species vector");
    kelString text;
    written.getValue(&text, "string", 0);
    EXPECT_EQ(text, kelString("Cat,Mouse,Cat"));

    std::unique_ptr<kelXMLElement> saved(new kelXMLElement("Parameter"));
    written.writeXMLChildren(saved.get());
    SpeciesVectorParameter read("List", &model);
    read.setValueFromXMLText(saved.get(), &model);
    EXPECT_EQ(read.getSpeciesList(), list);
    EXPECT_EQ(read.compareTo(&written), 1);

    SpeciesVectorParameter empty("Empty", &model);
    std::unique_ptr<kelXMLElement> nothing(new kelXMLElement("Parameter"));
    empty.writeXMLChildren(nothing.get());
    // An empty list writes no ParameterValue child, and compared with a filled one it gives 2, not
    // the 1 of equal lists.
    EXPECT_EQ(nothing->getChild("ParameterValue"), nullptr);
    EXPECT_EQ(empty.compareTo(&written), 2);
}

TEST_F(SpeciesParameters, ElementFormDefaultsFollowOrStayPending)
{
    SpeciesVectorParameter parameter("List", &model);
    // In this form each ParameterValue element carries one name, unlike the text form with its
    // commas.
    std::unique_ptr<kelXMLElement> element(parameterElement(
        {{"ParameterValue", "Mouse"}, {"ParameterValue", "Owl"}, {"DefaultValue", "Cat"}}));
    parameter.setValueFromXMLText(element.get(), &model);
    EXPECT_TRUE(parameter.getSpeciesList().empty());
    EXPECT_EQ(parameter.getSpeciesNames(), (kelStringVector{"Mouse", "Owl"}));
    // The default is resolved apart from the value: Cat is found although the value's names are
    // still pending.
    EXPECT_EQ(parameter.getDefault(), (std::vector<Species*>{&cat}));

    SpeciesParameter single("One", &model);
    std::unique_ptr<kelXMLElement> empty(parameterElement({{"ParameterValue", ""}, {"DefaultValue", "Cat"}}));
    single.setValueFromXMLText(empty.get(), &model);
    EXPECT_EQ(single.getSpecies(), nullptr);
    EXPECT_EQ(single.getDefault(), nullptr);
}

} // namespace
