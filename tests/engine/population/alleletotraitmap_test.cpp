/*
 * Checks the maps that turn an individual's genotype into a named state or a number. Maps are
 * built directly or read from an XML element by two factories, one for states and one for numbers,
 * and are then asked for values, bounds, states, verification, copies and their own XML. Trouble
 * shows in three ways: a map that cannot be read comes back null with a message in the error
 * vector, a value that cannot be found raises an exception, and a map that was made may still fail
 * verifyMap. Many tests run a table of cases and name the failing one in the message.
 */
#include "engine/population/alleletotraitmap.h"

#include "engine/core/vantorexception.h"
#include "engine/population/chromosomeimp.h"
#include "engine/population/generalpolygenicmap.h"
#include "engine/population/incompletedominancemap.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/multipleallelemap.h"
#include "engine/population/simpledominancemap.h"
#include "engine/population/simplehaploiddiscmap.h"
#include "engine/population/simplepolygenicmap.h"
#include "engine/population/xygendermap.h"
#include "tests/engine/population/genetic_species.h"
#include "toolkit/maths/kelnormalprobdist.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Vantor;
using GeneticTesting::GeneticSpecies;

namespace {

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that has a result. The caller owns the element.
std::unique_ptr<kelXMLElement> parse(const kelString& text)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(text, false, false));
    EXPECT_TRUE(element) << text.constData();
    return element;
}

// A call that does not throw gives a text of its own, so comparing with the expected message fails
// readably. Exceptions of other types pass through to the test framework.
kelString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const VantorException& error) {
        return error.getMessage();
    }
    return "no exception";
}

// The error vector is shared by all reads of one test and is not emptied by the helpers, so a test
// that reads several maps either clears it or relies on it staying empty.
class MapTest : public ::testing::Test
{
protected:
    // Reads a map element "<AlleleToTraitMap>" + children + "</...>".
    std::unique_ptr<AlleleToDiscTraitMap> readDisc(const kelString& children)
    {
        // The element is freed when the helper returns, so a map has to hold its own copy of
        // whatever it took from the text.
        auto element = parse("<AlleleToTraitMap>" + children + "</AlleleToTraitMap>");
        return std::unique_ptr<AlleleToDiscTraitMap>(
            AlleleToDiscTraitMap::makeAlleleToDiscTraitMap(element.get(), &species, &errors));
    }
    std::unique_ptr<AlleleToQuantTraitMap> readQuant(const kelString& children)
    {
        auto element = parse("<AlleleToTraitMap>" + children + "</AlleleToTraitMap>");
        return std::unique_ptr<AlleleToQuantTraitMap>(
            AlleleToQuantTraitMap::makeAlleleToQuantTraitMap(element.get(), &species, &errors));
    }

    // The maps point to loci of this species, so it has to outlive them; maps local to a test body
    // are gone before the fixture is.
    GeneticSpecies species;
    kelStringVector errors;
};

// Three loci a/b (a negative, b positive), mean 1, additive 0.5, baseline 2.
SimplePolygenicMap threeLocusMap(GeneticSpecies& species)
{
    // With these numbers a locus adds 0 for aa, 1 for one of each and 2 for bb, so the three loci
    // span 2 to 8 once the baseline is added.
    SimplePolygenicMap map;
    for (const char* name : {"P1", "P2", "P3"})
        map.addLocus(PolygenicLocus{species.locus(name), 'a', 'b'});
    map.setMeanLocusValue(1.0f);
    map.setAdditiveEffect(0.5f);
    map.setBaselineValue(2.0f);
    return map;
}

} // namespace

TEST_F(MapTest, DiscreteMapsGiveTheStateOfTheGenotype)
{
    LocusImp* fur = species.locus("Fur");
    SimpleDominanceMap dominance(fur, 'A', "black", "brown");
    IncompleteDominanceMap incomplete(fur, 'A', "red", "white", "pink");
    // Goes by the first copy alone: "Aa" is dark and "aA" is light, while the two dominance maps
    // give both the same state.
    SimpleHaploidDiscMap haploid(fur);
    haploid.addAlleleState('A', "dark");
    haploid.addAlleleState('a', "light");
    // "plain" is the answer for a genotype that the table does not hold, here "AA" and "bc".
    MultipleAlleleMap multiple(species.locus("Multi"), "plain");
    multiple.setGenotypeState("Ab", "spotted");
    // The table holds the letters only in the other order, so "Ab" finds its state only if the
    // lookup also tries them swapped. The map above checks the same from the other side with "bA".
    MultipleAlleleMap swappedOnly(species.locus("Multi"), "plain");
    swappedOnly.setGenotypeState("bA", "striped");

    struct Case
    {
        AlleleToDiscTraitMap* map;
        const char* locus;
        const char* genotype;
        const char* state;
    };
    const Case cases[] = {
        {&dominance, "Fur", "AA", "black"},    {&dominance, "Fur", "Aa", "black"},
        {&dominance, "Fur", "aA", "black"},    {&dominance, "Fur", "aa", "brown"},
        {&incomplete, "Fur", "AA", "red"},     {&incomplete, "Fur", "Aa", "pink"},
        {&incomplete, "Fur", "aA", "pink"},    {&incomplete, "Fur", "aa", "white"},
        {&haploid, "Fur", "Aa", "dark"},       {&haploid, "Fur", "aA", "light"},
        {&multiple, "Multi", "Ab", "spotted"}, {&multiple, "Multi", "bA", "spotted"},
        {&multiple, "Multi", "AA", "plain"},   {&multiple, "Multi", "bc", "plain"},
        {&swappedOnly, "Multi", "Ab", "striped"},
    };
    for (const Case& c : cases) {
        // Each case gets an individual with a genotype at the one locus its map reads. The second
        // argument of getTraitValue is null throughout: these maps need only the individual.
        auto individual = species.individual({{c.locus, c.genotype}});
        EXPECT_EQ(c.map->getTraitValue(individual.get(), nullptr), kelString(c.state))
            << alleleToTraitMapTypeName(c.map->getMapType()).constData() << " " << c.genotype;
    }
}

