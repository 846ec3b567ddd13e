#include "engine/core/combinetraitvaluemodelrule.h"
#include "engine/core/moveindivsbetweensitesmodelrule.h"
#include "engine/core/setfloatparameterwithfunctionmodelrule.h"
#include "engine/core/settlerandomsitemodelrule.h"
#include "engine/core/transplantmodelrule.h"
#include "engine/core/vantorexception.h"
#include "engine/population/quanttraitimp.h"

#include "tests/engine/support/modelrule_doubles.h"
#include "toolkit/io/kelbinaryobject.h"
#include "toolkit/maths/functions/kelfunction.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelintvalue.h"
#include "toolkit/values/kelstringvalue.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace ModelRuleDoubles;

TEST(TransplantModelRule, AFractionalNumberMovesOneMoreSometimes)
{
    bool sawTwo = false, sawThree = false;
    for (int32_t s = 1; s <= 30; ++s) {
        RuleWorld world({"A", "B"});
        seed(s);
        for (int i = 0; i < 5; ++i)
            world.addFish("A");
        TransplantModelRule rule(TransplantModelRule::kRuleName, "move", &world.model);
        ASSERT_TRUE(setText(rule, "From site", "A"));
        ASSERT_TRUE(setText(rule, "To site", "B"));
        ASSERT_TRUE(setText(rule, "Species", "Fish"));
        ASSERT_TRUE(setFloat(rule, "Number of individuals", 2.5f));
        rule.doRule(world.data());
        const size_t moved = world.count("B");
        EXPECT_TRUE(moved == 2 || moved == 3) << s;
        EXPECT_EQ(world.count("A") + moved, 5u);
        sawTwo = sawTwo || moved == 2;
        sawThree = sawThree || moved == 3;
    }
    EXPECT_TRUE(sawTwo && sawThree);
}

TEST(TransplantModelRule, MissingPartsOrNoneToMoveChangeNothing)
{
    RuleWorld world({"A", "B", "C"});
    world.addFish("A");
    world.addFish("A");
    world.addFish("C");
    TransplantModelRule rule(TransplantModelRule::kRuleName, "move", &world.model);
    ASSERT_TRUE(setFloat(rule, "Number of individuals", 5.0f));
    ASSERT_TRUE(setText(rule, "From site", "A"));
    ASSERT_TRUE(setText(rule, "Species", "Fish"));
    rule.doRule(world.data()); // no destination
    EXPECT_EQ(world.count("A"), 2u);

    ASSERT_TRUE(setText(rule, "To site", "B"));
    ASSERT_TRUE(setFloat(rule, "Number of individuals", 0.0f));
    rule.doRule(world.data());
    EXPECT_EQ(world.count("A"), 2u);
    EXPECT_EQ(world.count("B"), 0u);

    // More asked than there are: all of them, to the only empty site.
    ASSERT_TRUE(setFloat(rule, "Number of individuals", 9.0f));
    ASSERT_TRUE(setBool(rule, "To any empty site?", true));
    ASSERT_TRUE(setText(rule, "To site", "C"));
    rule.doRule(world.data());
    EXPECT_EQ(world.count("A"), 0u);
    EXPECT_EQ(world.count("B"), 2u);
    EXPECT_EQ(world.count("C"), 1u);
}

TEST(SettleRandomSiteModelRule, SeedsOneSiteAtItsTimestep)
{
    RuleWorld world({"A", "B"});
    SettleRandomSiteModelRule rule(SettleRandomSiteModelRule::kRuleName, "settle",
                                   &world.model);
    ASSERT_TRUE(setText(rule, "Species", "Fish"));
    ASSERT_TRUE(setInt(rule, "Timestep", 3));
    ASSERT_TRUE(setInt(rule, "Number of immigrants", 4));
    world.at(2);
    rule.doRule(world.data());
    EXPECT_EQ(world.count("A") + world.count("B"), 0u);
    world.at(3);
    rule.doRule(world.data());
    const size_t a = world.count("A"), b = world.count("B");
    EXPECT_TRUE((a == 4 && b == 0) || (a == 0 && b == 4));
    EXPECT_EQ(world.species->setUps, 4);
    EXPECT_EQ(world.species->lastGender, GENDER_NONE);

    // Individuals the species refuses to make are not added.
    world.species->setUp = EngineDoubles::TestSpecies::SetUp::Refuse;
    rule.doRule(world.data());
    EXPECT_EQ(world.count("A") + world.count("B"), 4u);
}

TEST(SettleRandomSiteModelRule, NoImmigrantsNoSettling)
{
    RuleWorld world({"A"});
    SettleRandomSiteModelRule rule(SettleRandomSiteModelRule::kRuleName, "settle",
                                   &world.model);
    ASSERT_TRUE(setText(rule, "Species", "Fish"));
    world.at(0);
    rule.doRule(world.data());
    EXPECT_EQ(world.species->setUps, 0);
}

TEST(MoveIndivsBetweenSitesModelRule, CarriesOutTheRequestedMovesAndForgetsThem)
{
    RuleWorld world({"A", "B", "C"});
    IndividualImp* first = world.addFish("A");
    IndividualImp* second = world.addFish("A");
    world.data()->moveIndividualBetweenSites(first, world.site("A"), world.site("B"));
    world.data()->moveIndividualBetweenSites(second, world.site("A"), world.site("C"));
    MoveIndivsBetweenSitesModelRule rule(MoveIndivsBetweenSitesModelRule::kRuleName, "moves",
                                         &world.model);
    rule.doRule(world.data());
    EXPECT_EQ(world.count("A"), 0u);
    EXPECT_EQ(world.site("B")->getIndividuals(world.species)->front(), first);
    EXPECT_EQ(world.site("C")->getIndividuals(world.species)->front(), second);
    EXPECT_TRUE(world.data()->getMovingIndividuals().empty());
}

