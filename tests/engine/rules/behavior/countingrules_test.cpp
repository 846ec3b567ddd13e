/*
 * Runs the rules that count, cycle a picture or wing state, or turn an individual into another
 * species. Each test builds a pond, makes a rule by its name, sets its parameters and calls
 * doRules directly, then reads traits and populations. In these tests a false answer goes with the
 * individual having been removed, and true with it living on or with no individual given.
 */
#include "engine/rules/behavior/countingrules.h"

#include "engine/core/vantorexception.h"
#include "engine/parameters/sitetraitparameter.h"
#include "tests/engine/rules/behavior/otherrules_fixture.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace OtherRulesFixture;

namespace {

// A site trait is passed as a pair of site and trait. If the ASSERT fails, only this helper
// returns, and the test goes on with the parameter unset.
void setSiteTrait(ParameterOwnerImp& owner, const char* name, Pond& pond, const char* trait)
{
    SiteTraitPair pair(pond.site(), pond.siteTraitNamed(trait));
    ASSERT_TRUE(owner.getParameter(name)->setValue(&pair, "site trait"));
}

size_t frogs(Pond& pond) { return pond.running()->getIndividuals(pond.frog())->size(); }

TEST(CustomIncrementTrait, CountsClicksAndRemovesAtTheThreshold)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    Trait* counted = pond.trait("Energy");
    fish->setQuantTraitValue(counted, 0.0f);
    // Mass serves as the threshold. The count goes 1, 2, 3, and the third run reaches 3 and
    // removes the fish, so reaching the threshold is enough.
    fish->setQuantTraitValue(pond.trait("Mass"), 3.0f);
    auto rule = pond.make("Custom Increment Trait");
    setTrait(*rule, "Trait to increment", pond.fish(), counted);
    setTrait(*rule, "Max value trait", pond.fish(), pond.trait("Mass"));
    setSiteTrait(*rule, "Clicks trait", pond, "Level");
    setSiteTrait(*rule, "Kills trait", pond, "Dead");
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_FLOAT_EQ(pond.value("Dead"), 0.0f);
    EXPECT_FALSE(rule->doRules(fish, pond.running()));
    EXPECT_FALSE(fish->isAlive());
    EXPECT_FLOAT_EQ(fish->getQuantTraitValue(counted), 3.0f);
    EXPECT_FLOAT_EQ(pond.value("Level"), 3.0f);
    EXPECT_FLOAT_EQ(pond.value("Dead"), 1.0f);
    // Without an individual only the click is counted.
    EXPECT_TRUE(rule->doRules(nullptr, pond.running()));
    EXPECT_FLOAT_EQ(pond.value("Level"), 4.0f);
    EXPECT_FLOAT_EQ(pond.value("Dead"), 1.0f);
}

TEST(Animate, CyclesThroughTheImages)
{
    struct Row {
        int images;
        float start;
        std::vector<float> values;
    };
    // The value goes back to 0 only when it lands exactly on the number of images. With 4 images,
    // 3 is followed by 0, but a start at 7 runs on to 8, 9, 10. With 0 images a rising count never
    // lands on the limit.
    const Row rows[] = {
        {4, 0.0f, {1, 2, 3, 0, 1}},
        {1, 0.0f, {0, 0, 0}},
        {4, 7.0f, {8, 9, 10}},
        {0, 0.0f, {1, 2, 3}},
    };
    for (const Row& row : rows) {
        Pond pond;
        IndividualImp* fish = pond.addOne();
        Trait* picture = pond.trait("Energy");
        fish->setQuantTraitValue(picture, row.start);
        auto rule = pond.make("Animate");
        setTrait(*rule, "Trait to increment", pond.fish(), picture);
        const int images = row.images;
        rule->getParameter("Number of images")->setValue(&images, "int");
        for (float expected : row.values) {
            EXPECT_TRUE(rule->doRules(fish, pond.running()));
            EXPECT_FLOAT_EQ(fish->getQuantTraitValue(picture), expected) << row.images;
        }
    }
}

