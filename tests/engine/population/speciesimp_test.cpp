/*
 * Tests SpeciesImp by itself, without a site: its defaults, the offspring range, the traits it
 * builds from XML, the rule it owns and its genetic trait maps. The loading tests pass XML text
 * through loadTraits, which hands declared "Trait" children and the species element to
 * loadTraitsFromXML; declared traits are read first and the standard ones are added after them.
 * What a loaded trait gives an individual is checked by adding the trait's value to an
 * IndividualImp and initializing it. Tests that draw random numbers set the global seed first.
 */
#include "engine/population/speciesimp.h"

#include "engine/core/traitowner.h"
#include "engine/functions/behaviorrulemf.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/alleletotraitmap.h"
#include "engine/population/individualimp.h"
#include "engine/population/traitkinds.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace Vantor;

TEST(SpeciesImpTest, NewSpeciesStartsDiploidUnsetAndWithoutStandardTraits)
{
    SpeciesImp species("Vole");
    EXPECT_EQ(species.getName(), kelString("Vole"));
    EXPECT_EQ(species.getGeneticMultiplicity(), 2);
    EXPECT_TRUE(species.getImmigrate());
    // Both ends of the offspring range read -1 while no range is set.
    EXPECT_EQ(species.getMinOffspring(), -1);
    EXPECT_EQ(species.getMaxOffspring(), -1);
    EXPECT_EQ(species.getTimestepsPerAgeUnit(), 1.0f);
    // A new species has none of these roles filled, not even Tag, which loadTraitsFromXML adds
    // without being asked by a flag.
    for (Trait* trait : {species.getAgeTrait(), species.getGenderTrait(), species.getEnergyTrait(),
                         species.getTagTrait(), species.getVariantTrait(), species.getMassTrait(),
                         species.getRadiusTrait(), species.getVelocityTrait(),
                         species.getForceTrait(), species.getLengthTrait(),
                         species.getTorqueTrait(), species.getOrientationTrait()})
        EXPECT_EQ(trait, nullptr);
}

TEST(SpeciesImpTest, OffspringRangeRefusesInvertedAndNegativeRanges)
{
    SpeciesImp species("Vole");
    ASSERT_TRUE(species.setOffspringRange(1, 4));
    // A refused range must leave the stored one untouched, so 1 to 4 is still there after both bad
    // calls.
    EXPECT_FALSE(species.setOffspringRange(3, 2));
    EXPECT_FALSE(species.setOffspringRange(-1, 4));
    EXPECT_EQ(species.getMinOffspring(), 1);
    EXPECT_EQ(species.getMaxOffspring(), 4);
    // Zero is allowed and so are equal ends: this is a species that has no offspring.
    EXPECT_TRUE(species.setOffspringRange(0, 0));
    // Clearing is the way back to -1, since setOffspringRange refuses negative numbers.
    species.clearOffspringRange();
    EXPECT_EQ(species.getMinOffspring(), -1);
}

