// Genetic traits: definitions built on an allele-to-trait map, the trait
// owner's checks for them, and their "Trait" elements read, written and read
// again.
#include "engine/core/vantorexception.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/incompletedominancemap.h"
#include "engine/population/multipleallelemap.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/simplepolygenicmap.h"
#include "engine/population/traitownerimp.h"
#include "tests/engine/population/genetic_species.h"
#include "tests/engine/support/population_doubles.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using EngineDoubles::GenderedIndividual;
using GeneticTesting::GeneticSpecies;

namespace {

// A trait owner that builds its maps from the species' loci, as a species
// does.
class MapMakingOwner : public TraitOwnerImp
{
public:
    // The species pointer is kept without ownership, so the species must outlive this owner, whose
    // map makers look up loci in it.
    explicit MapMakingOwner(SpeciesImp* species) : mSpecies(species) {}

    // The return value tells only whether a map came out; the reasons for a failure are left in
    // errors by the factory.
    bool makeDiscreteTraitMap(kelXMLElement* mapElement, AlleleToDiscTraitMap** result,
                              kelStringVector* errors) override
    {
        *result = AlleleToDiscTraitMap::makeAlleleToDiscTraitMap(mapElement, mSpecies, errors);
        return *result != nullptr;
    }
    // A discrete map type that arrives here gives a null result and the message "Allele to trait
    // map not recognized", which the last row of LoaderMessagesForMaps relies on.
    bool makeQuantTraitMap(kelXMLElement* mapElement, AlleleToQuantTraitMap** result,
                           kelStringVector* errors) override
    {
        *result = AlleleToQuantTraitMap::makeAlleleToQuantTraitMap(mapElement, mSpecies, errors);
        return *result != nullptr;
    }

private:
    SpeciesImp* mSpecies;
};

// Fills in just the fields that a genetic discrete trait needs and leaves the others as
// TraitCreationInfo sets them. The map stays the caller's: addTrait gives the definition its own
// copy, so the caller must still free the one passed in.
TraitCreationInfo geneticDiscrete(const char* name, kelStringVector states,
                                  AlleleToDiscTraitMap* map)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_DISCRETE;
    info.initType = TRAIT_INIT_GENETIC;
    info.states = std::move(states);
    info.discreteMap = map;
    return info;
}

// Bounds and gender fields are not touched here. A test that needs them sets them on the returned
// info before calling addTrait; otherwise the trait is unbounded and shown by both genders.
TraitCreationInfo geneticQuant(const char* name, AlleleToQuantTraitMap* map)
{
    TraitCreationInfo info;
    info.name = name;
    info.kind = VARIABLE_QUANTITATIVE;
    info.initType = TRAIT_INIT_GENETIC;
    info.quantMap = map;
    return info;
}

// Mean 1, additive 0.5, baseline 2 over P1..P3: values 2 to 8.
std::unique_ptr<SimplePolygenicMap> threeLocusMapGenetictrait(GeneticSpecies& species)
{
    // Each 'b' adds the additive effect to a locus's mean and each 'a' takes it away. So "aa"
    // gives 1 - 0.5 - 0.5 = 0, "ab" gives 1 and "bb" gives 2. Three loci on top of the baseline 2
    // then range from 2 + 0 = 2 to 2 + 6 = 8, the limits the bounds tests below are built around.
    auto map = std::make_unique<SimplePolygenicMap>();
    for (const char* name : {"P1", "P2", "P3"})
        map->addLocus(PolygenicLocus{species.locus(name), 'a', 'b'});
    map->setMeanLocusValue(1.0f);
    map->setAdditiveEffect(0.5f);
    map->setBaselineValue(2.0f);
    return map;
}

// Loads the "Trait" elements under root into owner. Messages are added to the caller's list, which
// is not cleared here, so a caller that compares messages exactly must start with an empty one.
// The list of links lives only for this call.
bool load(TraitOwnerImp& owner, kelXMLElement* root, kelStringVector& errors)
{
    std::vector<kelXMLElement*> elements;
    root->getChildren(elements, {"Trait"});
    std::vector<TempLinkedParamValue> links;
    LoadContext context(nullptr, links, errors);
    return owner.loadTraitsFromXML(&elements, nullptr, context);
}

// The result owns the root, so keep it in a variable for as long as elements found beneath it are
// in use.
std::unique_ptr<kelXMLElement> parseGenetictrait(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

} // namespace