TEST(Flap, StepsTheWingAndRefusesAMissingState)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Flap");
    EXPECT_TRUE(rule->doRules(fish, pond.running())) << "unset trait does nothing";
    setTrait(*rule, "Flap position trait", pond.fish(), pond.trait("Wing"));
    for (const char* expected : {"2", "3", "4", "1", "2"}) {
        EXPECT_TRUE(rule->doRules(fish, pond.running()));
        EXPECT_EQ(fish->getDiscreteTraitValue(pond.trait("Wing")), expected);
    }
    // A state that is not a number is left as it is, without an error.
    fish->setDiscreteTraitValue(pond.trait("Wing"), "up");
    rule->doRules(fish, pond.running());
    EXPECT_EQ(fish->getDiscreteTraitValue(pond.trait("Wing")), "up");
    setTrait(*rule, "Flap position trait", pond.fish(), pond.trait("Stub"));
    // Stub has a state 2 but none to follow it, so the step to the next number is refused and
    // raises. A try block is used to check the message as well as the type.
    fish->setDiscreteTraitValue(pond.trait("Stub"), "2");
    try {
        rule->doRules(fish, pond.running());
        ADD_FAILURE() << "a state the trait lacks must raise";
    } catch (const VantorException& error) {
        EXPECT_EQ(error.getMessage(), "Simulation error");
    }
}

TEST(ChangeSpecies, ByChance)
{
    struct Row {
        float probability;
        bool changes;
    };
    // A probability of 40 acts as certain, like 1. With 0 the fish must survive all 20 runs; in
    // the other rows the first run changes it and ends the loop.
    for (const Row& row : {Row{0.0f, false}, Row{1.0f, true}, Row{40.0f, true}}) {
        Pond pond;
        IndividualImp* fish = pond.addOne(3.0f, 4.0f);
        auto rule = pond.make("Change Species");
        RulesFixture::setSpecies(*rule, "Species", pond.frog());
        setFloat(*rule, "Transition probability", row.probability);
        for (int i = 0; i < 20 && fish->isAlive(); ++i)
            EXPECT_EQ(rule->doRules(fish, pond.running()), !row.changes);
        EXPECT_EQ(fish->isAlive(), !row.changes) << row.probability;
        // An ASSERT, because front() below needs at least one frog.
        ASSERT_EQ(frogs(pond), row.changes ? 1u : 0u);
        if (row.changes) {
            Individual* frog = pond.running()->getIndividuals(pond.frog())->front();
            EXPECT_FLOAT_EQ(frog->getPosition().x, 3.0f);
            EXPECT_FLOAT_EQ(frog->getPosition().y, 4.0f);
        }
    }
}

TEST(ChangeSpecies, AlreadyTheTargetOrNoTarget)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Change Species");
    RulesFixture::setSpecies(*rule, "Species", pond.fish());
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_TRUE(fish->isAlive());
    // With no target species the fish is still removed, but nothing takes its place.
    RulesFixture::setSpecies(*rule, "Species", nullptr);
    EXPECT_FALSE(rule->doRules(fish, pond.running()));
    EXPECT_FALSE(fish->isAlive());
    EXPECT_EQ(frogs(pond), 0u);
}

TEST(TraitThresholdChangeSpecies, EqualTriggersInBothModes)
{
    struct Row {
        bool above;
        float value;
        bool changes;
    };
    // The limit is left at its default, and the rows turn over at 0. The value 0 itself triggers
    // in both modes: above means at or over the limit, below means at or under it.
    const Row rows[] = {
        {true, 0.0f, true}, {true, -1.0f, false}, {true, 2.0f, true},
        {false, 0.0f, true}, {false, 1.0f, false}, {false, -2.0f, true},
    };
    for (const Row& row : rows) {
        Pond pond;
        IndividualImp* fish = pond.addOne();
        fish->setQuantTraitValue(pond.trait("Mass"), row.value);
        auto rule = pond.make("Trait Threshold Change Species");
        RulesFixture::setSpecies(*rule, "Species", pond.frog());
        setTrait(*rule, "Death trait", pond.fish(), pond.trait("Mass"));
        setBool(*rule, "Above Max?", row.above);
        EXPECT_EQ(rule->doRules(fish, pond.running()), !row.changes);
        EXPECT_EQ(frogs(pond), row.changes ? 1u : 0u) << row.above << " " << row.value;
    }
}

TEST(TraitThresholdChangeSpecies, AnUnsetOrMissingTraitChangesNothing)
{
    Pond pond;
    IndividualImp* fish = pond.addOne();
    auto rule = pond.make("Trait Threshold Change Species");
    RulesFixture::setSpecies(*rule, "Species", pond.frog());
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    // The parameter now names the frog's Mass while the rule runs on a fish. A trait of another
    // species counts as missing, so the fish stays.
    setTrait(*rule, "Death trait", pond.frog(), pond.frog()->getTrait("Mass"));
    EXPECT_TRUE(rule->doRules(fish, pond.running()));
    EXPECT_TRUE(fish->isAlive());
    EXPECT_EQ(frogs(pond), 0u);
}

} // namespace
