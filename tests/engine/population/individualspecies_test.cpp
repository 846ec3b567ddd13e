// Individuals of real species: the name forms of the genome operations,
// gender and tag, trait-value comparison, behaviour rules, and records of
// individuals and gametes written and read back.
#include "engine/core/model.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsiteimp.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/gamete.h"
#include "engine/population/indivchromosome.h"
#include "engine/population/individualimp.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "tests/engine/support/species_fixtures.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace Vantor;
using namespace SpeciesFixtures;

namespace {

char gSiteIdentity;
SimulationSite* const kSimulationSite = reinterpret_cast<SimulationSite*>(&gSiteIdentity);

class SiteOfSimulation : public ModelSite
{
public:
    SimulationSite* getSimulationSite() override { return kSimulationSite; }
};

// Answers the result it is given and records what it was run on.
class RecordingBehaviorRule : public BehaviorRule
{
public:
    RecordingBehaviorRule(bool result, int* deletions = nullptr, VisibleModel* model = nullptr)
        : BehaviorRule("Recording", "recording", model, nullptr), mResult(result),
          mDeletions(deletions)
    {
    }
    ~RecordingBehaviorRule() override
    {
        if (mDeletions)
            ++*mDeletions;
    }
    kelXMLElement* makeXMLRepresentation() override { return new kelXMLElement("BehaviorRule"); }
    bool doRules(IndividualImp* individual, SimulationSiteImp* site) override
    {
        ran.push_back(individual);
        sites.push_back(site);
        return mResult;
    }
    void resetGetters() override { ++getterResets; }

    std::vector<Individual*> ran;
    std::vector<SimulationSite*> sites;
    int getterResets = 0;

private:
    bool mResult;
    int* mDeletions;
};

class IndividualOfSpeciesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelTools::sRandomState = -31415;
        addDiploidGenome(species);
        size = addQuantTrait(species, "Size", 1.0f, true);
        addQuantTrait(species, "Tag", -1.0f, false);
    }

    std::unique_ptr<IndividualImp> born(GenderType gender)
    {
        Individual* individual = new IndividualImp(&species);
        species.initializeGenome(individual, gender, nullptr);
        return std::unique_ptr<IndividualImp>(static_cast<IndividualImp*>(individual));
    }

    TestableSpecies species{"Vole"};
    Trait* size = nullptr;
};

} // namespace

TEST_F(IndividualOfSpeciesTest, NameFormsLookTheDefinitionsUpInTheSpecies)
{
    std::unique_ptr<IndividualImp> female = born(GENDER_FEMALE);
    Locus* coat = species.getLocus("Coat");
    Chromosome* xy = species.getChromosome("XY");
    EXPECT_EQ(female->getAllele1("Coat"), female->getAllele1(coat));
    EXPECT_EQ(female->getAllele2("Coat"), female->getAllele2(coat));
    EXPECT_EQ(female->getCopy1AllelesOnChromosome("XY"), female->getCopy1AllelesOnChromosome(xy));
    EXPECT_EQ(female->getCopy2AllelesOnChromosome("XY"), female->getCopy2AllelesOnChromosome(xy));
    EXPECT_TRUE(female->getCopy1isX("XY"));
    EXPECT_TRUE(female->getCopy2isX("XY"));
    EXPECT_EQ(female->getSequence1("Gene"), species.getSequence("Gene")->getInitialSequence());
    // An empty or unknown name reads the first sequence copy.
    EXPECT_EQ(female->getSequence1(""), female->getSequence1("Gene"));
    EXPECT_EQ(female->getSequence1("Nothing"), female->getSequence1("Gene"));
    female->setAllele1("Coat", 'b');
    female->setAllele2("Eye", 'r');
    EXPECT_EQ(female->getAllele1(coat), 'b');
    EXPECT_EQ(female->getAllele2("Eye"), 'r');
    EXPECT_THROW(female->getAllele1("Nothing"), VantorException);
    // Through the published face.
    Individual* published = female.get();
    EXPECT_EQ(published->getGenotype(coat), female->getGenotype(coat));
    EXPECT_EQ(published->getSpecies(), &species);
}

TEST_F(IndividualOfSpeciesTest, SettingAnAlleleTheYCopyDoesNotCarryChangesNothing)
{
    std::unique_ptr<IndividualImp> male = born(GENDER_MALE);
    Locus* eye = species.getLocus("Eye");
    male->setAllele2(eye, 'R');
    EXPECT_EQ(male->getAllele2(eye), 'N');
    EXPECT_TRUE(male->getCopy2AllelesOnChromosome("XY").empty());
}