// A map is accepted only if it has a locus and every state it can give is one of the trait's
// states. The trait may have more states than the map: "blue" in the first row does no harm.
TEST(GeneticTrait, AddTraitChecksTheDiscreteMap)
{
    GeneticSpecies species;
    IncompleteDominanceMap map(species.locus("Fur"), 'A', "red", "white", "pink");
    // Its states are the same as those of the good map, so the missing locus is the one thing that
    // can get it refused.
    IncompleteDominanceMap withoutLocus(nullptr, 'A', "red", "white", "pink");
    struct Case
    {
        const char* what;
        kelStringVector states;
        AlleleToDiscTraitMap* map;
        bool made;
    };
    // The "Red" row differs from an accepted one by a single capital letter, which shows that
    // states are matched exactly and not folded to one case.
    const Case cases[] = {
        {"every map state a trait state", {"white", "pink", "red", "blue"}, &map, true},
        {"a map state missing", {"red", "white"}, &map, false},
        {"states compared with case", {"Red", "white", "pink"}, &map, false},
        {"map without locus", {"red", "white", "pink"}, &withoutLocus, false},
        {"no map", {"red", "white", "pink"}, nullptr, false},
    };
    for (const Case& c : cases) {
        // A new owner for each row keeps an accepted "Colour" from clashing with the trait of the
        // same name in the next row.
        TraitOwnerImp owner;
        TraitCreationInfo info = geneticDiscrete("Colour", c.states, c.map);
        EXPECT_EQ(owner.addTrait(&info, -1) != nullptr, c.made) << c.what;
    }
}

// The bounds must enclose the map's whole range, and that range may touch them. The map gives 2 to
// 8, so bounds of exactly 2 and 8 pass, while a minimum of 2.5 or a maximum of 7.5 cuts off values
// that some genotype would produce.
TEST(GeneticTrait, AddTraitChecksTheQuantMapAgainstTheBounds)
{
    GeneticSpecies species;
    auto map = threeLocusMapGenetictrait(species);
    SimplePolygenicMap unverified; // no loci
    struct Case
    {
        const char* what;
        bool bounded;
        float min;
        float max;
        AlleleToQuantTraitMap* map;
        bool made;
    };
    // The unbounded rows carry limits far above the map's range, yet the first of them still makes
    // a trait: with bounded false, the range is not held against them. The map without loci is
    // refused even so, because its own verification comes into play whether or not there are
    // bounds.
    const Case cases[] = {
        {"unbounded", false, 1e37f, 1e37f, map.get(), true},
        {"bounds equal to the map's", true, 2.0f, 8.0f, map.get(), true},
        {"map minimum below the bounds", true, 2.5f, 10.0f, map.get(), false},
        {"map maximum above the bounds", true, 0.0f, 7.5f, map.get(), false},
        {"map failing its verification", false, 1e37f, 1e37f, &unverified, false},
        {"no map", false, 1e37f, 1e37f, nullptr, false},
    };
    for (const Case& c : cases) {
        TraitOwnerImp owner;
        TraitCreationInfo info = geneticQuant("Size", c.map);
        info.bounded = c.bounded;
        info.minValue = c.min;
        info.maxValue = c.max;
        EXPECT_EQ(owner.addTrait(&info, -1) != nullptr, c.made) << c.what;
    }
}

