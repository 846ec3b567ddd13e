/*
 * Tests for parameters that hold text or name an object in a model. The first half works on plain
 * strings and string lists, where a set of possible texts filters or refuses what is put in, and
 * checks the round trip through an XML element. The second half uses the fixture's small model, in
 * which a name is looked up among sites or environments. A name that isn't found is kept as
 * pending, and resolvePendingNames looks it up again once the model has grown. Listener counts
 * show which changes are announced.
 */
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/stringvectorparameter.h"
#include "tests/engine/parameters/parameter_test_support.h"
#include "tests/engine/support/site_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace ParameterTests;
using EngineDoubles::TestEnvironment;
using EngineDoubles::TestModel;
using EngineDoubles::TestModelSite;

// The initial "Blue" is not on the menu, so both value and default become its first text, "Red". A
// later text off the menu is refused instead of being replaced this way.
TEST(TextParameters, RestrictedStringTakesOnlyPossibleTextsInTheirCase)
{
    TestOwner owner;
    const kelStringVector menu = {"Red", "Green"};
    StringParameter* colour = owner.addStringParameter("Colour", true, &menu, "Blue");
    EXPECT_EQ(colour->getString(), kelString("Red"));
    EXPECT_EQ(colour->getDefault(), kelString("Red"));

    ChangeCounter counter;
    colour->addListener(&counter);
    // Only the case differs from the menu's "Green". The refusal must leave the listener uncalled,
    // so the one notice counted at the end belongs to the accepted text.
    const kelString lower = "green";
    EXPECT_FALSE(colour->setValue(&lower, "string"));
    EXPECT_EQ(counter.count(), 0);
    const kelString green = "Green";
    EXPECT_TRUE(colour->setValue(&green, "string"));
    EXPECT_EQ(colour->getString(), green);
    EXPECT_EQ(counter.count(), 1);
}

TEST(TextParameters, RestrictionWithoutTextsHoldsModelError)
{
    StringParameter parameter("Choice", "a");
    // Restricted with a null list, no text is possible. Even the parameter's own initial "a" gives
    // way to the marker text, and setting "a" again is refused.
    parameter.setPossibleValues(true, nullptr);
    EXPECT_EQ(parameter.getString(), kelString("MODEL ERROR"));
    const kelString text = "a";
    EXPECT_FALSE(parameter.setValue(&text, "string"));
}

TEST(TextParameters, StringVectorSplitsAndDropsImpossibleItems)
{
    StringVectorParameter open("Names", {});
    // The empty text between the two commas counts as an item, so three items come out, not two.
    const kelString text = "a,,b";
    EXPECT_TRUE(open.setValue(&text, "string"));
    EXPECT_EQ(open.getStrings(), kelStringVector({"a", "", "b"}));

    // "q" and "r" stand side by side because a loop that removes items in place can easily step
    // over the one after a removal, which would leave "r" behind.
    StringVectorParameter restricted("Names", {"x", "q", "r", "y"});
    const kelStringVector possible = {"x", "y", "z"};
    restricted.setPossibleValues(&possible);
    EXPECT_EQ(restricted.getStrings(), kelStringVector({"x", "y"})) << "adjacent impossible items both go";

    ChangeCounter counter;
    restricted.addListener(&counter);
    const kelStringVector list = {"z", "w", "x"};
    // False here doesn't mean that nothing changed: "w" is dropped, "z" and "x" are taken in the
    // order given, and the listener hears of it once. A caller can't use the result to tell
    // whether the old list survived.
    EXPECT_FALSE(restricted.setValue(&list, "string vector"));
    EXPECT_EQ(restricted.getStrings(), kelStringVector({"z", "x"}));
    EXPECT_EQ(counter.count(), 1);
}

TEST(TextParameters, FilePossibleValuesRepairAValueReadBeforeThem)
{
    StringParameter parameter("Mode", "slow");
    std::unique_ptr<kelXMLElement> element(parameterElement(
        {{"ParameterValue", "fast"}, {"PossibleParameterValue", "slow"}, {"PossibleParameterValue", "fast"}}));
    // The value is read before the possible texts, so "fast" is set while the parameter is still
    // unrestricted. The element has no default of its own, and the default ends up as "fast" too.
    // Reading the range afterwards must keep both, although "slow" comes first in the list.
    parameter.setValueFromXMLText(element.get(), nullptr);
    parameter.readRangeFromXML(element.get());
    EXPECT_EQ(parameter.getString(), kelString("fast"));
    EXPECT_EQ(parameter.getDefault(), kelString("fast"));
    EXPECT_TRUE(parameter.isRestricted());
    EXPECT_EQ(parameter.getPossibleValues(), kelStringVector({"slow", "fast"}));
}