TEST(IndividualGenderTest, OnlyTheExactTextMaleIsMale)
{
    TestableSpecies species("Vole");
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<Species><GenderTrait>true</GenderTrait></Species>", false, false));
    std::vector<TempLinkedParamValue> links;
    kelStringVector unreported;
    LoadContext context(nullptr, links, unreported);
    ASSERT_TRUE(species.loadTraitsFromXML(nullptr, element.get(), context));
    IndividualImp individual(&species);
    individual.addTraitValue(species.getGenderTrait());
    ASSERT_TRUE(individual.setDiscreteTraitValue("Sex", "Male"));
    EXPECT_EQ(individual.getGender(), GENDER_MALE);
    ASSERT_TRUE(individual.setDiscreteTraitValue("Sex", "Female"));
    EXPECT_EQ(individual.getGender(), GENDER_FEMALE);
    // "male" is no state of the trait: the value stays "Female"; a value
    // outside the states still reads as female.
    individual.setDiscreteTraitValue("Sex", "male");
    EXPECT_EQ(individual.getGender(), GENDER_FEMALE);
}

namespace {

// Gives the species a declared "Sex" trait of the states (TraitState
// elements), which takes the gender role.
void declareSex(TestableSpecies& species, const char* states)
{
    const std::string text = std::string("<Species><Trait><TraitName>Sex</TraitName><DiscreteTrait>")
                             + states
                             + "<InitializationType>DefaultValue</InitializationType>"
                               "</DiscreteTrait></Trait></Species>";
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(text.c_str(), false, false));
    std::vector<kelXMLElement*> traits;
    element->getChildren(traits, {"Trait"});
    std::vector<TempLinkedParamValue> links;
    kelStringVector unreported;
    LoadContext context(nullptr, links, unreported);
    ASSERT_TRUE(species.loadTraitsFromXML(&traits, element.get(), context)) << states;
    ASSERT_NE(species.getGenderTrait(), nullptr) << states;
    ASSERT_EQ(species.getGenderTrait(), species.getTrait("Sex")) << states;
}

} // namespace

// A declared "Sex" trait takes the gender role whatever its states and their
// order: only the state "Male" is male; every other value, a value never set
// or no value at all, reads as female.
TEST(IndividualGenderTest, ADeclaredSexTraitIsMaleOnlyInItsMaleState)
{
    struct Case
    {
        const char* states;
        const char* state; // null: the value left unset
        GenderType gender;
    };
    const Case cases[] = {
        {"<TraitState>Female</TraitState><TraitState>Male</TraitState>", "Male", GENDER_MALE},
        {"<TraitState>Female</TraitState><TraitState>Male</TraitState>", "Female", GENDER_FEMALE},
        {"<TraitState>Female</TraitState><TraitState>Male</TraitState>", nullptr, GENDER_FEMALE},
        {"<TraitState>Other</TraitState><TraitState>Female</TraitState><TraitState>Male</TraitState>",
         "Other", GENDER_FEMALE},
        {"<TraitState>Other</TraitState><TraitState>Female</TraitState><TraitState>Male</TraitState>",
         "Male", GENDER_MALE},
        {"<TraitState>M</TraitState><TraitState>F</TraitState>", "M", GENDER_FEMALE},
    };
    for (const Case& c : cases) {
        TestableSpecies species("Vole");
        ASSERT_NO_FATAL_FAILURE(declareSex(species, c.states));
        IndividualImp individual(&species);
        individual.addTraitValue(species.getGenderTrait());
        if (c.state) {
            ASSERT_TRUE(individual.setDiscreteTraitValue("Sex", c.state)) << c.states;
        }
        EXPECT_EQ(individual.getGender(), c.gender) << c.states << " " << (c.state ? c.state : "unset");
    }
}