TEST_F(MapTest, GenderMapReadsBothCopiesOfTheSexChromosome)
{
    ChromosomeImp sex("XY", 10.0f, 5.0f, {}, true, 4.0f);
    // Without the flag that the other chromosome has set, verifyMap refuses a gender map built on
    // it.
    ChromosomeImp plain("C1", 10.0f, 5.0f, {}, false, 0.0f);
    XYGenderMap map(&sex);
    struct Case
    {
        bool copy1isX;
        bool copy2isX;
        const char* state;
    };
    // One copy that is not X is enough for "Male", whichever of the two it is; a map that looked
    // at one copy only would fail the second or the third case.
    for (const Case& c : {Case{true, true, "Female"}, Case{true, false, "Male"},
                          Case{false, true, "Male"}}) {
        IndividualImp individual(&species);
        individual.addDiploidChromosomeCopy(&sex);
        // Set by hand after the copy is added, so that the sex does not depend on how the copy was
        // filled.
        individual.getDiploidChromosomeCopy(&sex)->copy1isX = c.copy1isX;
        individual.getDiploidChromosomeCopy(&sex)->copy2isX = c.copy2isX;
        EXPECT_EQ(map.getTraitValue(&individual, nullptr), kelString(c.state));
    }
    // The order of the states is fixed and differs from the order of the cases above.
    EXPECT_EQ(map.getTraitStates(), (kelStringVector{"Male", "Female"}));
    EXPECT_TRUE(map.verifyMap());
    EXPECT_FALSE(XYGenderMap(&plain).verifyMap());
    // The value comes from the chromosome copies, so there is no locus to report.
    EXPECT_TRUE(map.getLociUsedInMap().empty());
    std::unique_ptr<AlleleToDiscTraitMap> copy(map.copyMap());
    EXPECT_EQ(copy->getMapType(), MAP_XY_GENDER);
}

TEST_F(MapTest, DiscreteMapFailuresRaiseTheTraitValueError)
{
    LocusImp* fur = species.locus("Fur");
    SimpleDominanceMap dominance(fur, 'A', "black", "brown");
    SimpleHaploidDiscMap haploid(fur);
    haploid.addAlleleState('A', "dark");
    // Has a default state, but that covers only genotypes missing from the table. An individual
    // whose genotype cannot be read still raises the error.
    MultipleAlleleMap multiple(fur, "plain");
    multiple.setGenotypeState("AA", "x");
    XYGenderMap gender(nullptr);
    // Has a genotype at "Multi" only, so the maps of "Fur" find nothing to read; the gender map
    // fails because it has no chromosome.
    auto withoutCopy = species.individual({{"Multi", "AA"}});
    auto light = species.individual({{"Fur", "aA"}});
    const kelString expected("Error accessing or setting a trait value");
    // All failures carry the same message, whether the genotype or the individual itself is
    // missing, so the text does not tell a caller which it was.
    for (AlleleToDiscTraitMap* map :
         std::vector<AlleleToDiscTraitMap*>{&dominance, &haploid, &multiple, &gender}) {
        EXPECT_EQ(messageOf([&] { map->getTraitValue(withoutCopy.get(), nullptr); }), expected);
        EXPECT_EQ(messageOf([&] { map->getTraitValue(nullptr, nullptr); }), expected);
    }
    // An allele that the haploid map gives no state.
    EXPECT_EQ(messageOf([&] { haploid.getTraitValue(light.get(), nullptr); }), expected);
}

TEST_F(MapTest, TraitStatesOfTheDiscreteMaps)
{
    LocusImp* fur = species.locus("Fur");
    SimpleHaploidDiscMap haploid(fur);
    haploid.addAlleleState('a', "pale");
    haploid.addAlleleState('A', "pale");
    // The first state of an allele stays and the second is refused, as the list in the next check
    // shows: it still has no "dark".
    EXPECT_FALSE(haploid.addAlleleState('A', "dark"));
    // One entry for each allele, so a state that two alleles share is listed twice.
    EXPECT_EQ(haploid.getTraitStates(), (kelStringVector{"pale", "pale"}));
    EXPECT_EQ(SimpleDominanceMap(fur, 'A', "black", "brown").getTraitStates(),
              (kelStringVector{"black", "brown"}));
    EXPECT_EQ(IncompleteDominanceMap(fur, 'A', "red", "white", "pink").getTraitStates(),
              (kelStringVector{"red", "white", "pink"}));
    // This map lists each state once, in sorted order and with the default among them. "plain" is
    // both the default and the state of "AA" but appears once, and "Banded" comes first because
    // capitals sort before small letters.
    MultipleAlleleMap multiple(fur, "plain");
    multiple.setGenotypeState("aa", "spotted");
    multiple.setGenotypeState("AA", "plain");
    multiple.setGenotypeState("Aa", "Banded");
    EXPECT_EQ(multiple.getTraitStates(), (kelStringVector{"Banded", "plain", "spotted"}));
}

