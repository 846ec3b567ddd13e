/*
 * Tests for parameters that pair an owner, a site or species, with one of its parts: a trait, a
 * sequence or a list of traits. Each can be set from text such as "North.Rain", from an XML
 * element or from a typed value, and the forms differ in what they do with a name that isn't
 * found. Such names are kept as pending until resolvePendingNames is called. The round trips write
 * one parameter to an element, read it into a second and compare the two.
 */
#include "engine/parameters/parameterxml.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciessequenceparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/population/sequence.h"
#include "tests/engine/parameters/object_world.h"
#include "tests/engine/parameters/parameter_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace ParameterTests;

namespace {

// ObjectWorld supplies the model with its sites and species. Tests add objects of their own to the
// model's lists, which doesn't carry over, since each test gets a new fixture.
class TraitParameters : public ::testing::Test, public ObjectWorld
{
protected:
    std::unique_ptr<kelXMLElement> parse(const char* text)
    {
        return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
    }
};

TEST_F(TraitParameters, PairTextForms)
{
    SiteTraitParameter parameter("Site trait", &model);
    kelString text;
    parameter.getValue(&text, "string", 0);
    // With neither site nor trait chosen, two empty names are joined by the dot, so the text is
    // never empty.
    EXPECT_EQ(text, kelString("."));

    const kelString known = "North.Rain";
    EXPECT_TRUE(parameter.setValue(&known, "string"));
    EXPECT_EQ(parameter.getPair(), SiteTraitPair(&north, siteTrait("Rain")));
    parameter.getValue(&text, "string", 0);
    EXPECT_EQ(text, known);

    // The site exists but the trait doesn't. The site is kept even though the call returns false,
    // and both names are pending, including the one that was found.
    const kelString missingTrait = "North.Snow";
    EXPECT_FALSE(parameter.setValue(&missingTrait, "string"));
    EXPECT_EQ(parameter.getSite(), &north);
    EXPECT_EQ(parameter.getPendingOwnerName(), kelString("North"));
    EXPECT_EQ(parameter.getPendingPartName(), kelString("Snow"));

    // Text without a dot is accepted, but it clears the pair and leaves the marker text as the
    // pending owner name. The true result alone therefore doesn't prove that a site was set.
    const kelString noDot = "North";
    EXPECT_TRUE(parameter.setValue(&noDot, "string"));
    EXPECT_EQ(parameter.getPair(), SiteTraitPair());
    EXPECT_EQ(parameter.getPendingOwnerName(), kelString("MODEL ERROR"));

    // An empty part after the dot is a valid choice of a site without a trait, and it is written
    // back unchanged.
    const kelString ownerOnly = "South.";
    EXPECT_TRUE(parameter.setValue(&ownerOnly, "string"));
    parameter.getValue(&text, "string", 0);
    EXPECT_EQ(text, ownerOnly);
}

TEST_F(TraitParameters, SpeciesTraitDefaultFromElementAndReset)
{
    SpeciesTraitParameter parameter("Trait", &model);
    // Value and default name different species with a trait of the same name, so the reset below
    // shows that the species is restored as well as the trait.
    auto element = parse("<Parameter><SpeciesTraitParameterValue><SpeciesName>Mouse</SpeciesName>"
                         "<TraitName>Size</TraitName></SpeciesTraitParameterValue>"
                         "<DefaultValue><SpeciesName>Cat</SpeciesName><TraitName>Size</TraitName>"
                         "</DefaultValue></Parameter>");
    parameter.setValueFromXMLText(element.get(), &model);
    EXPECT_EQ(parameter.getPair(), SpeciesTraitPair(&mouse, trait(&mouse, "Size")));

    std::unique_ptr<kelXMLElement> saved(new kelXMLElement("Parameter"));
    parameter.writeXMLChildren(saved.get());
    SpeciesTraitParameter read("Trait", &model);
    read.setValueFromXMLText(saved.get(), &model);
    EXPECT_EQ(read.compareTo(&parameter), 1);

    ChangeCounter counter;
    read.addListener(&counter);
    read.resetToDefault();
    EXPECT_EQ(read.getPair(), SpeciesTraitPair(&cat, trait(&cat, "Size")));
    EXPECT_EQ(counter.count(), 1);
    // The reader now holds the cat's trait and the other parameter still the mouse's, so the
    // result turns from 1 to 8.
    EXPECT_EQ(read.compareTo(&parameter), 8);
}

TEST_F(TraitParameters, ElementNamingLaterObjectsResolves)
{
    SiteTraitParameter parameter("Site trait", &model);
    auto element = parse("<Parameter><SiteTraitParameterValue><SiteName>East</SiteName>"
                         "<TraitName>Wind</TraitName></SiteTraitParameterValue></Parameter>");
    parameter.setValueFromXMLText(element.get(), &model);
    EXPECT_EQ(parameter.getSite(), nullptr);
    // The element gives no default, so the default takes the same unknown names and waits with the
    // value.
    EXPECT_EQ(parameter.getPendingDefaultOwnerName(), kelString("East"));

    // The site joins the model only after the element was read. One resolve call must then fill
    // value and default alike and clear the pending name.
    TraitSite east("East", {"Wind"});
    model.sites.push_back(&east);
    parameter.resolvePendingNames(&model);
    EXPECT_EQ(parameter.getPair(), SiteTraitPair(&east, east.getTrait("Wind")));
    EXPECT_EQ(parameter.getDefault(), parameter.getPair());
    EXPECT_EQ(parameter.getPendingOwnerName(), kelString());
}

TEST_F(TraitParameters, SequencePairsCompareByBothMembers)
{
    SpeciesSequenceParameter a("A", &model), b("B", &model);
    const kelString text = "Mouse.Gene";
    EXPECT_TRUE(a.setValue(&text, "string"));
    EXPECT_TRUE(b.setValue(&text, "string"));
    // Stops the test here on null, because the next line goes through the pointer.
    ASSERT_NE(a.getSequence(), nullptr);
    EXPECT_EQ(a.getSequence()->getName(), kelString("Gene"));
    EXPECT_EQ(a.compareTo(&b), 1);
    // The cat has no such sequence, so the text is refused although its species exists.
    const kelString none = "Cat.Gene";
    EXPECT_FALSE(b.setValue(&none, "string"));

    std::unique_ptr<kelXMLElement> saved(new kelXMLElement("Parameter"));
    a.writeXMLChildren(saved.get());
    // A sequence pair is stored under the same tag as a species trait; the child tag SequenceName
    // is what sets it apart.
    kelXMLElement* value = saved->getChild("SpeciesTraitParameterValue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getChildText("SequenceName"), kelString("Gene"));
}

TEST_F(TraitParameters, TraitListTextAndElementForms)
{
    SpeciesTraitVectorParameter parameter("Traits", &model);
    // In text form the list is all or nothing. "Tail" is unknown, so not even the species is set,
    // and all three trait names wait, including the two that exist.
    const kelString partly = "Mouse:Size,Tail,Colour";
    EXPECT_FALSE(parameter.setValue(&partly, "string"));
    EXPECT_EQ(parameter.getSpecies(), nullptr);
    EXPECT_EQ(parameter.getPendingSpeciesName(), kelString("Mouse"));
    EXPECT_EQ(parameter.getPendingTraitNames(), (kelStringVector{"Size", "Tail", "Colour"}));

    // The element form takes the traits that were found.
    auto element = parse("<Parameter><SpeciesTraitParameterValue><SpeciesName>Mouse</SpeciesName>"
                         "<TraitName>Size</TraitName><TraitName>Tail</TraitName>"
                         "</SpeciesTraitParameterValue></Parameter>");
    parameter.setValueFromXMLText(element.get(), &model);
    EXPECT_EQ(parameter.getSpecies(), &mouse);
    EXPECT_EQ(parameter.getTraits(), (std::vector<Trait*>{trait(&mouse, "Size")}));

    // A dot is read like a colon after the species name, but the text is always written with the
    // colon here. The order of the traits is kept.
    const kelString dotted = "Mouse.Colour,Size";
    EXPECT_TRUE(parameter.setValue(&dotted, "string"));
    kelString text;
    parameter.getValue(&text, "string", 0);
    EXPECT_EQ(text, kelString("Mouse:Colour,Size"));
    // Nothing after the colon means a species with an empty trait list, which is accepted.
    const kelString noTraits = "Cat:";
    EXPECT_TRUE(parameter.setValue(&noTraits, "string"));
    EXPECT_EQ(parameter.getSpecies(), &cat);
    EXPECT_TRUE(parameter.getTraits().empty());
}

TEST_F(TraitParameters, TraitListOfUnknownSpeciesKeepsOnlyItsName)
{
    SpeciesTraitVectorParameter parameter("Traits", &model);
    const kelString text = "Owl:Wings";
    EXPECT_FALSE(parameter.setValue(&text, "string"));
    EXPECT_EQ(parameter.getPendingSpeciesName(), kelString("Owl"));
    // With the species unknown its trait names are not kept. When the owl turns up later there is
    // no list left to restore, so resolving leaves the species null and just clears the pending
    // name.
    EXPECT_TRUE(parameter.getPendingTraitNames().empty());

    TraitSpecies owl("Owl", {"Wings"});
    model.species.push_back(&owl);
    parameter.resolvePendingNames(&model);
    EXPECT_EQ(parameter.getSpecies(), nullptr);
    EXPECT_EQ(parameter.getPendingSpeciesName(), kelString());
}

TEST_F(TraitParameters, TraitListRoundTrip)
{
    SpeciesTraitVectorParameter written("Traits", &model);
    const SpeciesTraitList list{&mouse, {trait(&mouse, "Colour"), trait(&mouse, "Size")}};
    EXPECT_TRUE(written.setValue(&list, "species trait vector"));
    std::unique_ptr<kelXMLElement> saved(new kelXMLElement("Parameter"));
    written.writeXMLChildren(saved.get());
    kelXMLElementVector values;
    saved->getChildrenWithTags(values, "SpeciesTraitParameterValue");
    // Both traits share one value element with a TraitName child each, instead of one element per
    // trait.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(ParameterXML::childTexts(values[0], "TraitName"), (kelStringVector{"Colour", "Size"}));

    SpeciesTraitVectorParameter read("Traits", &model);
    read.setValueFromXMLText(saved.get(), &model);
    EXPECT_EQ(read.getTraits(), list.traits);
    EXPECT_EQ(read.compareTo(&written), 1);
    // The same traits in another order still compare as 1, so order doesn't count in the
    // comparison although it is kept in storage. Leaving one trait out changes the result to 2.
    const SpeciesTraitList reversed{&mouse, {list.traits[1], list.traits[0]}};
    read.setValue(&reversed, "species trait vector");
    EXPECT_EQ(read.compareTo(&written), 1);
    const SpeciesTraitList shorter{&mouse, {list.traits[1]}};
    read.setValue(&shorter, "species trait vector");
    EXPECT_EQ(read.compareTo(&written), 2);
}

} // namespace