// A birth's given gender sets the state of that name wherever the trait lists
// it, and nothing when the trait has no such state, as setting the text does.
TEST(IndividualGenderTest, AGivenGenderSetsTheStateOfItsNameOrNothing)
{
    struct Case
    {
        const char* states;
        bool female;
        const char* reads;
    };
    const Case cases[] = {
        {"<TraitState>Male</TraitState><TraitState>Female</TraitState>", true, "Female"},
        {"<TraitState>Male</TraitState><TraitState>Female</TraitState>", false, "Male"},
        {"<TraitState>Other</TraitState><TraitState>Female</TraitState><TraitState>Male</TraitState>",
         true, "Female"},
        {"<TraitState>Other</TraitState><TraitState>Female</TraitState><TraitState>Male</TraitState>",
         false, "Male"},
        {"<TraitState>Male</TraitState><TraitState>Other</TraitState>", true, "MODEL ERROR"},
        {"<TraitState>M</TraitState><TraitState>F</TraitState>", false, "MODEL ERROR"},
    };
    for (const Case& c : cases) {
        TestableSpecies species("Vole");
        ASSERT_NO_FATAL_FAILURE(declareSex(species, c.states));
        IndividualImp individual(&species);
        individual.addTraitValue(species.getGenderTrait());
        species.setGenderState(&individual, c.female);
        EXPECT_EQ(individual.getDiscreteTraitValue("Sex"), kelString(c.reads))
            << c.states << (c.female ? " female" : " male");
        EXPECT_EQ(individual.getGender(), kelString(c.reads) == kelString("Male") ? GENDER_MALE
                                                                                 : GENDER_FEMALE)
            << c.states;
    }
}

TEST_F(IndividualOfSpeciesTest, TagRoundsHalfUpAfterTruncatingTowardZero)
{
    std::unique_ptr<IndividualImp> individual = born(GENDER_NONE);
    struct Case {
        float value;
        int tag;
    };
    for (const Case& c : {Case{2.5f, 3}, Case{2.49f, 2}, Case{-1.7f, -1}, Case{-1.0f, -1}}) {
        individual->setQuantTraitValue("Tag", c.value);
        EXPECT_EQ(individual->getTag(), c.tag) << c.value;
    }
    EXPECT_TRUE(individual->setTag(7));
    EXPECT_EQ(individual->getQuantTraitValue("Tag"), 7.0f);
    IndividualImp untagged(&species);
    EXPECT_FALSE(untagged.setTag(1));
}

TEST_F(IndividualOfSpeciesTest, TraitValuesCompareWithinTheirTolerance)
{
    std::unique_ptr<IndividualImp> a = born(GENDER_FEMALE);
    std::unique_ptr<IndividualImp> b = born(GENDER_FEMALE);
    a->setQuantTraitValue(size, 1.0f);
    b->setQuantTraitValue(size, 1.0f);
    EXPECT_TRUE(a->hasSameTraitValues(b.get()));
    b->setQuantTraitValue(size, 1.00000001f);
    EXPECT_TRUE(a->hasSameTraitValues(b.get()));
    b->setQuantTraitValue(size, 3.0f);
    EXPECT_FALSE(a->hasSameTraitValues(b.get()));
    EXPECT_TRUE(a->hasSameTraitValues(b.get(), std::vector<kelString>{"Tag"}));
    EXPECT_FALSE(a->hasSameTraitValues(b.get(), std::vector<kelString>{"Tag", "Size"}));
    EXPECT_FALSE(a->hasSameTraitValues(b.get(), std::vector<kelString>{"Nothing"}));
    EXPECT_FALSE(a->hasSameTraitValues(nullptr));
    TestableSpecies other("Shrew");
    IndividualImp stranger(&other);
    EXPECT_FALSE(a->hasSameTraitValues(&stranger));
}

TEST(IndividualTraitComparisonTest, SmallDifferencesAndListOrderByForm)
{
    TestableSpecies species("Vole");
    Trait* q = addQuantTrait(species, "Q", 0.0f, false);
    TraitCreationInfo list;
    list.name = "L";
    list.kind = VARIABLE_QUANT_LIST;
    list.initType = TRAIT_INIT_DEFAULT_VALUE;
    list.listSize = 2;
    Trait* l = species.addTrait(&list, -1);
    IndividualImp a(&species), b(&species);
    for (IndividualImp* individual : {&a, &b}) {
        individual->addTraitValue(q);
        individual->addTraitValue(l);
    }
    a.setQuantTraitValue(q, 100.0f);
    b.setQuantTraitValue(q, 100.0f);
    a.setQuantListTraitValue(l, {1.0f, 2.0f});
    b.setQuantListTraitValue(l, {2.0f, 1.0f});
    // Over all traits a list is a set; over given traits its order counts.
    EXPECT_TRUE(a.hasSameTraitValues(&b));
    EXPECT_FALSE(a.hasSameTraitValues(&b, std::vector<Trait*>{l}));
    b.setQuantListTraitValue(l, {1.0f, 2.0f});
    a.setQuantTraitValue(q, 0.5f);
    b.setQuantTraitValue(q, 0.5f + 1e-8f);
    EXPECT_TRUE(a.hasSameTraitValues(&b));
    b.setQuantTraitValue(q, 0.5f + 1e-6f);
    EXPECT_FALSE(a.hasSameTraitValues(&b));
}

