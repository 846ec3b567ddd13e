/*
 * Checks the salmon trait parameter block and the "Base Plus Trait" getter. The block comes out of
 * the fixture's XML with two traits, Len and Wt, and one environmental influencer, Level, on the
 * first. Its values are read by trait index and influencer index, its setters must land in fish
 * traits named from the base name, and a block written to XML and read back must hold equal
 * parameters. Numbers without a source come back as kMissing.
 */
#include "engine/population/infogetter.h"
#include "engine/population/valuegetterkinds.h"
#include "engine/rules/salmon/salmonmetaparameter.h"
#include "tests/engine/rules/salmon/salmon_fixture.h"
#include "toolkit/values/kelmatrix.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

using namespace SalmonTests;

TEST(SalmonMetaParameter, ColumnsAndParameterNamesFollowTraitsAndInfluencers)
{
    SalmonModel world;
    ASSERT_TRUE(world.loaded) << joined(world.errors);
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getNumPhenotypicTraits(), 2);
    // Two traits plus one influencer make three columns, and the genetic correlation matrix must
    // have a row for each.
    EXPECT_EQ(block->getNumColumns(), 3);
    EXPECT_EQ(block->getNumEnvInfluencers(0), 1);
    EXPECT_EQ(block->getNumEnvInfluencers(1), 0);
    EXPECT_EQ(block->getCorrelationSource(), 'U');
    EXPECT_EQ(block->getGeneticCorrelations().getRows(), 3);
    // One index is the trait; two are the trait and then its influencer, so Heritability_0 and
    // Heritability_0_0 are separate parameters.
    for (const char* name : {"Species", "Correlation traits A", "Correlation traits R",
                             "Correlation type", "Correlation filename",
                             "Phenotypic trait base name_0", "Heritability_0", "Initial mean A_0",
                             "Initial site mean A_0", "Initial mean R_0", "Phenotypic variance_0",
                             "Environmental variable_0_0", "Function_0_0", "Parameter1_0_0",
                             "Parameter2_0_0", "Heritability_0_0", "Phenotypic trait base name_1",
                             "Heritability_1"})
        EXPECT_TRUE(block->getParameter(name)) << name;
    EXPECT_FALSE(block->getParameter("Function_1_0"));
    EXPECT_FLOAT_EQ(block->getHeritability(0), 0.25f);
    EXPECT_FLOAT_EQ(block->getPhenotypicVariance(0), 4.0f);
    EXPECT_FLOAT_EQ(block->getPlasticityParameter2(0, 0), 15.0f);
    EXPECT_EQ(block->getPlasticityFunction(0, 0), kelString("Truncated_Linear"));
    EXPECT_EQ(block->getPhenotypicTraitBaseName(1), kelString("Wt"));
    // Index 2 is a valid column, the influencer's, but not a trait, so it has no base name.
    EXPECT_EQ(block->getPhenotypicTraitBaseName(2), kelString());
}

TEST(SalmonMetaParameter, OutOfRangeIndicesAnswerTheMissingValue)
{
    SalmonModel world;
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getHeritability(5), SalmonMetaParameter::kMissing);
    EXPECT_EQ(block->getInitialMeanA(-1, nullptr), SalmonMetaParameter::kMissing);
    EXPECT_EQ(block->getPlasticityParameter1(0, 3), SalmonMetaParameter::kMissing);
    // Trait 1 exists but has no influencer, so index 0 is already out of range for it.
    EXPECT_EQ(block->getEnvInfluencerValue(1, 0), SalmonMetaParameter::kMissing);
    EXPECT_EQ(block->getNumEnvInfluencers(9), 0);
    // An index without an influencer counts as the same site, so true does not show that the
    // influencer exists. With a real influencer, a null last argument gives false.
    EXPECT_TRUE(block->isSameSite(4, 0, world.running()));
    EXPECT_TRUE(block->isSameSite(0, 0, world.running()));
    EXPECT_FALSE(block->isSameSite(0, 0, nullptr));
}

TEST(SalmonMetaParameter, InitialMeansComeFromTheFloatOrTheSiteMap)
{
    SalmonModel world;
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    // The last argument picks the source: null reads the float parameter, running() reads the map
    // entry for its site.
    EXPECT_FLOAT_EQ(block->getInitialMeanA(0, nullptr), 10.0f);
    // No site entry for the first trait: 0.
    EXPECT_FLOAT_EQ(block->getInitialMeanA(0, world.running()), 0.0f);
    // The second trait keeps the missing mark as float and its site entry.
    EXPECT_EQ(block->getInitialMeanA(1, nullptr), SalmonMetaParameter::kMissing);
    EXPECT_FLOAT_EQ(block->getInitialMeanA(1, world.running()), 3.0f);
    EXPECT_FLOAT_EQ(block->getPlasticityInitialMeanA(0, 0, nullptr), 2.0f);
}

