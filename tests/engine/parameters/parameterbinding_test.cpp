/*
 * Exercises parameters that name a species, site, environment or trait the model does not know
 * yet. Reading such a name reports nothing and keeps it as pending; setPtrParameterValues later
 * looks it up, fills in the pointer or adds a message, and drops the name, so a second pass is
 * silent. ObjectWorld supplies the model and its objects, and loadRule feeds rule text through a
 * LoadContext. The last test runs the same binding, and a removal, across the owners registered
 * with a real Model.
 */
#include "engine/core/model.h"
#include "engine/parameters/environmentparameter.h"
#include "engine/parameters/modelparameterowners.h"
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/siteparameter.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciesparameter.h"
#include "engine/parameters/speciessequenceparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/speciestraitvectorparameter.h"
#include "engine/parameters/speciesvectorparameter.h"
#include "tests/engine/parameters/object_world.h"
#include "tests/engine/parameters/parameter_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace ParameterTests;

namespace {

std::unique_ptr<kelXMLElement> parse(const kelString& text)
{
    // fromText hands back a bare pointer; the caller owns the tree through the unique_ptr.
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// Reads the Parameter children of a rule element into the owner.
void loadRule(ParameterOwnerImp& owner, const kelString& xml, kelStringVector& errors)
{
    // The collected elements point into this tree, so it has to live until loadParameters has
    // returned.
    auto rule = parse(xml);
    std::vector<kelXMLElement*> elements;
    rule->getChildren(elements, {"Parameter"});
    // No link groups are defined here, so a LinkParameterName in the rule text would be reported
    // as an undefined link.
    std::vector<TempLinkedParamValue> links;
    LoadContext context(owner.getModel(), links, errors);
    owner.loadParameters(elements, context);
}

// The test framework builds a new fixture for each test, so a species pushed into the model by one
// test is not seen by the next.
class ParameterBinding : public ::testing::Test, public ObjectWorld
{
};

TEST_F(ParameterBinding, RuleNamingASpeciesDefinedLaterIsBoundOnce)
{
    TestOwner rule(&model, "Predation");
    SpeciesParameter* prey = rule.addSpeciesParameter("Prey");
    SpeciesParameter* rival = rule.addSpeciesParameter("Rival");
    kelStringVector errors;
    // Neither Owl nor Yeti is known at this point. The second element writes "rival" in lower case
    // and still reaches the parameter "Rival".
    loadRule(rule,
             "<PopulationRule><RuleName>Predation</RuleName>"
             "<Parameter><ParameterName>Prey</ParameterName><ParameterValue>Owl</ParameterValue></Parameter>"
             "<Parameter><ParameterName>rival</ParameterName><ParameterValue>Yeti</ParameterValue></Parameter>"
             "</PopulationRule>",
             errors);
    // An unknown name is no error while loading, since its definition may still follow.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(prey->getSpecies(), nullptr);

    // The species element comes further down the model file.
    TraitSpecies owl("Owl", {});
    model.species.push_back(&owl);
    ChangeCounter counter;
    rival->addListener(&counter);
    rule.setPtrParameterValues(errors);
    EXPECT_EQ(prey->getSpecies(), &owl);
    // The element gave no DefaultValue, so the value's name serves as the default too. That is
    // also why Yeti is reported twice below, once for the value and once for the default.
    EXPECT_EQ(prey->getDefault(), &owl);
    EXPECT_EQ(rival->getSpecies(), nullptr);
    // The failed lookup still announces once, although the pointer was null before and stays null.
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(errors, (kelStringVector{"Cannot locate species for parameter value: Yeti",
                                       "Cannot locate species for default parameter value: Yeti"}));

    // The first pass has used up the pending names, so the second neither repeats the messages nor
    // announces again, and it leaves the bound species alone.
    errors.clear();
    rule.setPtrParameterValues(errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(prey->getSpecies(), &owl);
    EXPECT_EQ(counter.count(), 1);
}

TEST_F(ParameterBinding, EveryKindReportsNamesOfNothing)
{
    struct Case
    {
        // Selects the parameter that the element addresses; the XML is placed right after the name
        // inside the same Parameter element.
        const char* name;
        const char* valueXML;
        // Compared as a whole list, so both the wording and the order count: messages for the
        // value come before those for the default.
        kelStringVector messages;
    };
    // Names that are found raise no message: in the species list Mouse and Cat resolve, so Owl
    // alone is reported for the value and Emu for the default. Where a case has no DefaultValue
    // the same miss appears twice, once for each. For a pair, a missing species or site is
    // reported without a further message about its trait.
    const Case cases[] = {
        {"Species list",
         "<ParameterValue>Mouse</ParameterValue><ParameterValue>Owl</ParameterValue>"
         "<ParameterValue>Cat</ParameterValue><DefaultValue>Emu</DefaultValue>",
         {"Cannot locate species for parameter value: Owl",
          "Cannot locate species for default parameter value: Emu"}},
        {"Shares",
         "<ParameterValue><Species>Mouse</Species><Number>1</Number></ParameterValue>"
         "<ParameterValue><Species>Owl</Species><Number>2</Number></ParameterValue>",
         {"Cannot locate species for parameter value: Owl",
          "Cannot locate species for default parameter value: Owl"}},
        {"Site shares", "<ParameterValue><Site>East</Site><Number>1</Number></ParameterValue>",
         {"Cannot locate site for parameter value: East", "Cannot locate site for default parameter value: East"}},
        {"Site", "<ParameterValue>East</ParameterValue>",
         {"Cannot locate site for parameter value: East", "Cannot locate site for default parameter value: East"}},
        {"Habitat", "<ParameterValue>Lake</ParameterValue>",
         {"Cannot locate environment for parameter value: Lake",
          "Cannot locate environment for default parameter value: Lake"}},
        {"Site trait",
         "<SiteTraitParameterValue><SiteName>North</SiteName><TraitName>Snow</TraitName></SiteTraitParameterValue>"
         "<DefaultValue><SiteName>East</SiteName><TraitName>Rain</TraitName></DefaultValue>",
         {"Trait 'Snow' not found when loading parameter 'Site trait",
          "Site 'East' not found for default parameter value."}},
        {"Species trait",
         "<SpeciesTraitParameterValue><SpeciesName>Owl</SpeciesName><TraitName>Size</TraitName>"
         "</SpeciesTraitParameterValue>",
         {"Species 'Owl' not found when loading parameter 'Species trait",
          "Species 'Owl' not found when loading parameter 'Species trait"}},
        {"Sequence",
         "<SpeciesTraitParameterValue><SpeciesName>Mouse</SpeciesName><SequenceName>Gene2</SequenceName>"
         "</SpeciesTraitParameterValue>",
         {"Sequence 'Gene2' not found when loading parameter 'Sequence",
          "Sequence 'Gene2' not found when loading parameter 'Sequence"}},
        {"Trait list",
         "<SpeciesTraitParameterValue><SpeciesName>Mouse</SpeciesName><TraitName>Tail</TraitName>"
         "</SpeciesTraitParameterValue>"
         "<DefaultValue><SpeciesName>Owl</SpeciesName><TraitName>Size</TraitName></DefaultValue>",
         {"Cannot locate trait for parameter value: Tail", "Cannot locate species for parameter value: Owl"}},
    };
    for (const Case& c : cases) {
        // The owner carries one parameter of every kind under test, and just one of them is
        // loaded. The rest have nothing pending and must add no message.
        TestOwner owner(&model);
        owner.addSpeciesVectorParameter("Species list");
        owner.addSpeciesNumberMapParameter("Shares", false, 0, 0, false, 0);
        owner.addSiteNumberMapParameter("Site shares", false, 0, 0, false, 0);
        owner.addSiteParameter("Site");
        owner.addEnvironmentParameter("Habitat");
        owner.addSiteTraitParameter("Site trait");
        owner.addSpeciesTraitParameter("Species trait");
        // Made by hand and adopted, which leaves its deletion to the destructor of TestOwner, as
        // for the declared ones.
        owner.adopt(new SpeciesSequenceParameter("Sequence", &model));
        owner.addSpeciesTraitVectorParameter("Trait list");
        kelStringVector errors;
        loadRule(owner,
                 kelString("<Rule><Parameter><ParameterName>") + c.name + "</ParameterName>" + c.valueXML +
                     "</Parameter></Rule>",
                 errors);
        // Stops here if reading already complained, because the list compared below must come from
        // the binding alone.
        ASSERT_TRUE(errors.empty()) << c.name;
        owner.setPtrParameterValues(errors);
        EXPECT_EQ(errors, c.messages) << c.name;
        errors.clear();
        owner.setPtrParameterValues(errors);
        EXPECT_TRUE(errors.empty()) << c.name;
    }
}

TEST_F(ParameterBinding, PartlyFoundValuesKeepWhatWasFound)
{
    TestOwner owner(&model);
    SpeciesVectorParameter* list = owner.addSpeciesVectorParameter("List");
    SiteTraitParameter* siteTrait = owner.addSiteTraitParameter("Site trait");
    SpeciesTraitParameter* speciesTrait = owner.addSpeciesTraitParameter("Species trait");
    // Owl is the one unknown name of the three. The binding leaves it out and keeps Mouse and Cat
    // in their given order.
    const kelString three = "Mouse,Owl,Cat";
    list->setValue(&three, "string");
    // North exists but has no trait Snow, so the site is settled and the trait stays null.
    siteTrait->setPendingNames("North", "Snow");
    // A valid pair is set first so that the failed lookup of Owl has something it could wrongly
    // wipe out.
    const SpeciesTraitPair before(&cat, trait(&cat, "Size"));
    speciesTrait->setValue(&before, "species trait");
    speciesTrait->setPendingNames("Owl", "Size");
    kelStringVector errors;
    owner.setPtrParameterValues(errors);
    EXPECT_EQ(list->getSpeciesList(), (std::vector<Species*>{&mouse, &cat}));
    EXPECT_EQ(siteTrait->getPair(), SiteTraitPair(&north, nullptr));
    // A trait parameter whose owner is missing keeps its value.
    EXPECT_EQ(speciesTrait->getPair(), before);
    // One message for each parameter: Owl in the list, Snow at North, and Owl in the species
    // trait.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(ParameterBinding, ChildOwnersAreBoundWithTheirParent)
{
    TestOwner rule(&model, "Rule");
    TestOwner getter(&model, "Getter");
    rule.addChild(&getter);
    // The parameter belongs to the child, yet both the loading and the binding are started on the
    // parent and have to descend to it.
    SpeciesParameter* searched = getter.addSpeciesParameter("Species to search for");
    kelStringVector errors;
    loadRule(rule,
             "<Rule><Parameter><ParameterName>Species to search for</ParameterName>"
             "<ParameterValue>Owl</ParameterValue></Parameter></Rule>",
             errors);
    TraitSpecies owl("Owl", {});
    model.species.push_back(&owl);
    rule.setPtrParameterValues(errors);
    EXPECT_EQ(searched->getSpecies(), &owl);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ParameterBinding, LaterSetIsNotOverwrittenByAStaleName)
{
    TestOwner owner(&model);
    SpeciesTraitParameter* pair = owner.addSpeciesTraitParameter("Pair");
    SpeciesNumberMapParameter* map = owner.addSpeciesNumberMapParameter("Map", false, 0, 0, false, 0);
    SpeciesTraitVectorParameter* traits = owner.addSpeciesTraitVectorParameter("Traits");
    // None of these can be found: Owl is no species of this model and Mouse has no trait Tail.
    // Each set therefore leaves a pending name behind.
    const kelString stalePair = "Owl.Size", stale = "Owl=1", staleTraits = "Mouse:Tail";
    pair->setValue(&stalePair, "string");
    map->setValue(&stale, "string");
    traits->setValue(&staleTraits, "string");
    const kelString goodPair = "Cat.Size", good = "Cat=1", goodTraits = "Mouse:Size";
    // Setting a value that resolves must discard the pending name. If it survived, the binding
    // below would report it or write over the newer value.
    pair->setValue(&goodPair, "string");
    map->setValue(&good, "string");
    traits->setValue(&goodTraits, "string");
    kelStringVector errors;
    owner.setPtrParameterValues(errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(pair->getSpecies(), &cat);
    // One entry, for Cat; the earlier Owl has not been merged in.
    EXPECT_EQ(map->getNumbers().size(), 1u);
    EXPECT_EQ(traits->getTraits(), (std::vector<Trait*>{trait(&mouse, "Size")}));
}

TEST_F(ParameterBinding, TraitListOfALaterSpeciesIsBoundWithoutItsTraits)
{
    // The trait names of a species not yet known are not kept; the binding
    // still settles the species, where resolvePendingNames would not.
    TestOwner owner(&model);
    SpeciesTraitVectorParameter* traits = owner.addSpeciesTraitVectorParameter("Traits");
    const kelString text = "Owl:Wings";
    traits->setValue(&text, "string");
    TraitSpecies owl("Owl", {"Wings"});
    model.species.push_back(&owl);
    kelStringVector errors;
    owner.setPtrParameterValues(errors);
    EXPECT_EQ(traits->getSpecies(), &owl);
    // Owl does have a trait Wings by now, but the list stays empty and no message tells of it.
    // Whoever relies on this order of definition has to set the traits again.
    EXPECT_TRUE(traits->getTraits().empty());
    EXPECT_TRUE(errors.empty());
}

TEST(ModelParameterBinding, ModelBindsEveryRegisteredOwnerInOrder)
{
    Model model;
    TestOwner first(&model, "First"), second(&model, "Second");
    SpeciesParameter* prey = first.addSpeciesParameter("Prey");
    SpeciesVectorParameter* list = second.addSpeciesVectorParameter("List");
    const kelString owl = "Owl", both = "Owl,Yeti";
    prey->setValue(&owl, "string");
    list->setValue(&both, "string");
    model.registerParameterOwner(&first);
    model.registerParameterOwner(&second);
    // Added after both parameters have asked for Owl, so they hold pending names when the binding
    // starts.
    auto* species = new SpeciesImp("Owl");
    ASSERT_TRUE(model.addSpecies(species));

    kelStringVector errors;
    ModelParameterOwners::bindPendingNames(&model, errors);
    EXPECT_EQ(prey->getSpecies(), species);
    EXPECT_EQ(list->getSpeciesList(), (std::vector<Species*>{species}));
    // Yeti is reported once here. The names came through setValue, which leaves no pending
    // default, unlike a ParameterValue read from XML.
    EXPECT_EQ(errors, (kelStringVector{"Cannot locate species for parameter value: Yeti"}));

    // Removing the species clears it from every registered owner.
    ModelParameterOwners::removeSpecies(&model, species);
    EXPECT_EQ(prey->getSpecies(), nullptr);
    EXPECT_TRUE(list->getSpeciesList().empty());
    // The owners were declared after the model and are destroyed before it, so they are taken off
    // its register while they still exist.
    model.removeParameterOwner(&first);
    model.removeParameterOwner(&second);
}

} // namespace