TEST_F(MapTest, VerifyMapTable)
{
    LocusImp* fur = species.locus("Fur");
    // Differs from filledTable only in having no genotype entry, and noLocus only in having no
    // locus. Either gap is enough to fail.
    MultipleAlleleMap emptyTable(fur, "plain");
    MultipleAlleleMap filledTable(fur, "plain");
    filledTable.setGenotypeState("AA", "x");
    MultipleAlleleMap noLocus(nullptr, "plain");
    noLocus.setGenotypeState("AA", "x");

    // Builds a map with a single locus, so that a refused case can be traced to the one value that
    // was changed.
    auto simple = [&](const char* locus, char negative, char positive, float additive) {
        auto map = std::make_shared<SimplePolygenicMap>();
        map->addLocus(PolygenicLocus{species.locus(locus), negative, positive});
        map->setAdditiveEffect(additive);
        return map;
    };
    // The same for the general map, where the effect belongs to the entry of the locus and not to
    // the map. Mean and dominance keep the defaults of Entry.
    auto general = [&](const char* locus, char negative, char positive, float additive) {
        auto map = std::make_shared<GeneralPolygenicMap>();
        GeneralPolygenicMap::Entry entry;
        entry.alleles = PolygenicLocus{species.locus(locus), negative, positive};
        entry.additiveEffect = additive;
        map->addLocus(entry);
        return map;
    };
    struct DiscCase
    {
        AlleleToDiscTraitMap* map;
        bool valid;
    };
    SimpleDominanceMap dominanceWithLocus(fur, 'A', "x", "y");
    SimpleDominanceMap dominanceWithoutLocus(nullptr, 'A', "x", "y");
    SimpleHaploidDiscMap haploidWithoutLocus;
    for (const DiscCase& c : {DiscCase{&dominanceWithLocus, true},
                              DiscCase{&dominanceWithoutLocus, false},
                              DiscCase{&haploidWithoutLocus, false}, DiscCase{&filledTable, true},
                              DiscCase{&emptyTable, false}, DiscCase{&noLocus, false}})
        EXPECT_EQ(c.map->verifyMap(), c.valid)
            << alleleToTraitMapTypeName(c.map->getMapType()).constData();

    struct QuantCase
    {
        // A pointer to the common base lets one table hold both kinds of polygenic map.
        std::shared_ptr<AlleleToQuantTraitMap> map;
        bool valid;
        const char* what;
    };
    // A polygenic map passes with at least one locus of exactly two alleles, two different
    // characters that are both alleles of it, and an additive effect that is not negative. Zero is
    // accepted, and so are the alleles the other way round.
    const QuantCase quantCases[] = {
        {simple("P1", 'a', 'b', 0.5f), true, "simple, two alleles"},
        {general("P1", 'b', 'a', 0.0f), true, "general, alleles either way round"},
        {simple("Tri", 'a', 'b', 0.5f), false, "simple, three alleles"},
        {general("Tri", 'a', 'b', 0.5f), false, "general, three alleles"},
        {simple("P1", 'a', 'a', 0.5f), false, "simple, same allele twice"},
        {general("P1", 'b', 'b', 0.5f), false, "general, same allele twice"},
        {simple("P1", 'a', 'z', 0.5f), false, "simple, not an allele"},
        {general("P1", 'a', 'b', -0.1f), false, "general, negative additive"},
        {simple("P1", 'a', 'b', -0.1f), false, "simple, negative additive"},
        {std::make_shared<SimplePolygenicMap>(), false, "simple, no loci"},
        {std::make_shared<GeneralPolygenicMap>(), false, "general, no loci"},
    };
    for (const QuantCase& c : quantCases)
        EXPECT_EQ(c.map->verifyMap(), c.valid) << c.what;
}

TEST_F(MapTest, SimplePolygenicBoundsAndValues)
{
    SimplePolygenicMap map = threeLocusMap(species);
    // The lower bound is the baseline with aa everywhere, 2 + 3 * 0, and the upper one has bb
    // everywhere, 2 + 3 * 2.
    EXPECT_FLOAT_EQ(map.getMinTraitValue(), 2.0f);
    EXPECT_FLOAT_EQ(map.getMaxTraitValue(), 8.0f);
    struct Case
    {
        const char* p1;
        const char* p2;
        const char* p3;
        float value;
    };
    // The order of the two copies must not matter: "ab", "ba", "ab" add 1 each to the baseline 2.
    // "bb", "ab", "aa" add 2, 1 and 0 and reach the same 5.
    for (const Case& c : {Case{"bb", "bb", "bb", 8.0f}, Case{"aa", "aa", "aa", 2.0f},
                          Case{"ab", "ba", "ab", 5.0f}, Case{"bb", "ab", "aa", 5.0f},
                          Case{"bb", "bb", "ab", 7.0f}}) {
        auto individual = species.individual({{"P1", c.p1}, {"P2", c.p2}, {"P3", c.p3}});
        EXPECT_FLOAT_EQ(map.getTraitValue(individual.get(), nullptr), c.value)
            << c.p1 << c.p2 << c.p3;
    }
    // The loci come back in the order they were added, as the very pointers the species gave out.
    EXPECT_EQ(map.getLociUsedInMap(), (std::vector<LocusImp*>{species.locus("P1"),
                                                              species.locus("P2"),
                                                              species.locus("P3")}));
}

