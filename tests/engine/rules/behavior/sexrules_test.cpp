#include "engine/rules/behavior/sexrules.h"

#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/family_world.h"
#include "tests/engine/support/getter_doubles.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace FamilyWorld;

struct Mating {
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Simple Sex");
    GetterDoubles::ListIndividualGetter mates;
    IndividualImp* individual = nullptr;

    Mating()
    {
        individual = w.addFish(5.0f, 5.0f);
        kelStringVector errors;
        rule->setInfoGetter("Mate getter", &mates, errors);
        EXPECT_TRUE(errors.empty());
        set(*rule, "Number of offspring", "2");
        set(*rule, "Maximum mate distance", "2");
    }
    bool run()
    {
        mates.resetGetter();
        return w.run(*rule, individual);
    }
};

TEST(SimpleSex, AMateExactlyAtTheMaximumDistanceReproducesJustBeyondNot)
{
    struct Case { float x; size_t offspring; };
    for (const Case& c : {Case{7.0f, 2}, Case{7.01f, 0}}) {
        Mating m;
        IndividualImp* mate = m.w.addFish(c.x, 5.0f);
        m.mates.answer = {mate};
        EXPECT_TRUE(m.run());
        EXPECT_EQ(m.w.count() - 2, c.offspring) << c.x;
    }
}

TEST(SimpleSex, ALocationGetterPlacesEveryOffspringOnItsFirstPositionOrNobody)
{
    for (bool hasPlace : {true, false}) {
        Mating m;
        GetterDoubles::ListPositionGetter places;
        if (hasPlace)
            places.answer = {kelPosition(3.0f, 4.0f)};
        kelStringVector errors;
        m.rule->setInfoGetter("Location getter", &places, errors);
        m.mates.answer = {m.w.addFish(5.0f, 5.0f)};
        EXPECT_TRUE(m.run());
        ASSERT_EQ(m.w.count() - 2, hasPlace ? 2u : 0u);
        for (IndividualImp* child : *m.w.running()->getIndividuals(m.w.fish())) {
            if (child != m.individual && child != m.mates.answer.front()) {
                EXPECT_FLOAT_EQ(child->getPosition().x, 3.0f);
                EXPECT_FLOAT_EQ(child->getPosition().y, 4.0f);
            }
        }
    }
}

TEST(SimpleSex, ParentDiesTakesBothParents)
{
    Mating m;
    set(*m.rule, "Parent dies?", "true");
    IndividualImp* mate = m.w.addFish(5.0f, 5.0f);
    m.mates.answer = {mate};
    EXPECT_FALSE(m.run());
    EXPECT_FALSE(m.individual->isAlive());
    EXPECT_FALSE(mate->isAlive());
}

TEST(SimpleSex, BindingMessagesAndNoMateDoesNothing)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Simple Sex");
    BehaviorDoubles::FixedNumber number("N", 1.0f);
    kelStringVector errors;
    rule->setInfoGetter("Mate getter", &number, errors);
    rule->setInfoGetter("Location getter", &number, errors);
    rule->setInfoGetter("Partner", &number, errors);
    EXPECT_EQ(errors, (kelStringVector{"Incorrect Mate getter type for Simple Sex behavior rule",
                                       "Incorrect position getter type for Simple Sex behavior rule",
                                       "Incorrect info getter use name for Simple Sex behavior rule"}));
    EXPECT_EQ(rule->getInfoGetterUseNames().size(), 2u);
    EXPECT_TRUE(w.run(*rule, w.addFish()));
    EXPECT_EQ(w.count(), 1u);
}

TEST(ProbSexByTrait2, TheMatesPlaceInTheRangeIsTheChance)
{
    // "Size" of Fish is bounded 0..10; selectivity 1.
    struct Case { float mateSize; size_t offspring; };
    for (const Case& c : {Case{10.0f, 2}, Case{0.0f, 0}}) {
        World w;
        std::unique_ptr<BehaviorRule> rule = w.make("Probabilistic Sex By Trait 2");
        GetterDoubles::ListIndividualGetter mates;
        kelStringVector errors;
        rule->setInfoGetter("Mate getter", &mates, errors);
        set(*rule, "Trait for selective sex", "Fish.Size");
        set(*rule, "Mate selectivity", "1");
        set(*rule, "Number of offspring", "2");
        IndividualImp* individual = w.addFish(5.0f, 5.0f);
        IndividualImp* mate = w.addFish(5.0f, 5.0f);
        w.setTrait(mate, "Size", c.mateSize);
        mates.answer = {mate};
        for (int i = 0; i < 20; ++i) {
            mates.resetGetter();
            EXPECT_TRUE(w.run(*rule, individual));
        }
        EXPECT_EQ(w.count() - 2, 20 * c.offspring) << c.mateSize;
    }
}

TEST(FuseGametes, TwoHaploidGametesMakeOneDiploidZygote)
{
    struct Case { bool replacement; bool density; const char* maximum; size_t zygotes; bool gametesLive; };
    for (const Case& c : {Case{true, false, "32767", 1, true}, Case{false, false, "32767", 1, false},
                          Case{false, true, "0", 0, true}}) {
        World w;
        std::unique_ptr<BehaviorRule> rule = w.make("Fuse Gametes", w.worm());
        GetterDoubles::ListIndividualGetter mates;
        kelStringVector errors;
        rule->setInfoGetter("Mate getter", &mates, errors);
        set(*rule, "Life stage trait", "Fish.Mark");
        set(*rule, "Zygote trait value", "b");
        set(*rule, "Locus name", "L");
        set(*rule, "Sample with replacement", c.replacement ? "true" : "false");
        set(*rule, "Use density dependence", c.density ? "true" : "false");
        set(*rule, "Maximum number of zygotes", c.maximum);
        Locus* wormLocus = w.worm()->getLocus("L");
        IndividualImp* gamete = w.add(w.worm(), 2.0f, 2.0f);
        IndividualImp* mate = w.add(w.worm(), 4.0f, 6.0f);
        gamete->setAllele1(wormLocus, 'A');
        mate->setAllele1(wormLocus, 'B');
        mates.answer = {mate};
        EXPECT_EQ(w.run(*rule, gamete), c.gametesLive);
        EXPECT_EQ(mate->isAlive(), c.gametesLive);
        ASSERT_EQ(w.count(), c.zygotes);
        if (c.zygotes == 1) {
            IndividualImp* zygote = w.running()->getIndividuals(w.fish())->front();
            Locus* locus = w.fish()->getLocus("L");
            const std::string pair{zygote->getAllele1(locus), zygote->getAllele2(locus)};
            EXPECT_TRUE(pair == "AB" || pair == "BA") << pair;
            EXPECT_FLOAT_EQ(zygote->getPosition().x, 3.0f);
            EXPECT_FLOAT_EQ(zygote->getPosition().y, 4.0f);
            EXPECT_EQ(zygote->getDiscreteTraitValue(w.fish()->getTrait("Mark")), kelString("b"));
        }
    }
}

} // namespace