TEST(SalmonMetaParameter, TraitNamesAndValuesOnAFish)
{
    SalmonModel world;
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    IndividualImp* fish = world.addOne();
    block->setPhenoTraitAValue(fish, 0, 1.5f);
    block->setPhenoTraitRValue(fish, 0, -0.5f);
    block->setPhenoTraitZValue(fish, 1, 7.0f);
    block->setPlasticityTraitAValue(fish, 0, 0, 0.25f);
    block->setPlasticityTraitRValue(fish, 0, 0, 0.75f);
    EXPECT_FLOAT_EQ(world.get(fish, "Len_A"), 1.5f);
    EXPECT_FLOAT_EQ(world.get(fish, "Len_R"), -0.5f);
    EXPECT_FLOAT_EQ(world.get(fish, "Wt_Z"), 7.0f);
    // A plasticity trait's name joins base name, letter and influencer name, so trait 0 with
    // influencer 0 gives Len_A_Level_SA.
    EXPECT_FLOAT_EQ(world.get(fish, "Len_A_Level_SA"), 0.25f);
    EXPECT_FLOAT_EQ(block->getPlasticityTraitRValue(fish, 0, 0), 0.75f);
    world.set("Level", 8.0f);
    EXPECT_FLOAT_EQ(block->getEnvInfluencerValue(0, 0), 8.0f);
    // A base name the species has no traits for reads missing and writes nothing.
    world.setText(*block, "Phenotypic trait base name_1", "Nope");
    block->setPhenoTraitAValue(fish, 1, 4.0f);
    EXPECT_EQ(block->getPhenoTraitAValue(fish, 1), SalmonMetaParameter::kMissing);
    // Wt_A still at 0 shows that the write followed the edited base name and did not fall back to
    // the former one.
    EXPECT_FLOAT_EQ(world.get(fish, "Wt_A"), 0.0f);
}

TEST(SalmonMetaParameter, WritingAndReadingAgainKeepsTheValues)
{
    const std::string correlations =
        "<PhenotypicTraitCorrelation paramid=\"pc\">0.3</PhenotypicTraitCorrelation>"
        "<GenotypicTraitCorrelation>0.2</GenotypicTraitCorrelation>"
        "<CorrelationType>AllTraits</CorrelationType>"
        "<CorrelationFilename>None</CorrelationFilename>";
    SalmonModel world("", twoTraitBlock(correlations));
    SalmonMetaParameter* block = world.block();
    ASSERT_TRUE(block);
    std::unique_ptr<kelXMLElement> written(block->makeXMLRepresentation());
    EXPECT_EQ(written->getName(), kelString("SalmonTraitParameters"));
    kelXMLElementVector traits;
    written->getChildrenWithTags(traits, "Trait");
    ASSERT_EQ(traits.size(), 2u);
    ASSERT_TRUE(traits[0]->getChild("InitialMean_A"));
    EXPECT_EQ(traits[0]->getChild("InitialMean_A")->getAttribute("paramid"), kelString("lenMean"));
    // A trait writes the one form of initial mean it was given: Len the float, Wt the site map.
    // Wt's float is kMissing and must stay out of the XML.
    EXPECT_FALSE(traits[0]->getChild("InitialSiteMean_A"));
    EXPECT_TRUE(traits[1]->getChild("InitialSiteMean_A"));
    EXPECT_FALSE(traits[1]->getChild("InitialMean_A"));
    // An element that came without a paramid is written with its own tag name as paramid.
    EXPECT_EQ(written->getChild("CorrelationType")->getAttribute("paramid"),
              kelString("CorrelationType"));
    ASSERT_TRUE(traits[0]->getChild("Plasticity"));
    EXPECT_EQ(traits[0]->getChild("Plasticity")->getChildText("Variable"), kelString("Level"));

    // The second block is read from the tree written above, on the same model and species, so
    // differences can come only from the writing or the reading.
    SalmonMetaParameter again("SMP", &world.model, written.get(), world.fish());
    EXPECT_EQ(again.getNumColumns(), 3);
    for (kelValue* parameter : block->getParameters()) {
        kelValue* other = again.getParameter(parameter->getName());
        ASSERT_TRUE(other) << parameter->getName().constData();
        EXPECT_EQ(parameter->compareTo(other), kelValue::kEqual) << parameter->getName().constData();
    }
    // The loop would miss parameters that only the second block has; equal counts rule them out.
    EXPECT_EQ(block->getParameters().size(), again.getParameters().size());
}

TEST(SalmonBasePlusTraitGetter, AddsTheBaseToTheChosenTrait)
{
    SalmonModel world;
    std::unique_ptr<InfoGetter> getter(InfoGetter::makeInfoGetter("Base Plus Trait", "b", &world.model));
    ASSERT_TRUE(getter);
    // The cast gives a borrowed view of the object that getter owns, and null if this kind yields
    // no numbers.
    auto* numbers = dynamic_cast<NumericalGetter*>(getter.get());
    ASSERT_TRUE(numbers);
    world.setInt(*getter, "Base value", 3);
    IndividualImp* fish = world.addOne();
    world.put(fish, "Len_Z", 2.5f);
    // No trait chosen: 0, while the kept number is the base.
    EXPECT_FLOAT_EQ(numbers->getNumber(fish, world.running()), 0.0f);
    EXPECT_FLOAT_EQ(numbers->getLastValue(), 3.0f);
    world.setTraitParameter(*getter, "Trait", "Len_Z");
    // 3 + 2.5 = 5.5, and the kept number follows.
    EXPECT_FLOAT_EQ(numbers->getNumber(fish, world.running()), 5.5f);
    EXPECT_FLOAT_EQ(numbers->getLastValue(), 5.5f);
    // A repeated declaration keeps the parameters.
    const size_t declared = getter->getParameters().size();
    getter->initParameters();
    EXPECT_EQ(getter->getParameters().size(), declared);
    EXPECT_FLOAT_EQ(numbers->getNumber(fish, world.running()), 5.5f);
    // Kind names are matched with case, so this spelling gives null.
    EXPECT_EQ(InfoGetter::makeInfoGetter("base plus trait", "b", &world.model), nullptr);
}