TEST_F(MapTest, QuantValueAppliesTheMultipliersAndTheRandomEffect)
{
    SimplePolygenicMap map = threeLocusMap(species);
    auto individual = species.individual({{"P1", "bb"}, {"P2", "bb"}, {"P3", "bb"}});
    map.setGeneticMultiplier(0.5f);
    // Genetic value 6: 2 + 0.5 * 6.
    EXPECT_FLOAT_EQ(map.getTraitValue(individual.get(), nullptr), 5.0f);
    // A normal effect without spread always draws its mean.
    map.setRandomEffect(1, 4.0f, 0.0f, 0.0f, 0.0f);
    // The effect has a multiplier of its own, apart from the genetic one: 2 + 0.5 * 6 + 0.25 * 4 =
    // 6.
    map.setRandomEffectMultiplier(0.25f);
    EXPECT_EQ(map.getRandomEffectType(), 1);
    EXPECT_FLOAT_EQ(map.getTraitValue(individual.get(), nullptr), 6.0f);
    // The bounds leave out the multipliers and the random effect.
    EXPECT_FLOAT_EQ(map.getMaxTraitValue(), 8.0f);
    // Type 3 stands for no random effect and drops the distribution set before.
    map.setRandomEffect(3, 0, 0, 0, 0);
    EXPECT_EQ(map.getRandomEffectType(), 3);
    EXPECT_EQ(map.getRandomEffect(), nullptr);
    // Type 0 draws evenly between the last two arguments. A draw from 1 to 3 times 0.25 adds 0.25
    // to 0.75 to the 5 from before, so only a range can be checked.
    map.setRandomEffect(0, 0, 0, 1.0f, 3.0f);
    EXPECT_EQ(map.getRandomEffectType(), 0);
    const float value = map.getTraitValue(individual.get(), nullptr);
    EXPECT_GE(value, 5.25f);
    EXPECT_LE(value, 5.75f);

    // One readable locus of three is not enough: the map raises the error and does not sum up the
    // part it has.
    auto missing = species.individual({{"P1", "bb"}});
    EXPECT_EQ(messageOf([&] { map.getTraitValue(missing.get(), nullptr); }),
              kelString("Error accessing or setting a trait value"));
}

TEST_F(MapTest, GeneralPolygenicValuesAndBounds)
{
    // Both loci have a mixed genotype outside the range of the two pure ones, 1 + 3 = 4 for P1 and
    // 2 - 4 = -2 for P2. Bounds taken from the pure genotypes alone would be wrong at both ends.
    GeneralPolygenicMap map;
    GeneralPolygenicMap::Entry first;
    first.alleles = PolygenicLocus{species.locus("P1"), 'a', 'b'};
    first.meanLocusValue = 1.0f;
    first.additiveEffect = 0.5f;
    first.dominanceEffect = 3.0f; // the heterozygote is the largest value
    GeneralPolygenicMap::Entry second;
    second.alleles = PolygenicLocus{species.locus("P2"), 'a', 'b'};
    second.meanLocusValue = 2.0f;
    second.additiveEffect = 1.0f;
    second.dominanceEffect = -4.0f; // and here the smallest
    map.addLocus(first);
    map.addLocus(second);
    map.setBaselineValue(10.0f);
    struct Case
    {
        const char* p1;
        const char* p2;
        float value;
    };
    // P1: aa 0, bb 2, else 4. P2: aa 0, bb 4, else -2.
    for (const Case& c : {Case{"aa", "aa", 10.0f}, Case{"bb", "bb", 16.0f},
                          Case{"ab", "ba", 12.0f}, Case{"ba", "bb", 18.0f}}) {
        auto individual = species.individual({{"P1", c.p1}, {"P2", c.p2}});
        EXPECT_FLOAT_EQ(map.getTraitValue(individual.get(), nullptr), c.value) << c.p1 << c.p2;
    }
    // Each bound picks the smallest or largest of the three genotype values locus by locus: 0 and
    // -2 for the minimum, 4 and 4 for the maximum.
    EXPECT_FLOAT_EQ(map.getMinTraitValue(), 10.0f + 0.0f - 2.0f);
    EXPECT_FLOAT_EQ(map.getMaxTraitValue(), 10.0f + 4.0f + 4.0f);

    // One character for both alleles: every genotype counts as the negative
    // homozygote in the bounds.
    GeneralPolygenicMap same;
    // Keeps the dominance effect of 3, so counting a mixed genotype would raise the maximum to 4.
    // No baseline is set, which leaves the 0 of aa for both bounds.
    GeneralPolygenicMap::Entry entry = first;
    entry.alleles.positiveAllele = 'a';
    same.addLocus(entry);
    EXPECT_FLOAT_EQ(same.getMinTraitValue(), 0.0f);
    EXPECT_FLOAT_EQ(same.getMaxTraitValue(), 0.0f);
}