TEST(SpeciesImpTest, OffspringCountFollowsTheRange)
{
    kelTools::sRandomState = -5;
    SpeciesImp species("Vole");
    // Without a range the count is a fixed 10.
    EXPECT_EQ(species.drawOffspringCount(), 10);
    species.setOffspringRange(0, 0);
    EXPECT_EQ(species.drawOffspringCount(), 0);
    // Equal ends give that very number, although a wider range leaves its upper end out.
    species.setOffspringRange(3, 3);
    EXPECT_EQ(species.drawOffspringCount(), 3);
    // The upper end is exclusive: 2 to 5 yields 2, 3 and 4. Over 500 draws each of the three is
    // practically certain to turn up, so the set can be compared exactly.
    species.setOffspringRange(2, 5);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
        seen.insert(species.drawOffspringCount());
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

namespace {

// The caller owns the parsed tree, and child pointers taken from it last no longer than the
// returned pointer.
std::unique_ptr<kelXMLElement> element(const char* text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// The species element's "Trait" children, then the standard traits.
bool loadTraits(SpeciesImp& species, const char* speciesText, kelStringVector* errors = nullptr)
{
    // The traits vector holds bare pointers into this tree, so root must outlive the call to
    // loadTraitsFromXML.
    std::unique_ptr<kelXMLElement> root = element(speciesText);
    std::vector<kelXMLElement*> traits;
    root->getChildren(traits, {"Trait"});
    std::vector<TempLinkedParamValue> links;
    // LoadContext needs a list to write to, so messages go here when the caller did not ask for
    // them.
    kelStringVector unreported;
    LoadContext context(nullptr, links, errors ? *errors : unreported);
    return species.loadTraitsFromXML(&traits, root.get(), context);
}

// The share of new values of the trait that are the state.
double shareOf(SpeciesImp& species, Trait* trait, const char* state)
{
    // With 4000 draws the standard error of a share near one half is about 0.008, so the 0.035
    // that the sex ratio test allows is more than four of them.
    const int draws = 4000;
    IndividualImp individual(&species);
    // The individual needs a slot for the trait before a value can be initialized in it.
    individual.addTraitValue(trait);
    int hits = 0;
    for (int i = 0; i < draws; ++i) {
        // Initializing again replaces the value with a new draw, so one individual is enough for
        // all the samples.
        individual.initializeTraitValue(trait, &individual, nullptr);
        // The comparison adds 1 for a match and 0 otherwise.
        hits += individual.getDiscreteTraitValue(trait) == state;
    }
    return hits / double(draws);
}

// A rule that makes its own life visible: resets are counted in the object, while deletions go to
// an int of the caller, because that has to be readable after the object is gone.
class RecordingFunctionRule : public BehaviorRuleMF
{
public:
    explicit RecordingFunctionRule(int* deletions = nullptr)
        : BehaviorRuleMF("Behavior Rule", nullptr), mDeletions(deletions)
    {
    }
    ~RecordingFunctionRule() override
    {
        // The counter is optional; a test that looks at resets alone passes none.
        if (mDeletions)
            ++*mDeletions;
    }
    void resetFunction() override { ++resets; }
    int resets = 0;

private:
    int* mDeletions;
};

} // namespace

TEST(SpeciesImpTest, GenderTraitDrawsMalesByTheSexRatio)
{
    kelTools::sRandomState = -808;
    struct Case {
        const char* ratio;
        float male;
    };
    // The ratio is males per female, so 3 means 3 / (3 + 1) = 0.75 males. Without the element the
    // sexes are even.
    for (const Case& c : {Case{"", 0.5f}, Case{"<MaleToFemaleSexRatio>3</MaleToFemaleSexRatio>", 0.75f}}) {
        SpeciesImp species("Vole");
        const std::string text =
            std::string("<Species><GenderTrait>true</GenderTrait>") + c.ratio + "</Species>";
        ASSERT_TRUE(loadTraits(species, text.c_str()));
        Trait* sex = species.getGenderTrait();
        ASSERT_NE(sex, nullptr);
        EXPECT_EQ(sex->getInitType(), TRAIT_INIT_DISTRIBUTION);
        EXPECT_EQ(dynamic_cast<DiscreteTrait*>(sex)->getStates(), (kelStringVector{"Male", "Female"}));
        EXPECT_NEAR(shareOf(species, sex, "Male"), c.male, 0.035);
    }
}

TEST(SpeciesImpTest, FlagsCreateTheStandardTraitsInOrder)
{
    SpeciesImp species("Vole");
    // The order of the result is fixed by the species and not by the XML: Velocity is written
    // before Torque here but comes after it in the list, and Tag appears without any flag.
    ASSERT_TRUE(loadTraits(species,
                           "<Species><AgeTrait>true</AgeTrait><TimestepsPerAgeUnit>4</TimestepsPerAgeUnit>"
                           "<EnergyTrait>true</EnergyTrait><DefaultEnergyValue>12</DefaultEnergyValue>"
                           "<VariantTrait>true</VariantTrait><VariantCount>4</VariantCount>"
                           "<RandomizeVariantNumbers>true</RandomizeVariantNumbers>"
                           "<MassTrait>true</MassTrait><DefaultMassValue>2</DefaultMassValue>"
                           "<VelocityTrait>true</VelocityTrait>"
                           "<TorqueTrait>true</TorqueTrait><DefaultTorqueValue>0.5</DefaultTorqueValue>"
                           "<OrientationTrait>true</OrientationTrait></Species>"));
    kelStringVector names;
    for (Trait* trait : species.getAllTraits())
        names.push_back(trait->getName());
    EXPECT_EQ(names, (kelStringVector{"Age", "Energy", "Variant", "Tag", "Mass", "Torque",
                                      "Velocity", "Orientation"}));
    EXPECT_EQ(species.getTimestepsPerAgeUnit(), 4.0f);
    auto* variant = dynamic_cast<QuantTrait*>(species.getVariantTrait());
    ASSERT_NE(variant, nullptr);
    EXPECT_TRUE(variant->getBounded());
    EXPECT_EQ(variant->getMinValue(), 0.0f);
    // Variants are numbered from 0, so a count of 4 gives the bounds 0 and 3, and
    // getVariantMaximum answers 3 as well.
    EXPECT_EQ(variant->getMaxValue(), 3.0f);
    EXPECT_TRUE(variant->getCopyParentValue());
    EXPECT_EQ(species.getVariantMaximum(), 3);
    EXPECT_TRUE(species.getRandomizeVariantNumbers());
    EXPECT_EQ(species.getVelocityTrait()->getTraitType(), VARIABLE_POSITION);
    // Variant is inherited from the parent while Energy starts afresh, so the copy flag differs
    // between standard traits.
    EXPECT_FALSE(species.getEnergyTrait()->getCopyParentValue());

    // The values new individuals start with.
    IndividualImp individual(&species);
    // Every trait needs its slot in the individual before initializeTraitValues fills them.
    for (Trait* trait : species.getAllTraits())
        individual.addTraitValue(trait);
    individual.initializeTraitValues(&individual, nullptr);
    EXPECT_EQ(individual.getQuantTraitValue("Energy"), 12.0f);
    // No default was given for Tag; an individual starts with -1.
    EXPECT_EQ(individual.getQuantTraitValue("Tag"), -1.0f);
    EXPECT_EQ(individual.getQuantTraitValue("Mass"), 2.0f);
    // The orientation takes the torque's default, as stored model files expect.
    EXPECT_EQ(individual.getQuantTraitValue("Orientation"), 0.5f);
    EXPECT_EQ(individual.getPositionTraitValue("Velocity").x, 0.0f);
}

TEST(SpeciesImpTest, DeclaredTraitsTakeTheirRolesAndAreNotCreatedAgain)
{
    SpeciesImp species("Vole");
    // Roles are matched by name. The declared discrete Energy fills the energy role, so the
    // EnergyTrait flag adds no second, quantitative one, and the species ends up with two traits,
    // not three or four.
    ASSERT_TRUE(loadTraits(species,
                           "<Species><Trait><TraitName>Tag</TraitName><QuantitativeTrait>"
                           "<DefaultValue>5</DefaultValue></QuantitativeTrait></Trait>"
                           "<Trait><TraitName>Energy</TraitName><DiscreteTrait><TraitState>low</TraitState><DefaultValue>low</DefaultValue>"
                           "</DiscreteTrait></Trait><EnergyTrait>true</EnergyTrait></Species>"));
    EXPECT_EQ(species.getNumberOfTraits(), 2);
    EXPECT_EQ(species.getTagTrait(), species.getTrait("Tag"));
    EXPECT_EQ(species.getEnergyTrait()->getTraitType(), VARIABLE_DISCRETE);
}

TEST(SpeciesImpTest, VariantTraitWithoutACountIsReportedAndLeftOut)
{
    SpeciesImp species("Vole");
    kelStringVector errors;
    // A missing VariantCount leaves out that trait alone: the load still answers true, and the
    // problem shows up only in the error list, in a message that ends with the species' name.
    EXPECT_TRUE(loadTraits(species, "<Species><VariantTrait>true</VariantTrait></Species>", &errors));
    EXPECT_EQ(species.getVariantTrait(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].endsWith("Vole"));
}

TEST(SpeciesImpTest, FailedTraitLoadStopsBeforeTheStandardTraits)
{
    SpeciesImp species("Vole");
    kelStringVector errors;
    // A declared trait without a TraitName does fail the load. Tag needs no flag, so its absence
    // afterwards shows that the standard traits were never reached.
    EXPECT_FALSE(loadTraits(species, "<Species><Trait><Nameless/></Trait></Species>", &errors));
    EXPECT_EQ(species.getTagTrait(), nullptr);
}

TEST(SpeciesImpTest, EveryTraitOwnerOperationAnswersThroughTheSpeciesInterface)
{
    SpeciesImp imp("Vole");
    loadTraits(imp, "<Species><AgeTrait>true</AgeTrait></Species>");
    // The calls go through the base pointer, so they test what the Species interface offers and
    // not what SpeciesImp adds.
    Species* species = &imp;
    // Age from the flag, plus Tag.
    EXPECT_EQ(species->getNumberOfTraits(), 2);
    EXPECT_TRUE(species->hasTrait(imp.getAgeTrait()));
    EXPECT_TRUE(species->changeTraitIndex("Tag", 0));
    EXPECT_TRUE(species->changeTraitIndex(0, 1));
    EXPECT_TRUE(species->changeTraitName("Age", "Years"));
    EXPECT_NE(species->getTrait("Years"), nullptr);
    kelXMLElement parent("Traits");
    species->addTraitXMLElements(&parent);
    kelXMLElementVector written;
    parent.getChildren(written, {"Trait"});
    EXPECT_EQ(written.size(), 2u);
    species->removeTrait("Years");
    // With "Years" gone a single trait is left, at index 0 whatever the reordering above did.
    species->removeTrait(0);
    EXPECT_EQ(species->getNumberOfTraits(), 0);
    // The individuals' trait owner is the species itself.
    IndividualImp individual(&imp);
    EXPECT_EQ(individual.getTraitOwner(), static_cast<TraitOwner*>(species));
}

TEST(SpeciesImpTest, ResetClearsChangedTraitsAndResetsTheFunctionRule)
{
    SpeciesImp species("Vole");
    loadTraits(species, "<Species/>");
    // The species owns its rule.
    auto* rule = new RecordingFunctionRule();
    species.setBehaviorRuleMF(rule);
    // While changes are restricted, a trait that is marked as changed can't be edited again until
    // resetRunTimeState clears the mark.
    species.setRestrictTraitChanges(true);
    species.markTraitChanged("Tag");
    EXPECT_FALSE(species.isTraitEditable("Tag"));
    species.resetRunTimeState();
    EXPECT_TRUE(species.isTraitEditable("Tag"));
    // The rule is still alive here because the reset keeps it; the pointer is a view of an object
    // that the species owns.
    EXPECT_EQ(rule->resets, 1);
}

TEST(SpeciesImpTest, TheSpeciesDeletesItsFunctionRuleWhenReplacedAndWithItself)
{
    int deletions = 0;
    auto* first = new RecordingFunctionRule(&deletions);
    {
        SpeciesImp species("Vole");
        species.setBehaviorRuleMF(first);
        // Deleting the old rule without comparing it with the new one would leave the species
        // holding a dead pointer here.
        species.setBehaviorRuleMF(first);
        EXPECT_EQ(deletions, 0) << "setting the same rule again keeps it";
        species.setBehaviorRuleMF(new RecordingFunctionRule(&deletions));
        EXPECT_EQ(deletions, 1);
        EXPECT_NE(species.getBehaviorRuleMF(), first);
    }
    EXPECT_EQ(deletions, 2);
}

TEST(SpeciesImpTest, GeneticTraitsReadTheirMapsOverTheSpeciesLoci)
{
    SpeciesImp species("Vole");
    // The locus must exist before the traits are loaded, because the map in the XML refers to it
    // by the name "Fur".
    ASSERT_TRUE(species.addUnlinkedLocus(
        "Fur", MUTATION_NONE, {AlleleImp('A', "", 1.0f, ""), AlleleImp('a', "", 1.0f, "")}, 0.0f,
        {}, false));
    kelStringVector errors;
    EXPECT_TRUE(loadTraits(species,
                           "<Species><Trait><TraitName>Colour</TraitName><DiscreteTrait>"
                           "<TraitState>dark</TraitState><TraitState>pale</TraitState>"
                           "<AlleleToTraitMap><MapType>SimpleDominanceMap</MapType>"
                           "<LocusName>Fur</LocusName><DominantAlleleValue>A</DominantAlleleValue>"
                           "<DominantTraitState>dark</DominantTraitState>"
                           "<RecessiveTraitState>pale</RecessiveTraitState></AlleleToTraitMap>"
                           "</DiscreteTrait></Trait></Species>",
                           &errors))
        << (errors.empty() ? "" : errors.front().constData());
    ASSERT_NE(species.getTrait("Colour"), nullptr);
    // An allele map in the XML is what turns the trait's values from a default into something read
    // from the genome.
    EXPECT_EQ(species.getTrait("Colour")->getInitType(), TRAIT_INIT_GENETIC);
    AlleleToDiscTraitMap* held = nullptr;
    std::unique_ptr<kelXMLElement> map = element("<AlleleToTraitMap><MapType>SimpleDominanceMap</MapType></AlleleToTraitMap>");
    // The element gives neither a locus nor trait states. When the call fails, held must still
    // point at the map it had, and that map must not be deleted, since it lives on the stack.
    AlleleToDiscTraitMap existing;
    held = &existing;
    EXPECT_FALSE(species.makeDiscreteTraitMap(map.get(), &held, &errors));
    EXPECT_EQ(held, &existing);
}