TEST_F(IndividualOfSpeciesTest, BehaviorRulesRunInTheSimulationSiteAndResetTheirGetters)
{
    std::unique_ptr<IndividualImp> individual = born(GENDER_NONE);
    SiteOfSimulation site;
    EXPECT_TRUE(individual->doBehaviorRules(&site, false));
    auto* simulation = new RecordingBehaviorRule(false);
    auto* initial = new RecordingBehaviorRule(true);
    species.setSimBehaviorRule(simulation);
    species.setInitBehaviorRule(initial);
    EXPECT_FALSE(individual->doBehaviorRules(&site, false));
    EXPECT_TRUE(individual->doBehaviorRules(&site, true));
    ASSERT_EQ(simulation->ran.size(), 1u);
    EXPECT_EQ(simulation->ran[0], individual.get());
    EXPECT_EQ(simulation->sites[0], kSimulationSite);
    EXPECT_EQ(simulation->getterResets, 1);
    EXPECT_EQ(initial->ran.size(), 1u);
    EXPECT_EQ(initial->getterResets, 0);
}

TEST(SpeciesBehaviorRuleTest, ReplacedRuleLeavesItsModelAndIsDeleted)
{
    int deletions = 0;
    Model model;
    auto* first = new RecordingBehaviorRule(true, &deletions, &model);
    model.registerParameterOwner(first);
    {
        TestableSpecies species("Vole");
        species.setInitBehaviorRule(first);
        species.setInitBehaviorRule(new RecordingBehaviorRule(true, &deletions));
        EXPECT_EQ(deletions, 1);
        const std::vector<ParameterOwnerImp*> owners = model.getParameterOwners();
        EXPECT_EQ(std::count(owners.begin(), owners.end(), first), 0);
    }
    EXPECT_EQ(deletions, 2);
}

TEST_F(IndividualOfSpeciesTest, IndividualsAndGametesReadBackWhatTheyStored)
{
    std::unique_ptr<IndividualImp> male = born(GENDER_MALE);
    male->setQuantTraitValue(size, 4.5f);
    male->setActionIndex(6);
    std::unique_ptr<Individual> gamete(species.makeGamete(male.get(), true));
    kelBinaryObject stream("record");
    male->storeToStream(&stream);
    static_cast<IndividualImp*>(gamete.get())->storeToStream(&stream);
    ASSERT_TRUE(stream.load(""));

    // The site reads a record into an individual the species has set up.
    std::unique_ptr<IndividualImp> read = born(GENDER_FEMALE);
    std::map<int, IndividualImp*> ids;
    ASSERT_TRUE(read->loadFromStream(&stream, ids));
    EXPECT_EQ(ids[7], read.get());
    EXPECT_EQ(read->getGenotype(species.getAllLoci()), male->getGenotype(species.getAllLoci()));
    EXPECT_FALSE(read->getCopy2isX("XY"));
    EXPECT_EQ(read->getCopy2AllelesOnChromosome("XY"), male->getCopy2AllelesOnChromosome("XY"));
    EXPECT_EQ(read->getGender(), GENDER_MALE);
    EXPECT_TRUE(read->hasSameTraitValues(male.get()));

    Individual* blank = new Gamete(&species);
    species.initializeGameteGenome(blank, GENDER_FEMALE, nullptr);
    std::unique_ptr<IndividualImp> readGamete(static_cast<IndividualImp*>(blank));
    ASSERT_TRUE(readGamete->loadFromStream(&stream, ids));
    EXPECT_EQ(readGamete->getGenotype(species.getAllLoci()),
              gamete->getGenotype(species.getAllLoci()));
    EXPECT_EQ(readGamete->getCopy1isX("XY"), gamete->getCopy1isX("XY"));
    EXPECT_EQ(readGamete->getQuantTraitValue(size), 4.5f);
    EXPECT_EQ(readGamete->getDiscreteTraitValue("Sex"), kelString("Male"));
}