TEST_F(MapTest, FactoriesKnowTheirNamesOnly)
{
    const kelString fur("<LocusName>Fur</LocusName>");
    struct Case
    {
        kelString children;
        bool discrete;
        bool made;
        // Read only when made is true.
        int type;
    };
    // Names are matched with their case, and each factory refuses the names of the other. A
    // missing MapType is treated like an unknown one. Reading does not verify: the polygenic maps
    // here have no locus and are made all the same.
    const Case cases[] = {
        {"<MapType>SimpleHaploidDiscMap</MapType>" + fur, true, true, MAP_SIMPLE_HAPLOID_DISC},
        {"<MapType>SimpleDominanceMap</MapType>" + fur
             + "<DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>x</DominantTraitState>"
               "<RecessiveTraitState>y</RecessiveTraitState>",
         true, true, MAP_SIMPLE_DOMINANCE},
        {"<MapType>IncompleteDominanceMap</MapType>" + fur
             + "<DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>x</DominantTraitState>"
               "<RecessiveTraitState>y</RecessiveTraitState><HeterozygousTraitState>z"
               "</HeterozygousTraitState>",
         true, true, MAP_INCOMPLETE_DOMINANCE},
        {"<MapType>MultipleAlleleMap</MapType>" + fur + "<DefaultTraitState>d</DefaultTraitState>",
         true, true, MAP_MULTIPLE_ALLELE},
        {"<MapType>SimplePolygenicMap</MapType><AdditiveEffect>1</AdditiveEffect>"
         "<MeanLocusValue>1</MeanLocusValue><BaselineValue>0</BaselineValue>",
         false, true, MAP_SIMPLE_POLYGENIC},
        {"<MapType>GeneralPolygenicMap</MapType><BaselineValue>0</BaselineValue>", false, true,
         MAP_GENERAL_POLYGENIC},
        // The gender map is made by the species, never read.
        {"<MapType>XYGenderMap</MapType>", true, false, 0},
        {"<MapType>SimpleLethalRecessiveMap</MapType>" + fur, true, false, 0},
        {"<MapType>simpledominancemap</MapType>" + fur, true, false, 0},
        {"<MapType>SimplePolygenicMap</MapType><BaselineValue>0</BaselineValue>", true, false, 0},
        {"<MapType>SimpleDominanceMap</MapType>" + fur, false, false, 0},
        {fur, true, false, 0},
        {"<BaselineValue>0</BaselineValue>", false, false, 0},
    };
    for (const Case& c : cases) {
        errors.clear();
        // Stays -1 when the factory returns null, so one comparison covers both the refused maps
        // and the type of those that were made.
        int type = -1;
        if (c.discrete) {
            auto map = readDisc(c.children);
            type = map ? map->getMapType() : -1;
        } else {
            auto map = readQuant(c.children);
            type = map ? map->getMapType() : -1;
        }
        EXPECT_EQ(type, c.made ? c.type : -1) << c.children.constData();
        // A refused name leaves exactly one message and a successful read leaves none.
        EXPECT_EQ(errors, c.made ? kelStringVector{}
                                 : kelStringVector{"Allele to trait map not recognized"})
            << c.children.constData();
    }
}

TEST_F(MapTest, MapsThatCannotBeReadAreRefused)
{
    struct Case
    {
        kelString children;
        bool discrete;
        // Text that the message has to contain: the name of the element that is absent or, in the
        // last case, the message itself.
        const char* missing;
    };
    // Each case leaves out or spoils one thing and is otherwise complete, so the single message
    // can only be about that. In the last one the minimum and the maximum are both 2, a range
    // without width.
    const Case cases[] = {
        {"<MapType>SimpleHaploidDiscMap</MapType>", true, "LocusName"},
        {"<MapType>SimpleDominanceMap</MapType><LocusName>Fur</LocusName>"
         "<DominantTraitState>x</DominantTraitState><RecessiveTraitState>y</RecessiveTraitState>",
         true, "DominantAlleleValue"},
        {"<MapType>IncompleteDominanceMap</MapType><LocusName>Fur</LocusName>"
         "<DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>x</DominantTraitState>"
         "<RecessiveTraitState>y</RecessiveTraitState>",
         true, "HeterozygousTraitState"},
        {"<MapType>MultipleAlleleMap</MapType><LocusName>Fur</LocusName>", true,
         "DefaultTraitState"},
        {"<MapType>SimplePolygenicMap</MapType><MeanLocusValue>1</MeanLocusValue>"
         "<BaselineValue>0</BaselineValue>",
         false, "AdditiveEffect"},
        {"<MapType>GeneralPolygenicMap</MapType>", false, "BaselineValue"},
        {"<MapType>GeneralPolygenicMap</MapType><BaselineValue>0</BaselineValue>"
         "<RandomEffect/>",
         false, "ContinuousDistribution"},
        {"<MapType>GeneralPolygenicMap</MapType><BaselineValue>0</BaselineValue>"
         "<LocusUsed><NegativeAllele>a</NegativeAllele></LocusUsed>",
         false, "LocusName"},
        // A random effect that cannot be made refuses the map too.
        {"<MapType>GeneralPolygenicMap</MapType><BaselineValue>0</BaselineValue>"
         "<RandomEffect><ContinuousDistribution><DistributionType>uniform</DistributionType>"
         "<DistributionMinValue>2</DistributionMinValue><DistributionMaxValue>2"
         "</DistributionMaxValue></ContinuousDistribution></RandomEffect>",
         false, "Error creating probability distribution"},
    };
    for (const Case& c : cases) {
        errors.clear();
        // Only whether a map was made is kept; the map itself is freed within this line.
        const bool made = c.discrete ? bool(readDisc(c.children)) : bool(readQuant(c.children));
        EXPECT_FALSE(made) << c.children.constData();
        // Has to stop the test here, as the next line reads the first message.
        ASSERT_EQ(errors.size(), 1u) << c.children.constData();
        EXPECT_NE(errors[0].indexOf(c.missing), -1) << errors[0].constData();
    }
}