struct SiteTraits : ::testing::Test {
    SiteTraits()
    {
        auto* a = static_cast<ModelSiteImp*>(world.model.getModelSite("A"));
        auto* b = static_cast<ModelSiteImp*>(world.model.getModelSite("B"));
        auto quant = [this](const char* name) {
            return new QuantTraitImp(name, &world.model, false, false, 0, 0, 0);
        };
        a->addTraitDefinition(rain = quant("Rain"));
        b->addTraitDefinition(snow = quant("Snow"));
        b->addTraitDefinition(total = quant("Total"));
        world.site("A")->addTraitValue(rain);
        world.site("A")->setQuantTraitValue(rain, 2.0f);
        world.site("B")->addTraitValue(snow);
        world.site("B")->setQuantTraitValue(snow, 5.0f);
        world.site("B")->addTraitValue(total);
        world.site("B")->setQuantTraitValue(total, -1.0f);
    }
    float totalValue() { return world.site("B")->getQuantTraitValue(total); }

    RuleWorld world{{"A", "B"}};
    Trait* rain = nullptr;
    Trait* snow = nullptr;
    Trait* total = nullptr;
    CombineTraitValueModelRule rule{CombineTraitValueModelRule::kRuleName, "sum", &world.model};
};

TEST_F(SiteTraits, CombineAddsTheTraitsThatAreSet)
{
    ASSERT_TRUE(setText(rule, "Sum trait", "B.Total"));
    ASSERT_TRUE(setText(rule, "Combine trait 2", "B.Snow"));
    rule.doRule(world.data());
    EXPECT_FLOAT_EQ(totalValue(), 5.0f);
    ASSERT_TRUE(setText(rule, "Combine trait 1", "A.Rain"));
    rule.doRule(world.data());
    EXPECT_FLOAT_EQ(totalValue(), 7.0f);
}

TEST_F(SiteTraits, CombineWithoutASumTraitStoresNothing)
{
    ASSERT_TRUE(setText(rule, "Combine trait 1", "A.Rain"));
    rule.doRule(world.data());
    EXPECT_FLOAT_EQ(totalValue(), -1.0f);
}

// A function of one role "x": x + offset.
class ShiftFunction : public kelFunction
{
public:
    explicit ShiftFunction(float offset) : kelFunction("shift", nullptr), mOffset(offset)
    {
        addFloatRole("x", 0.0f, &mX);
        useFloatOutput();
    }
    void setData(const kelString&) override {}
    bool evaluate() override { return writeResult(readFloat(mX) + mOffset); }

private:
    kelValue* mX = nullptr;
    float mOffset;
};

struct SetByFunction : ::testing::Test {
    RuleWorld world{{"A"}};
    SetFloatParameterWithFunctionModelRule rule{SetFloatParameterWithFunctionModelRule::kRuleName,
                                                "driver", &world.model};
    kelIntValue speed{"speed", 0};
    kelFloatValue rate{"rate", 0.0f};
    kelStringValue label{"label", "x"};
    ShiftFunction function{0.9f};

    SetByFunction()
    {
        world.model.addValueForId("speed", &speed);
        world.model.addValueForId("rate", &rate);
        world.model.addValueForId("label", &label);
    }
};

TEST_F(SetByFunction, AnIntValueGetsTheTruncatedResultAndAFloatValueTheResult)
{
    rule.setFunction("Function", &function);
    ASSERT_TRUE(setText(rule, "Parameter id", "speed"));
    world.at(3);
    rule.doRule(world.data());
    int32_t speedNow = 0;
    speed.getValue(&speedNow, "int", 0);
    EXPECT_EQ(speedNow, 3);

    ASSERT_TRUE(setText(rule, "Parameter id", "rate"));
    rule.doRule(world.data());
    float rateNow = 0.0f;
    rate.getValue(&rateNow, "float", 0);
    EXPECT_FLOAT_EQ(rateNow, 3.9f);

    ASSERT_TRUE(setText(rule, "Parameter id", "label"));
    rule.doRule(world.data());
    kelString labelNow;
    label.getValue(&labelNow, "string", 0);
    EXPECT_EQ(labelNow, "x");
}

TEST_F(SetByFunction, OnlyTheUseNameFunctionBindsAndNothingHappensUnbound)
{
    rule.setFunction("function", &function);
    rule.setFunction("Other", &function);
    EXPECT_EQ(rule.getFunction(), nullptr);
    ASSERT_TRUE(setText(rule, "Parameter id", "speed"));
    world.at(3);
    rule.doRule(world.data());
    int32_t speedNow = -1;
    speed.getValue(&speedNow, "int", 0);
    EXPECT_EQ(speedNow, 0);
    rule.setFunction("Function", &function);
    EXPECT_EQ(rule.getFunction(), &function);
}

TEST(StatelessModelRule, StoringAndLoadingTouchNoBytes)
{
    RuleWorld world({"A"});
    TransplantModelRule rule(TransplantModelRule::kRuleName, "t", &world.model);
    kelBinaryObject stream("none");
    EXPECT_TRUE(rule.storeState(&stream));
    stream.writeChar('z');
    ASSERT_TRUE(stream.load(""));
    EXPECT_TRUE(rule.loadState(&stream));
    EXPECT_EQ(stream.readChar(), 'z');
}

} // namespace