TEST(TextParameters, TextKindsRoundTripWithDefaultsAndPossibleValues)
{
    const kelStringVector menu = {"one", "two", "three"};
    StringParameter written("Pick", "one");
    written.setPossibleValues(true, &menu);
    // The value is moved away from the default "one", so a mix-up of the two on writing or reading
    // would show.
    const kelString two = "two";
    written.setValue(&two, "string");
    std::unique_ptr<kelXMLElement> element(new kelXMLElement("Parameter"));
    written.writeXMLChildren(element.get());
    StringParameter read("Pick", "");
    read.setValueFromXMLText(element.get(), nullptr);
    read.readRangeFromXML(element.get());
    EXPECT_EQ(read.getString(), two);
    EXPECT_EQ(read.getDefault(), kelString("one"));
    EXPECT_EQ(read.getPossibleValues(), menu);

    StringVectorParameter listWritten("List", {"d"});
    const kelStringVector items = {"a", "b"};
    listWritten.setValue(&items, "string vector");
    std::unique_ptr<kelXMLElement> listElement(new kelXMLElement("Parameter"));
    listWritten.writeXMLChildren(listElement.get());
    StringVectorParameter listRead("List", {});
    listRead.setValueFromXMLText(listElement.get(), nullptr);
    EXPECT_EQ(listRead.getStrings(), items);
    EXPECT_EQ(listRead.getDefault(), kelStringVector({"d"}));
}

// The model's lists hold the addresses of the fixture's own members. Each test gets a new fixture,
// so an environment added in one test is not seen by another.
class ObjectParameters : public ::testing::Test
{
protected:
    ObjectParameters()
        : north("North", kelRect(0, 10, 0, 10, true)),
          south("South", kelRect(0, 10, 0, 10, true)),
          water("Water", VARIABLE_DISCRETE, LAYER_GRID)
    {
        model.sites = {&north, &south};
        model.environments = {&water};
    }

    TestModel model;
    TestModelSite north;
    TestModelSite south;
    TestEnvironment water;
};

TEST_F(ObjectParameters, UnknownNameStaysPendingUntilResolved)
{
    EnvironmentParameter parameter("Habitat", &model);
    std::unique_ptr<kelXMLElement> element(parameterElement({{"ParameterValue", "Lake"}}));
    parameter.setValueFromXMLText(element.get(), &model);
    EXPECT_EQ(parameter.getEnvironment(), nullptr);
    EXPECT_EQ(parameter.getPendingName(), kelString("Lake"));
    // With no DefaultValue in the element, the unknown name is pending for the default as well,
    // and the one resolve call below has to settle both.
    EXPECT_EQ(parameter.getPendingDefaultName(), kelString("Lake"));

    TestEnvironment lake("Lake", VARIABLE_DISCRETE, LAYER_GRID);
    model.environments.push_back(&lake);
    parameter.resolvePendingNames(&model);
    EXPECT_EQ(parameter.getEnvironment(), &lake);
    EXPECT_EQ(parameter.getDefault(), &lake);
    EXPECT_FALSE(EnvironmentParameter::isPending(parameter.getPendingName()));
}

TEST_F(ObjectParameters, LaterSetClearsAStalePendingName)
{
    SiteParameter parameter("Site", &model);
    const kelString unknown = "East";
    // "East" matches neither site and would stay pending. Setting "South" must drop it, so that
    // the later resolve call has nothing old to act on and leaves the site alone.
    EXPECT_FALSE(parameter.setValue(&unknown, "string"));
    const kelString known = "South";
    EXPECT_TRUE(parameter.setValue(&known, "string"));
    parameter.resolvePendingNames(&model);
    EXPECT_EQ(parameter.getSite(), &south);
}

// An empty ParameterValue means no site, and then the element's "North" is not taken as default
// either, although that site exists.
TEST_F(ObjectParameters, EmptyValueIgnoresTheDefault)
{
    SiteParameter parameter("Site", &model);
    std::unique_ptr<kelXMLElement> element(
        parameterElement({{"ParameterValue", ""}, {"DefaultValue", "North"}}));
    parameter.setValueFromXMLText(element.get(), &model);
    EXPECT_EQ(parameter.getSite(), nullptr);
    EXPECT_EQ(parameter.getDefault(), nullptr);
}

TEST_F(ObjectParameters, SiteReadsNamesAndWritesThemBack)
{
    SiteParameter written("Site", &model);
    std::unique_ptr<kelXMLElement> element(
        parameterElement({{"ParameterValue", "South"}, {"DefaultValue", "North"}}));
    written.setValueFromXMLText(element.get(), &model);
    EXPECT_EQ(written.getSite(), &south);
    EXPECT_EQ(written.getDefault(), &north);
    kelString name;
    EXPECT_TRUE(written.getValue(&name, "string", 0));
    EXPECT_EQ(name, kelString("South"));

    std::unique_ptr<kelXMLElement> saved(new kelXMLElement("Parameter"));
    written.writeXMLChildren(saved.get());
    SiteParameter read("Site", &model);
    read.setValueFromXMLText(saved.get(), &model);
    EXPECT_EQ(read.getSite(), &south);
    EXPECT_EQ(read.getDefault(), &north);
    // compareTo gives 1 while both hold "South". After the reset only the reader has gone to its
    // default, "North", and the result is 8.
    EXPECT_EQ(read.compareTo(&written), 1);
    read.resetToDefault();
    EXPECT_EQ(read.compareTo(&written), 8);
}