TEST_F(MapTest, UnknownLoci)
{
    // A discrete map keeps no locus and then fails its verification.
    auto disc = readDisc("<MapType>MultipleAlleleMap</MapType><LocusName>Tail</LocusName>"
                         "<DefaultTraitState>d</DefaultTraitState>"
                         "<GenotypeAndTrait><Genotype>AA</Genotype><TraitState>x</TraitState>"
                         "</GenotypeAndTrait>");
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->getLocus(), nullptr);
    // The table has an entry, so the missing locus is the only reason to fail. Reading left no
    // message about it, which makes verifyMap the only place where a caller learns of it.
    EXPECT_FALSE(disc->verifyMap());
    EXPECT_TRUE(errors.empty());
    // A polygenic map needs the locus for its allele defaults: refused.
    auto quant = readQuant("<MapType>GeneralPolygenicMap</MapType><BaselineValue>0</BaselineValue>"
                           "<LocusUsed><LocusName>Tail</LocusName></LocusUsed>");
    EXPECT_FALSE(quant);
    // The message gives the name as it was written, which lets the user find the wrong element.
    EXPECT_EQ(errors, kelStringVector{"Allele to trait map names the unknown locus 'Tail'"});
}

TEST_F(MapTest, ReadingDetails)
{
    // An allele listed twice keeps its first state; an empty allele reads as
    // the grave accent.
    auto haploid = readDisc("<MapType>SimpleHaploidDiscMap</MapType><LocusName>Fur</LocusName>"
                            "<AlleleAndTrait><AlleleValue>Ab</AlleleValue><TraitState>first"
                            "</TraitState></AlleleAndTrait>"
                            "<AlleleAndTrait><AlleleValue>A</AlleleValue><TraitState>second"
                            "</TraitState></AlleleAndTrait>"
                            "<AlleleAndTrait><AlleleValue></AlleleValue><TraitState>none"
                            "</TraitState></AlleleAndTrait>");
    ASSERT_TRUE(haploid);
    // Only the first character of an allele value counts: "Ab" is read as A, which makes the
    // following "A" the repeated allele whose state is dropped.
    EXPECT_EQ(static_cast<SimpleHaploidDiscMap*>(haploid.get())->alleleStates(),
              (std::map<char, kelString>{{'A', "first"}, {'`', "none"}}));
    // A genotype listed again takes the later state.
    auto multiple = readDisc("<MapType>MultipleAlleleMap</MapType><LocusName>Multi</LocusName>"
                             "<DefaultTraitState>d</DefaultTraitState>"
                             "<GenotypeAndTrait><Genotype>Ab</Genotype><TraitState>first"
                             "</TraitState></GenotypeAndTrait>"
                             "<GenotypeAndTrait><Genotype>Ab</Genotype><TraitState>second"
                             "</TraitState></GenotypeAndTrait>");
    ASSERT_TRUE(multiple);
    // The opposite of the haploid map above, so for a repeated entry the order in the file matters
    // differently in the two kinds.
    EXPECT_EQ(static_cast<MultipleAlleleMap*>(multiple.get())->genotypeStates(),
              (std::map<kelString, kelString>{{"Ab", "second"}}));
    // Polygenic allele defaults: the locus' lowest and highest characters;
    // the general map's effects default to 1, 1 and 0; the multipliers to 1.
    auto general = readQuant("<MapType>GeneralPolygenicMap</MapType><BaselineValue>3"
                             "</BaselineValue><LocusUsed><LocusName>Tri</LocusName></LocusUsed>"
                             "<LocusUsed><LocusName>P1</LocusName><NegativeAllele>b"
                             "</NegativeAllele><PositiveAllele>a</PositiveAllele>"
                             "<DominanceEffect>0.25</DominanceEffect></LocusUsed>");
    ASSERT_TRUE(general);
    // The cast is valid because the MapType in the text decides which class the factory makes.
    const auto& entries = static_cast<GeneralPolygenicMap*>(general.get())->lociUsed();
    ASSERT_EQ(entries.size(), 2u);
    // "Tri" has three alleles; the lowest and the highest, a and c, are taken and the one between
    // them is passed over.
    EXPECT_EQ(entries[0].alleles.negativeAllele, 'a');
    EXPECT_EQ(entries[0].alleles.positiveAllele, 'c');
    EXPECT_FLOAT_EQ(entries[0].additiveEffect, 1.0f);
    EXPECT_FLOAT_EQ(entries[0].meanLocusValue, 1.0f);
    EXPECT_FLOAT_EQ(entries[0].dominanceEffect, 0.0f);
    // Alleles that are given are kept as written, even when they reverse the default order.
    EXPECT_EQ(entries[1].alleles.negativeAllele, 'b');
    EXPECT_EQ(entries[1].alleles.positiveAllele, 'a');
    EXPECT_FLOAT_EQ(entries[1].dominanceEffect, 0.25f);
    EXPECT_FLOAT_EQ(general->getBaselineValue(), 3.0f);
    EXPECT_FLOAT_EQ(general->getGeneticMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(general->getRandomEffectMultiplier(), 1.0f);
    // A random effect of another type than uniform or normal gives none.
    auto custom = readQuant("<MapType>GeneralPolygenicMap</MapType><BaselineValue>0"
                            "</BaselineValue><RandomEffect><ContinuousDistribution>"
                            "<DistributionType>custom</DistributionType></ContinuousDistribution>"
                            "</RandomEffect>");
    ASSERT_TRUE(custom);
    // The map is still made, with type 3 for no effect. That differs from a uniform effect with an
    // empty range, which refuses the whole map.
    EXPECT_EQ(custom->getRandomEffectType(), 3);
    auto normal = readQuant("<MapType>GeneralPolygenicMap</MapType><BaselineValue>0"
                            "</BaselineValue><RandomEffect><ContinuousDistribution>"
                            "<DistributionType>Normal</DistributionType><Mean>2</Mean>"
                            "<Variance>0.5</Variance></ContinuousDistribution></RandomEffect>");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->getRandomEffectType(), 1);
    // The base pointer gives no access to mean and variance, and the cast also proves that the
    // normal distribution was made.
    auto* distribution = dynamic_cast<kelNormalProbDist*>(normal->getRandomEffect());
    ASSERT_TRUE(distribution);
    EXPECT_FLOAT_EQ(distribution->getMean(), 2.0f);
    EXPECT_FLOAT_EQ(distribution->getVariance(), 0.5f);
}