// Traits must go on working after the maps they were created from are gone. Both source maps are
// destroyed before the first value is asked for, so a definition that kept the caller's pointer
// would read freed memory here.
TEST(GeneticTrait, DefinitionsKeepTheirOwnMap)
{
    GeneticSpecies species;
    TraitOwnerImp owner;
    auto* colourMap = new MultipleAlleleMap(species.locus("Multi"), "plain");
    // Only this genotype is given a state of its own; the others fall back to the "plain" passed
    // to the constructor.
    colourMap->setGenotypeState("Ab", "spotted");
    TraitCreationInfo colourInfo = geneticDiscrete("Colour", {"plain", "spotted"}, colourMap);
    auto* colour = static_cast<DiscreteTraitImp*>(owner.addTrait(&colourInfo, -1));
    auto sizeMap = threeLocusMapGenetictrait(species);
    TraitCreationInfo sizeInfo = geneticQuant("Size", sizeMap.get());
    auto* size = static_cast<QuantTraitImp*>(owner.addTrait(&sizeInfo, -1));
    ASSERT_TRUE(colour);
    ASSERT_TRUE(size);
    // This must stay ahead of the value checks below, or they would no longer show that the
    // definitions hold copies.
    delete colourMap;
    sizeMap.reset();

    // The alleles of "Multi" are given as "bA" although the map was told "Ab", so the lookup must
    // not depend on which of the two copies comes first.
    auto individual = species.individual({{"Multi", "bA"}, {"P1", "bb"}, {"P2", "ab"},
                                          {"P3", "bb"}});
    EXPECT_EQ(colour->getInitType(), TRAIT_INIT_GENETIC);
    EXPECT_EQ(colour->getInitialValue(individual.get(), nullptr), kelString("spotted"));
    EXPECT_EQ(colour->getLoci(), (std::vector<Locus*>{species.locus("Multi")}));
    // P1 "bb" gives 2, P2 "ab" gives 1 and P3 "bb" gives 2; with the baseline 2 that makes 7.
    EXPECT_FLOAT_EQ(size->getInitialValue(individual.get(), nullptr), 7.0f);
    EXPECT_EQ(size->getLoci().size(), 3u);
    // Loci keep the order in which they were added to the map, so index 2 is P3.
    EXPECT_EQ(size->getInitializerLoci()[2], species.locus("P3"));
    // Unbounded: the map's own extremes.
    EXPECT_FLOAT_EQ(size->getEffectiveMinValue(), 2.0f);
    EXPECT_FLOAT_EQ(size->getEffectiveMaxValue(), 8.0f);
    EXPECT_EQ(size->getGenderExpression(), GENDER_NONE);
    // A failing map turns into the initialiser's error.
    auto empty = species.individual({});
    // This individual holds no copy of "Multi", so the map has no genotype to turn into a state.
    // The failure line after the call is reached only if nothing is thrown; without it the test
    // would pass silently in that case.
    try {
        colour->getInitialValue(empty.get(), nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const VantorException& error) {
        EXPECT_EQ(error.getMessage(), kelString("Error implementing genetic code"));
    }
}

// The value for the other gender is handed out as it stands. It is -5 here, below the trait's
// minimum of 0, so that clamping to the bounds would show up as a 0.
TEST(GeneticTrait, GenderSpecificTraitGivesTheOtherGenderItsValueUnclamped)
{
    GeneticSpecies species;
    auto map = threeLocusMapGenetictrait(species);
    TraitCreationInfo info = geneticQuant("Antlers", map.get());
    info.bounded = true;
    info.minValue = 0.0f;
    info.maxValue = 10.0f;
    // From here on only males take their value from the map; addTrait accepts an otherGenderValue
    // outside the bounds.
    info.genderSpecific = true;
    info.expressGender = GENDER_MALE;
    info.otherGenderValue = -5.0f;
    TraitOwnerImp owner;
    auto* trait = static_cast<QuantTraitImp*>(owner.addTrait(&info, -1));
    ASSERT_TRUE(trait);
    EXPECT_EQ(trait->getGenderExpression(), GENDER_MALE);
    GenderedIndividual male(&species, GENDER_MALE);
    GenderedIndividual female(&species, GENDER_FEMALE);
    // Both individuals get the same genotype, "bb" at all three loci, so gender alone can account
    // for their different values.
    for (IndividualImp* individual : {static_cast<IndividualImp*>(&male),
                                      static_cast<IndividualImp*>(&female)})
        for (const char* locus : {"P1", "P2", "P3"})
            individual->addLocusCopy(species.locus(locus), 'b', 'b');
    // Three loci at 2 each plus the baseline 2 give 8, which is inside the bounds of 0 to 10.
    EXPECT_FLOAT_EQ(trait->getInitialValue(&male, nullptr), 8.0f);
    EXPECT_FLOAT_EQ(trait->getInitialValue(&female, nullptr), -5.0f);
}

// Goes from text to traits, to elements, to traits and to elements again. The two written forms
// are compared with each other and not with the text below, because the writer is free to order
// elements differently and to spell out values that the text leaves to defaults.
TEST(GeneticTrait, TraitsWithMapsLoadSaveAndReloadEqual)
{
    GeneticSpecies species;
    // The three traits cover different maps and options. "Antlers" names no alleles for P1 but
    // gives P2 an explicit pair in which 'a' is the positive one, the reverse of the helper map
    // above. "Shade" has neither bounds nor additive effect, so it depends on defaults.
    const kelString xml(
        "<Species>"
        "<Trait><TraitName>Colour</TraitName><CopyParentValues>true</CopyParentValues>"
        "<DiscreteTrait><TraitState>red</TraitState><TraitState>pink</TraitState>"
        "<TraitState>white</TraitState>"
        "<AlleleToTraitMap><MapType>IncompleteDominanceMap</MapType><LocusName>Fur</LocusName>"
        "<DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>red"
        "</DominantTraitState><RecessiveTraitState>white</RecessiveTraitState>"
        "<HeterozygousTraitState>pink</HeterozygousTraitState></AlleleToTraitMap>"
        "</DiscreteTrait></Trait>"
        "<Trait><TraitName>Antlers</TraitName><QuantitativeTrait>"
        "<TraitIsBounded>true</TraitIsBounded><TraitMinValue>0</TraitMinValue>"
        "<TraitMaxValue>20</TraitMaxValue>"
        "<AlleleToTraitMap><MapType>SimplePolygenicMap</MapType>"
        "<LocusUsed><LocusName>P1</LocusName></LocusUsed>"
        "<LocusUsed><LocusName>P2</LocusName><NegativeAllele>b</NegativeAllele>"
        "<PositiveAllele>a</PositiveAllele></LocusUsed>"
        "<AdditiveEffect>0.5</AdditiveEffect><MeanLocusValue>1.5</MeanLocusValue>"
        "<BaselineValue>4</BaselineValue><RandomEffect><ContinuousDistribution>"
        "<DistributionType>normal</DistributionType><Mean>0</Mean><Variance>1</Variance>"
        "</ContinuousDistribution></RandomEffect></AlleleToTraitMap>"
        "<GenderSpecific>true</GenderSpecific><ExpressGender>females</ExpressGender>"
        "<OtherGenderValue>0.5</OtherGenderValue>"
        "</QuantitativeTrait></Trait>"
        "<Trait><TraitName>Shade</TraitName><QuantitativeTrait>"
        "<AlleleToTraitMap><MapType>GeneralPolygenicMap</MapType>"
        "<LocusUsed><LocusName>P3</LocusName><DominanceEffect>0.25</DominanceEffect></LocusUsed>"
        "<BaselineValue>1</BaselineValue></AlleleToTraitMap>"
        "</QuantitativeTrait></Trait>"
        "</Species>");
    auto root = parseGenetictrait(xml);
    ASSERT_TRUE(root);
    MapMakingOwner first(&species);
    kelStringVector errors;
    EXPECT_TRUE(load(first, root.get(), errors));
    // The message on the right is evaluated only when the check fails, so front() is not called on
    // an empty list. The same holds for the check after the second load.
    EXPECT_TRUE(errors.empty()) << errors.front().constData();
    ASSERT_EQ(first.getNumberOfTraits(), 3);

    auto* antlers = static_cast<QuantTraitImp*>(first.getTrait("Antlers"));
    EXPECT_EQ(antlers->getGenderExpression(), GENDER_FEMALE);
    EXPECT_FLOAT_EQ(antlers->getOtherGenderValue(), 0.5f);
    // The XML does not state how the trait is initialised; the presence of an allele-to-trait map
    // is what makes it genetic.
    EXPECT_EQ(antlers->getInitType(), TRAIT_INIT_GENETIC);
    EXPECT_TRUE(first.getTrait("Colour")->getCopyParentValue());

    kelXMLElement saved("Species");
    first.addTraitXMLElements(&saved);
    // The discrete map's element ends with "MapType", the quantitative one's
    // begins with it.
    kelXMLElementVector traits;
    // Traits are written in the order they were loaded, which the indices below rely on: 0 is
    // "Colour" and 1 is "Antlers".
    saved.getChildren(traits, {"Trait"});
    ASSERT_EQ(traits.size(), 3u);
    kelXMLElementVector discreteMap, quantMap;
    traits[0]->getChild("DiscreteTrait")->getChild("AlleleToTraitMap")->getAllChildren(
        discreteMap);
    traits[1]->getChild("QuantitativeTrait")->getChild("AlleleToTraitMap")->getAllChildren(
        quantMap);
    EXPECT_EQ(discreteMap.back()->getName(), kelString("MapType"));
    EXPECT_EQ(quantMap.front()->getName(), kelString("MapType"));

    // The second owner uses the same species as the first, so equal loci are equal pointers and
    // the lists of loci can be compared directly at the end.
    MapMakingOwner second(&species);
    // The errors list is reused from the first load; the check after that load has shown it to be
    // empty.
    EXPECT_TRUE(load(second, &saved, errors));
    EXPECT_TRUE(errors.empty()) << errors.front().constData();
    kelXMLElement savedAgain("Species");
    second.addTraitXMLElements(&savedAgain);
    EXPECT_EQ(savedAgain.toXMLString(), saved.toXMLString());

    // The reloaded traits give the same values.
    auto individual = species.individual({{"Fur", "aA"}, {"P1", "bb"}, {"P2", "bb"},
                                          {"P3", "ab"}});
    // "aA" is heterozygous at "Fur", again with the recessive allele first, so the map must give
    // the middle state.
    for (const char* name : {"Colour"})
        EXPECT_EQ(static_cast<DiscreteTraitImp*>(second.getTrait(name))
                      ->getInitialValue(individual.get(), nullptr),
                  kelString("pink"));
    auto* shade = static_cast<QuantTraitImp*>(second.getTrait("Shade"));
    // The baseline is 1 and P3 is "ab", so its dominance effect of 0.25 applies. The remaining 1
    // is the locus's own mean, which the XML does not set and which therefore comes from the
    // default.
    EXPECT_FLOAT_EQ(shade->getInitialValue(individual.get(), nullptr), 2.25f);
    // Only the loci of "Antlers" are compared: its map has a normal random effect with variance 1,
    // so its values differ from draw to draw.
    EXPECT_EQ(static_cast<QuantTraitImp*>(second.getTrait("Antlers"))->getLoci(),
              antlers->getLoci());
}

// Each row is one trait with the exact list of messages that loading it must leave, in order. The
// cause comes first and "Error loading trait T" last. "Incorrect initialization" marks a trait
// whose description could not be put together, and "Error creating trait" one that was described
// but then refused.
TEST(GeneticTrait, LoaderMessagesForMaps)
{
    GeneticSpecies species;
    struct Case
    {
        const char* what;
        kelString trait;
        bool mapMakingOwner;
        kelStringVector errors;
        int made;
    };
    // Leaves both the trait and its "DiscreteTrait" element open, so every row built on it has to
    // add a map and the two closing tags itself.
    const kelString discreteStart(
        "<Trait><TraitName>T</TraitName><DiscreteTrait><TraitState>x</TraitState>"
        "<TraitState>y</TraitState>");
    // Its states x and y are the ones declared in discreteStart, so this map is valid under a
    // discrete trait and wrong under a quantitative one only because of its type.
    const kelString dominance(
        "<AlleleToTraitMap><MapType>SimpleDominanceMap</MapType><LocusName>Fur</LocusName>"
        "<DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>x</DominantTraitState>"
        "<RecessiveTraitState>y</RecessiveTraitState></AlleleToTraitMap>");
    const kelString quantStart("<Trait><TraitName>T</TraitName><QuantitativeTrait>");
    // With mean 1, additive effect 1 and baseline 0, the single locus gives 1 - 2 = -1 for "aa"
    // and 1 + 2 = 3 for "bb". The row with bounds 0 and 2 therefore fails at both ends.
    const kelString polygenic(
        "<AlleleToTraitMap><MapType>SimplePolygenicMap</MapType>"
        "<LocusUsed><LocusName>P1</LocusName></LocusUsed><AdditiveEffect>1</AdditiveEffect>"
        "<MeanLocusValue>1</MeanLocusValue><BaselineValue>0</BaselineValue></AlleleToTraitMap>");
    // The second row fails without any message: a plain TraitOwnerImp makes no map, and load
    // returns false with an empty list. The unknown locus "Tail" is not reported by name; it is
    // refused when the trait is created, as is a map state missing from the trait.
    const Case cases[] = {
        {"a discrete map", discreteStart + dominance + "</DiscreteTrait></Trait>", true, {}, 1},
        {"a map without its owner's species", discreteStart + dominance
                                                  + "</DiscreteTrait></Trait>",
         false, {}, 0},
        {"an unknown map type",
         discreteStart + "<AlleleToTraitMap><MapType>XYGenderMap</MapType></AlleleToTraitMap>"
             + "</DiscreteTrait></Trait>",
         true,
         {"Allele to trait map not recognized", "Incorrect initialization for trait T",
          "Error loading trait T"},
         0},
        {"a map state that is no trait state",
         discreteStart
             + "<AlleleToTraitMap><MapType>SimpleDominanceMap</MapType><LocusName>Fur</LocusName>"
               "<DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>x"
               "</DominantTraitState><RecessiveTraitState>z</RecessiveTraitState>"
               "</AlleleToTraitMap></DiscreteTrait></Trait>",
         true, {"Error creating trait T", "Error loading trait T"}, 0},
        {"a locus the species lacks",
         discreteStart
             + "<AlleleToTraitMap><MapType>SimpleDominanceMap</MapType><LocusName>Tail"
               "</LocusName><DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>x"
               "</DominantTraitState><RecessiveTraitState>y</RecessiveTraitState>"
               "</AlleleToTraitMap></DiscreteTrait></Trait>",
         true, {"Error creating trait T", "Error loading trait T"}, 0},
        {"a quantitative map", quantStart + polygenic + "</QuantitativeTrait></Trait>", true, {},
         1},
        {"a quantitative map outside the bounds",
         quantStart
             + "<TraitIsBounded>true</TraitIsBounded><TraitMinValue>0</TraitMinValue>"
               "<TraitMaxValue>2</TraitMaxValue>"
             + polygenic + "</QuantitativeTrait></Trait>",
         true, {"Error creating trait T", "Error loading trait T"}, 0},
        {"a gender-specific trait without the other gender's value",
         quantStart + polygenic
             + "<GenderSpecific>true</GenderSpecific><ExpressGender>males</ExpressGender>"
               "</QuantitativeTrait></Trait>",
         true, {"Incorrect initialization for trait T", "Error loading trait T"}, 0},
        {"a discrete map type under a quantitative trait",
         quantStart + dominance + "</QuantitativeTrait></Trait>", true,
         {"Allele to trait map not recognized", "Incorrect initialization for trait T",
          "Error loading trait T"},
         0},
    };
    for (const Case& c : cases) {
        auto root = parseGenetictrait("<Species>" + c.trait + "</Species>");
        ASSERT_TRUE(root) << c.what;
        std::unique_ptr<TraitOwnerImp> owner(c.mapMakingOwner ? new MapMakingOwner(&species)
                                                              : new TraitOwnerImp());
        // A new list for every row, since messages pile up and the comparison below is for the
        // whole list.
        kelStringVector errors;
        // The load result and the number of traits must agree: a row that makes no trait must also
        // report failure.
        EXPECT_EQ(load(*owner, root.get(), errors), c.made == 1) << c.what;
        EXPECT_EQ(errors, c.errors) << c.what;
        EXPECT_EQ(owner->getNumberOfTraits(), c.made) << c.what;
    }
}

// A map can pass all the checks and still have no copy to give to the definition. That case raises
// an exception, unlike the refusals above, for which addTrait returns null.
TEST(GeneticTrait, MapKindsWithoutACopyMakeNoTrait)
{
    // A lethal-recessive kind has a name but no map class to copy.
    class LethalRecessiveMap : public AlleleToDiscTraitMap
    {
    public:
        // The type is a real enum value, but addTrait cannot copy a map of this kind. The state
        // matches the trait's and verifyMap returns true, so no earlier check can be what stops
        // it.
        AlleleToTraitMapType getMapType() override { return MAP_SIMPLE_LETHAL_RECESSIVE; }
        kelStringVector getTraitStates() override { return {"alive"}; }
        bool verifyMap() override { return true; }
    };
    LethalRecessiveMap map;
    TraitOwnerImp owner;
    TraitCreationInfo info = geneticDiscrete("Viability", {"alive"}, &map);
    try {
        owner.addTrait(&info, -1);
        ADD_FAILURE() << "made";
    } catch (const VantorException& error) {
        EXPECT_EQ(error.getMessage(), kelString("Error creating trait"));
    }
    // The exception must leave the owner as it was, with no half-made trait in its list.
    EXPECT_EQ(owner.getNumberOfTraits(), 0);
}