// Every map element read, written and read again gives the same element.
TEST_F(MapTest, WrittenMapsReadBackTheSame)
{
    struct Case
    {
        kelString children;
        bool discrete;
    };
    // The texts leave out defaults, give elements in other orders and use alleles that are not the
    // defaults, so writing has to bring them all into one form. The value -0.333333 has no exact
    // float and must still give the same text each time. The last map has no locus at all.
    const Case cases[] = {
        {"<MapType>SimpleHaploidDiscMap</MapType><LocusName>Fur</LocusName>"
         "<AlleleAndTrait><AlleleValue>a</AlleleValue><TraitState>light</TraitState>"
         "</AlleleAndTrait><AlleleAndTrait><AlleleValue>A</AlleleValue><TraitState>dark"
         "</TraitState></AlleleAndTrait>",
         true},
        {"<MapType>SimpleDominanceMap</MapType><LocusName>Fur</LocusName>"
         "<DominantAlleleValue>a</DominantAlleleValue><DominantTraitState>x</DominantTraitState>"
         "<RecessiveTraitState>y</RecessiveTraitState>",
         true},
        {"<MapType>IncompleteDominanceMap</MapType><LocusName>Fur</LocusName>"
         "<DominantAlleleValue>A</DominantAlleleValue><DominantTraitState>red"
         "</DominantTraitState><RecessiveTraitState>white</RecessiveTraitState>"
         "<HeterozygousTraitState>pink</HeterozygousTraitState>",
         true},
        {"<MapType>MultipleAlleleMap</MapType><LocusName>Multi</LocusName>"
         "<DefaultTraitState>plain</DefaultTraitState><GenotypeAndTrait><Genotype>bc</Genotype>"
         "<TraitState>x</TraitState></GenotypeAndTrait><GenotypeAndTrait><Genotype>Ab"
         "</Genotype><TraitState>y</TraitState></GenotypeAndTrait>",
         true},
        {"<MapType>SimplePolygenicMap</MapType><LocusUsed><LocusName>P1</LocusName></LocusUsed>"
         "<LocusUsed><LocusName>Tri</LocusName><PositiveAllele>b</PositiveAllele>"
         "<NegativeAllele>c</NegativeAllele></LocusUsed><AdditiveEffect>0.5</AdditiveEffect>"
         "<MeanLocusValue>1.25</MeanLocusValue><BaselineValue>2</BaselineValue>"
         "<GeneticMultiplier>0.5</GeneticMultiplier>",
         false},
        {"<MapType>GeneralPolygenicMap</MapType><LocusUsed><LocusName>P2</LocusName>"
         "<NegativeAllele>b</NegativeAllele><PositiveAllele>a</PositiveAllele>"
         "<DominanceEffect>-0.333333</DominanceEffect></LocusUsed><BaselineValue>1"
         "</BaselineValue><RandomEffectMultiplier>2</RandomEffectMultiplier><RandomEffect>"
         "<ContinuousDistribution><DistributionType>uniform</DistributionType>"
         "<DistributionMinValue>-1</DistributionMinValue><DistributionMaxValue>1"
         "</DistributionMaxValue></ContinuousDistribution></RandomEffect>",
         false},
        {"<MapType>GeneralPolygenicMap</MapType><BaselineValue>0</BaselineValue>", false},
    };
    // Takes either base class, since both have the two methods used here. The type is added by
    // hand because addMapXMLElements writes only what follows it, and without it the factories
    // would refuse the element.
    auto write = [](auto* map) {
        auto element = std::make_unique<kelXMLElement>("AlleleToTraitMap");
        element->addChild(
            new kelXMLElement("MapType", alleleToTraitMapTypeName(map->getMapType())));
        map->addMapXMLElements(element.get());
        return element;
    };
    for (const Case& c : cases) {
        kelString first;
        kelString second;
        if (c.discrete) {
            auto map = readDisc(c.children);
            ASSERT_TRUE(map) << c.children.constData();
            auto written = write(map.get());
            // The comparison starts from the first written text and not from the case's own, which
            // may lack defaults or have another order.
            first = written->toXMLString();
            auto again = std::unique_ptr<AlleleToDiscTraitMap>(
                AlleleToDiscTraitMap::makeAlleleToDiscTraitMap(written.get(), &species, &errors));
            ASSERT_TRUE(again) << first.constData();
            second = write(again.get())->toXMLString();
            // The copy is made from the map that was read back, so it has to carry everything that
            // writing puts out.
            std::unique_ptr<AlleleToDiscTraitMap> copy(again->copyMap());
            EXPECT_EQ(write(copy.get())->toXMLString(), first);
            EXPECT_EQ(again->getTraitStates(), map->getTraitStates());
        } else {
            auto map = readQuant(c.children);
            ASSERT_TRUE(map) << c.children.constData();
            auto written = write(map.get());
            first = written->toXMLString();
            auto again = std::unique_ptr<AlleleToQuantTraitMap>(
                AlleleToQuantTraitMap::makeAlleleToQuantTraitMap(written.get(), &species,
                                                                 &errors));
            ASSERT_TRUE(again) << first.constData();
            second = write(again.get())->toXMLString();
            std::unique_ptr<AlleleToQuantTraitMap> copy(again->copyMap());
            EXPECT_EQ(write(copy.get())->toXMLString(), first);
            // Compared apart from the text because a type without a distribution leaves no
            // RandomEffect element behind.
            EXPECT_EQ(again->getRandomEffectType(), map->getRandomEffectType());
        }
        EXPECT_EQ(second, first);
        // The vector is not cleared between cases, so a message left by an earlier one shows up
        // here too. The part after the stream operator runs only on failure, so front is not
        // called on an empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front().constData();
    }
}

TEST_F(MapTest, WrittenElementsInOrder)
{
    // Collects the names of the direct children in document order, so the checks below cover the
    // order as well as the presence of each element.
    auto childNames = [](const kelXMLElement& element) {
        kelXMLElementVector children;
        element.getAllChildren(children);
        kelStringVector names;
        for (const kelXMLElement* child : children)
            names.push_back(child->getName());
        return names;
    };
    // Default alleles are left out; no random effect, no "RandomEffect".
    SimplePolygenicMap simple = threeLocusMap(species);
    kelXMLElement simpleElement("AlleleToTraitMap");
    simple.addMapXMLElements(&simpleElement);
    EXPECT_EQ(childNames(simpleElement),
              (kelStringVector{"LocusUsed", "LocusUsed", "LocusUsed", "AdditiveEffect",
                               "MeanLocusValue", "BaselineValue", "GeneticMultiplier",
                               "RandomEffectMultiplier"}));
    // The locus has a as its negative and b as its positive allele, the same as the defaults, so
    // its name is enough to read it back.
    EXPECT_EQ(childNames(*simpleElement.getChild("LocusUsed")), kelStringVector{"LocusName"});

    GeneralPolygenicMap general;
    GeneralPolygenicMap::Entry entry;
    // The reverse of the defaults, so both alleles have to be written or the map would read back
    // with its effects turned round.
    entry.alleles = PolygenicLocus{species.locus("P1"), 'b', 'a'};
    general.addLocus(entry);
    // Type 1 with a variance gives the map a distribution, which adds RandomEffect as the last
    // child.
    general.setRandomEffect(1, 0.0f, 1.0f, 0.0f, 0.0f);
    kelXMLElement generalElement("AlleleToTraitMap");
    general.addMapXMLElements(&generalElement);
    EXPECT_EQ(childNames(generalElement),
              (kelStringVector{"LocusUsed", "BaselineValue", "GeneticMultiplier",
                               "RandomEffectMultiplier", "RandomEffect"}));
    EXPECT_EQ(childNames(*generalElement.getChild("LocusUsed")),
              (kelStringVector{"LocusName", "PositiveAllele", "NegativeAllele", "AdditiveEffect",
                               "MeanLocusValue", "DominanceEffect"}));

    IncompleteDominanceMap incomplete(species.locus("Fur"), 'A', "red", "white", "pink");
    kelXMLElement incompleteElement("AlleleToTraitMap");
    incomplete.addMapXMLElements(&incompleteElement);
    EXPECT_EQ(childNames(incompleteElement),
              (kelStringVector{"LocusName", "DominantAlleleValue", "DominantTraitState",
                               "RecessiveTraitState", "HeterozygousTraitState"}));
    EXPECT_EQ(incompleteElement.getChildText("LocusName"), kelString("Fur"));

    // Writing works without a chromosome and adds nothing, in line with the factory that never
    // reads this type.
    XYGenderMap gender(nullptr);
    kelXMLElement genderElement("AlleleToTraitMap");
    gender.addMapXMLElements(&genderElement);
    EXPECT_EQ(genderElement.childCount(), 0);
}

TEST_F(MapTest, CopiesKeepTheirOwnRandomEffect)
{
    SimplePolygenicMap map = threeLocusMap(species);
    map.setRandomEffect(0, 0.0f, 0.0f, 1.0f, 2.0f);
    std::unique_ptr<AlleleToQuantTraitMap> copy(map.copyMap());
    // Drops the effect of the original only. A copy that shared the distribution would lose it
    // here or be left with a pointer to freed memory.
    map.setRandomEffect(3, 0, 0, 0, 0);
    EXPECT_EQ(copy->getRandomEffectType(), 0);
    ASSERT_TRUE(copy->getRandomEffect());
    EXPECT_EQ(copy->getMapType(), MAP_SIMPLE_POLYGENIC);
    // The loci, their effects and the baseline came along too: 2 + 3 * 2, as in the original.
    EXPECT_FLOAT_EQ(copy->getMaxTraitValue(), 8.0f);
}
