/*
 * Exercises the mating rules on small in-memory worlds and judges them by what is left afterwards:
 * the number of fish, their positions, their traits and who is still alive. A getter double
 * supplies the mates, so the test and not a search decides who is offered. The usual path is to
 * build the rule from its key, bind the getter, set parameters by name, reset the getter and run
 * the rule on one individual. Offspring are found by subtracting the fish that were there before.
 * Chances are mostly driven to 0 or 1, so that random draws cannot change the outcome.
 */
#include "engine/rules/behavior/sexrules.h"

#include "engine/rules/behavior/behaviorrulefactory.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"
#include "tests/engine/rules/behavior/family_world.h"
#include "tests/engine/support/getter_doubles.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantor;
using namespace FamilyWorld;

// One fish with a "Simple Sex" rule that makes two offspring per mating and accepts mates up to
// distance 2. The world is declared before the rule because the rule's initializer calls into it.
struct Mating {
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Simple Sex");
    GetterDoubles::ListIndividualGetter mates;
    IndividualImp* individual = nullptr;

    Mating()
    {
        // Mate distances are measured from this point, so a mate at x = 7 on the same y is exactly
        // 2 away.
        individual = w.addFish(5.0f, 5.0f);
        kelStringVector errors;
        rule->setInfoGetter("Mate getter", &mates, errors);
        EXPECT_TRUE(errors.empty());
        set(*rule, "Number of offspring", "2");
        set(*rule, "Maximum mate distance", "2");
    }
    // Resets the getter before the rule uses it, then passes on the rule's own result, which is
    // false when the individual died in the run.
    bool run()
    {
        mates.resetGetter();
        return w.run(*rule, individual);
    }
};

// "Fuse Gametes" of "Worm" gametes into "Fish" zygotes whose stage trait is
// "Mark", with a mate getter the test answers.
struct Fusion {
    // Declared first because the rule below is made from this world and from its "Worm" species,
    // the species of the gametes.
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Fuse Gametes", w.worm());
    GetterDoubles::ListIndividualGetter mates;

    Fusion()
    {
        kelStringVector errors;
        rule->setInfoGetter("Mate getter", &mates, errors);
        EXPECT_TRUE(errors.empty());
        set(*rule, "Life stage trait", "Fish.Mark");
        set(*rule, "Locus name", "L");
    }
};

TEST(SimpleSex, AMateExactlyAtTheMaximumDistanceReproducesJustBeyondNot)
{
    // 7.0 - 5.0 = 2 equals the maximum and still counts as in range, giving both offspring. 7.01
    // is just past it and gives none.
    struct Case { float x; size_t offspring; };
    for (const Case& c : {Case{7.0f, 2}, Case{7.01f, 0}}) {
        Mating m;
        IndividualImp* mate = m.w.addFish(c.x, 5.0f);
        m.mates.answer = {mate};
        // The result is true in both cases: a mate out of reach makes no offspring but does not
        // stop the individual.
        EXPECT_TRUE(m.run());
        // The two parents are taken off the count. Both are still alive here, since "Parent dies?"
        // is not set.
        EXPECT_EQ(m.w.count() - 2, c.offspring) << c.x;
    }
}

TEST(SimpleSex, ALocationGetterPlacesEveryOffspringOnItsFirstPositionOrNobody)
{
    // The second pass binds a location getter that has no position to give. The rule then makes
    // nobody, rather than falling back on the parents' place.
    for (bool hasPlace : {true, false}) {
        Mating m;
        GetterDoubles::ListPositionGetter places;
        if (hasPlace)
            places.answer = {kelPosition(3.0f, 4.0f)};
        kelStringVector errors;
        m.rule->setInfoGetter("Location getter", &places, errors);
        // The mate stands on the individual, so distance cannot be the reason when no offspring
        // appear.
        m.mates.answer = {m.w.addFish(5.0f, 5.0f)};
        EXPECT_TRUE(m.run());
        // Stops the test on a wrong count, because the loop below would pass without checking a
        // single child if there were none.
        ASSERT_EQ(m.w.count() - 2, hasPlace ? 2u : 0u);
        for (IndividualImp* child : *m.w.running()->getIndividuals(m.w.fish())) {
            // The parents are in the same species list and stay at (5, 5), so they are left out of
            // the position check.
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
    // False tells the caller that the individual itself is gone. "Simple Sex" takes the mate too,
    // unlike "Probabilistic Sex By Trait 1" and "Snail Sex", whose tests below expect the mate to
    // live.
    EXPECT_FALSE(m.run());
    EXPECT_FALSE(m.individual->isAlive());
    EXPECT_FALSE(mate->isAlive());
}

TEST(SimpleSex, BindingMessagesAndNoMateDoesNothing)
{
    World w;
    std::unique_ptr<BehaviorRule> rule = w.make("Simple Sex");
    // A number getter is the wrong type for both known use names, so one double provokes both type
    // messages. The third call uses an unknown name and provokes the name message.
    BehaviorDoubles::FixedNumber number("N", 1.0f);
    kelStringVector errors;
    rule->setInfoGetter("Mate getter", &number, errors);
    rule->setInfoGetter("Location getter", &number, errors);
    rule->setInfoGetter("Partner", &number, errors);
    // Messages are appended to the same vector over the three calls, so their order here is the
    // order of the calls.
    EXPECT_EQ(errors, (kelStringVector{"Incorrect Mate getter type for Simple Sex behavior rule",
                                       "Incorrect position getter type for Simple Sex behavior rule",
                                       "Incorrect info getter use name for Simple Sex behavior rule"}));
    EXPECT_EQ(rule->getInfoGetterUseNames().size(), 2u);
    // None of the bindings was accepted, so the rule runs without a mate getter. It must return
    // true and leave the single fish alone.
    EXPECT_TRUE(w.run(*rule, w.addFish()));
    EXPECT_EQ(w.count(), 1u);
}

TEST(ProbSexByTrait2, TheMatesPlaceInTheRangeIsTheChance)
{
    // "Size" of Fish is bounded 0..10; selectivity 1.
    struct Case { float mateSize; size_t offspring; };
    // The place is taken within the trait's bounds: (10 - 0) / (10 - 0) = 1 always mates and (0 -
    // 0) / 10 = 0 never does. The individual's own size is not set, as it has no part in the
    // chance.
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
        // A single run could agree with the expectation by luck, so the draw is repeated 20 times
        // with the same pair.
        for (int i = 0; i < 20; ++i) {
            mates.resetGetter();
            EXPECT_TRUE(w.run(*rule, individual));
        }
        // At chance 1 this is 20 runs of 2 offspring, 40 in all. At chance 0 only the two parents
        // remain.
        EXPECT_EQ(w.count() - 2, 20 * c.offspring) << c.mateSize;
    }
}

TEST(FuseGametes, TwoHaploidGametesMakeOneDiploidZygote)
{
    struct Case { bool replacement; bool density; const char* maximum; size_t zygotes; bool gametesLive; };
    // With replacement the gametes survive the fusion, without it both are used up. In the third
    // case density dependence with a maximum of 0 prevents the zygote, and then the gametes are
    // kept although replacement is off.
    for (const Case& c : {Case{true, false, "32767", 1, true}, Case{false, false, "32767", 1, false},
                          Case{false, true, "0", 0, true}}) {
        Fusion f;
        World& w = f.w;
        BehaviorRule* rule = f.rule.get();
        GetterDoubles::ListIndividualGetter& mates = f.mates;
        set(*rule, "Zygote trait value", "b");
        set(*rule, "Sample with replacement", c.replacement ? "true" : "false");
        set(*rule, "Use density dependence", c.density ? "true" : "false");
        set(*rule, "Maximum number of zygotes", c.maximum);
        Locus* wormLocus = w.worm()->getLocus("L");
        IndividualImp* gamete = w.add(w.worm(), 2.0f, 2.0f);
        IndividualImp* mate = w.add(w.worm(), 4.0f, 6.0f);
        // Only the first allele is set, as a haploid gamete carries one. Different letters show
        // which gamete each allele of the zygote came from.
        gamete->setAllele1(wormLocus, 'A');
        mate->setAllele1(wormLocus, 'B');
        mates.answer = {mate};
        // The result follows the gamete's own fate: false when it was used up in the zygote.
        EXPECT_EQ(w.run(*rule, gamete), c.gametesLive);
        EXPECT_EQ(mate->isAlive(), c.gametesLive);
        // Nothing is subtracted here. The count covers "Fish" only, so it is 1 in the first case
        // even though two live worms are still in the world.
        ASSERT_EQ(w.count(), c.zygotes);
        if (c.zygotes == 1) {
            IndividualImp* zygote = w.running()->getIndividuals(w.fish())->front();
            Locus* locus = w.fish()->getLocus("L");
            // Which gamete fills the first allele is not fixed, so both orders are accepted. "AA"
            // or "BB" would mean that one gamete gave both alleles.
            const std::string pair{zygote->getAllele1(locus), zygote->getAllele2(locus)};
            EXPECT_TRUE(pair == "AB" || pair == "BA") << pair;
            // The zygote lies midway between the gametes: x = (2 + 4) / 2 = 3 and y = (2 + 6) / 2
            // = 4.
            EXPECT_FLOAT_EQ(zygote->getPosition().x, 3.0f);
            EXPECT_FLOAT_EQ(zygote->getPosition().y, 4.0f);
            EXPECT_EQ(zygote->getDiscreteTraitValue(w.fish()->getTrait("Mark")), kelString("b"));
        }
    }
}

// Each zygote takes the zygote state the rule holds when it is made; a text
// that is no state leaves it in its default ("a").
TEST(FuseGametes, EachZygoteTakesTheStateNamedAtItsRun)
{
    // One rule is reused for all three runs. The unknown state "c" must give "a" and not the "b"
    // of the run before, and the last run shows that "b" works again afterwards.
    const std::pair<const char*, const char*> runs[] = {{"b", "b"}, {"c", "a"}, {"b", "b"}};
    Fusion f;
    IndividualImp* gamete = f.w.add(f.w.worm(), 2.0f, 2.0f);
    f.mates.answer = {f.w.add(f.w.worm(), 4.0f, 6.0f)};
    Trait* mark = f.w.fish()->getTrait("Mark");
    for (const auto& r : runs) {
        set(*f.rule, "Zygote trait value", r.first);
        f.mates.resetGetter();
        f.w.run(*f.rule, gamete);
        // Taking the last entry relies on new zygotes being appended to the species list. With
        // another order this would look at an older zygote.
        IndividualImp* zygote = f.w.running()->getIndividuals(f.w.fish())->back();
        EXPECT_EQ(zygote->getDiscreteTraitValue(mark), kelString(r.second)) << r.first;
    }
    EXPECT_EQ(f.w.count(), 3u) << "one zygote a run";
}

// An individual at (5, 5) and the rule of the key, with a bound mate getter
// the test answers; Fish has the further traits "Last" and "Alarm".
struct Couple {
    // "Last" starts at -100, long before the first step, so a reproduction period has run out
    // unless a test sets the trait itself.
    World w{worldText(quantTrait("Last", -100) + quantTrait("Alarm", 0))};
    std::unique_ptr<BehaviorRule> rule;
    GetterDoubles::ListIndividualGetter mates;
    IndividualImp* individual = nullptr;

    // The rule is made in the initializer list, which works because the world is declared, and so
    // built, before it.
    explicit Couple(const char* key) : rule(w.make(key))
    {
        individual = w.addFish(5.0f, 5.0f);
        kelStringVector errors;
        rule->setInfoGetter("Mate getter", &mates, errors);
        EXPECT_TRUE(errors.empty());
        set(*rule, "Number of offspring", "1");
        set(*rule, "Maximum mate distance", "2");
    }
    // Replaces the getter's answer instead of adding to it, so only the newest mate is offered.
    // The default x gives distance 0, while x = 9 is 4 away and beyond the maximum of 2.
    IndividualImp* addMate(float x = 5.0f)
    {
        IndividualImp* mate = w.addFish(x, 5.0f);
        mates.answer = {mate};
        return mate;
    }
    // Runs the rule `times` times (the getter reset before each) and answers
    // the offspring made.
    size_t runTimes(int times, size_t before)
    {
        for (int i = 0; i < times; ++i) {
            mates.resetGetter();
            // Demands that the individual survives each run, so tests with "Parent dies?" call the
            // world's run directly.
            EXPECT_TRUE(w.run(*rule, individual));
        }
        // The caller passes the number of fish present before the runs. The subtraction is
        // unsigned, so a number above the present count would wrap to a huge value.
        return w.count() - before;
    }
    kelString mark(IndividualImp* fish) { return fish->getDiscreteTraitValue(w.fish()->getTrait("Mark")); }
};


TEST(ReproductionRuleFactory, SexKeysInTheirOrderAfterTheCommonAndSimpleSexParameters)
{
    World w;
    const kelStringVector names = reproductionRuleTable().names();
    EXPECT_EQ(names, (kelStringVector{"Simple Clone", "Probabilistic Clone",
                                      "Density Dependent Clone", "Age-Specific Clone",
                                      "Trait Threshold Clone", "Simple Sex",
                                      "Probabilistic Sex By Trait 1",
                                      "Probabilistic Sex By Trait 2", "Fuse Gametes",
                                      "Snail Sex"}));
    // The first 13 names are the common parameters and are skipped. The three "Simple Sex"
    // parameters come next, followed by the rule's own two.
    const kelStringVector one = parameterNames(*w.make("Probabilistic Sex By Trait 1"));
    EXPECT_EQ(kelStringVector(one.begin() + 13, one.end()),
              (kelStringVector{"Maximum mate distance", "Number of offspring", "Offspring distance",
                               "Trait for selective sex", "Mate selectivity"}));
    // Skips 16 names, the 13 common ones and the 3 of "Simple Sex", which leaves the nine that
    // "Snail Sex" adds.
    const kelStringVector snail = parameterNames(*w.make("Snail Sex"));
    EXPECT_EQ(kelStringVector(snail.begin() + 16, snail.end()),
              (kelStringVector{"Threshold population size", "Trait for age of maturity",
                               "Maturity coefficient", "Reproduction period",
                               "Trait for last reproduction", "Predator species", "Increment trait",
                               "Life stage trait", "Mature stage trait state"}));
    // Keys are matched by exact case, so "snail sex" finds no rule and gives null.
    EXPECT_EQ(makeFromTable(reproductionRuleTable(), "snail sex", "", &w.model, w.fishImp()),
              nullptr);
}

TEST(ProbSexByTrait1, TheMatesPlaceBetweenThePopulationsExtremesIsTheChance)
{
    // Sizes of individual, mate and a third fish; the population's minimum
    // and maximum come from all three.
    struct Case { const char* selectivity; float mine; float mates; float third; size_t offspring; };
    // With selectivity 1 and sizes 8, 2 and 5 the place is (2 - 2) / (8 - 2) = 0, so nobody is
    // born. In the row of equal sizes the range is 0, which must count as acceptance and not lead
    // to a division by zero.
    const Case cases[] = {
        {"0", 2.0f, 2.0f, 8.0f, 20},  // selectivity 0: p = 1 even at the minimum
        {"3", 2.0f, 8.0f, 5.0f, 20},  // the mate at the maximum
        {"3", 4.0f, 4.0f, 4.0f, 20},  // equal maximum and minimum
        {"1", 8.0f, 2.0f, 5.0f, 0},   // the mate at the minimum: p = 0
    };
    for (const Case& c : cases) {
        Couple m("Probabilistic Sex By Trait 1");
        set(*m.rule, "Trait for selective sex", "Fish.Size");
        set(*m.rule, "Mate selectivity", c.selectivity);
        m.w.setTrait(m.individual, "Size", c.mine);
        m.w.setTrait(m.addMate(), "Size", c.mates);
        // The third fish is not in the getter's answer, so it is no possible mate. It matters only
        // through the population's minimum and maximum.
        m.w.setTrait(m.w.addFish(9.0f, 9.0f), "Size", c.third);
        EXPECT_EQ(m.runTimes(20, 3), c.offspring) << c.selectivity << " " << c.mates;
    }
}

TEST(ProbSexByTrait1, HalfwayWithSelectivityOneAcceptsAboutHalfTheTime)
{
    Couple m("Probabilistic Sex By Trait 1");
    set(*m.rule, "Trait for selective sex", "Fish.Size");
    set(*m.rule, "Mate selectivity", "1");
    set(*m.rule, "Fraction parental energy to offspring", "0");
    m.w.setTrait(m.individual, "Size", 0.0f);
    m.w.setTrait(m.addMate(), "Size", 5.0f);
    m.w.setTrait(m.w.addFish(9.0f, 9.0f), "Size", 10.0f);
    // The mate's place is (5 - 0) / (10 - 0) = 0.5, so about 200 of 400 runs succeed. The standard
    // deviation is sqrt(400 × 0.25) = 10, which puts the limits 150 and 250 five deviations away.
    const size_t made = m.runTimes(400, 3);
    EXPECT_GT(made, 150u);
    EXPECT_LT(made, 250u);
}

TEST(ProbSexByTrait1, OnlyTheIndividualsEnergyIsTestedAndParentDiesSparesTheMate)
{
    struct Case { float mine; float mates; size_t offspring; };
    // Against a minimum of 5, the pair 10 and 1 reproduces because only the first number is
    // tested. The pair 1 and 10 does not, however much energy the mate has.
    for (const Case& c : {Case{10.0f, 1.0f, 1}, Case{1.0f, 10.0f, 0}}) {
        Couple m("Probabilistic Sex By Trait 1");
        set(*m.rule, "Trait for selective sex", "Fish.Size");
        set(*m.rule, "Minimum energy for reproduction", "5");
        set(*m.rule, "Parent dies?", "true");
        m.w.setTrait(m.individual, "Energy", c.mine);
        IndividualImp* mate = m.addMate();
        m.w.setTrait(mate, "Energy", c.mates);
        m.mates.resetGetter();
        EXPECT_EQ(m.w.run(*m.rule, m.individual), c.offspring == 0);
        // After a birth the individual has died and left the count, so one fish, the mate, is
        // subtracted: 2 - 1 = 1. Without a birth both adults are still there: 2 - 2 = 0.
        EXPECT_EQ(m.w.count() - (c.offspring ? 1 : 2), c.offspring) << c.mine;
        EXPECT_EQ(m.individual->isAlive(), c.offspring == 0);
        EXPECT_TRUE(mate->isAlive());
    }
}

namespace {

// "Snail Sex" set to mate: a threshold above the population, the maturity
// trait "Fat" with coefficient 0, "Last" as the last reproduction.
struct Snails : Couple {
    // The mature state "b" differs from the default "a", so a test can see whether the stage was
    // set. The threshold of 100 is far above the few fish that the tests create.
    Snails() : Couple("Snail Sex")
    {
        set(*rule, "Threshold population size", "100");
        set(*rule, "Trait for age of maturity", "Fish.Fat");
        set(*rule, "Trait for last reproduction", "Fish.Last");
        set(*rule, "Increment trait", "Fish.Alarm");
        set(*rule, "Life stage trait", "Fish.Mark");
        set(*rule, "Mature stage trait state", "b");
    }
};

} // namespace

TEST(SnailSex, TheDefaultThresholdNeverReproducesButTheStageIsSet)
{
    Snails m;
    set(*m.rule, "Threshold population size", "0");
    m.addMate();
    // Two fish are not below a threshold of 0, so no run gives offspring. The stage is set all the
    // same, so it does not depend on the population test.
    EXPECT_EQ(m.runTimes(5, 2), 0u);
    EXPECT_EQ(m.mark(m.individual), kelString("b"));
}

TEST(SnailSex, AMateThatPassesTheMaturityTestTakesTheStageEvenOutOfRange)
{
    Snails m;
    // At 4 away the mate is out of range and no offspring come, yet its stage changes: maturity is
    // handled before distance can rule the mate out.
    IndividualImp* mate = m.addMate(9.0f);
    EXPECT_EQ(m.runTimes(1, 2), 0u);
    EXPECT_EQ(m.mark(mate), kelString("b"));
    // Too young for the maturity trait: neither the test nor the stage.
    Snails young;
    set(*young.rule, "Maturity coefficient", "1");
    // With coefficient 1 the maturity age is 3, and a newly added fish has not reached it.
    young.w.setTrait(young.individual, "Fat", 3.0f);
    young.addMate();
    EXPECT_EQ(young.runTimes(1, 2), 0u);
    EXPECT_EQ(young.mark(young.individual), kelString("a"));
}

TEST(SnailSex, TheReproductionPeriodCountsFromTheRoundedLastStep)
{
    struct Case { float last; uint32_t step; size_t offspring; };
    // The last step is rounded by adding 0.5 and cutting off the fraction. 9.5 becomes 10, and 14
    // - 10 = 4 is too early, while 9.4 becomes 9, and 14 - 9 = 5 is enough. -1.7 becomes -1 and
    // not -2, so step 4 is 5 steps later but step 3 is only 4.
    const Case cases[] = {{10.0f, 14, 0}, {10.0f, 15, 1}, {9.5f, 14, 0},
                          {9.4f, 14, 1},  {-1.7f, 4, 1},  {-1.7f, 3, 0}};
    for (const Case& c : cases) {
        Snails m;
        set(*m.rule, "Reproduction period", "5");
        m.w.running()->setTimestep(c.step);
        m.w.setTrait(m.individual, "Last", c.last);
        IndividualImp* mate = m.addMate();
        ASSERT_EQ(m.runTimes(1, 2), c.offspring) << c.last << " at " << c.step;
        if (c.offspring) {
            // A successful mating writes the current step to both parents, which starts the
            // waiting period anew for each of them.
            EXPECT_FLOAT_EQ(m.w.trait(m.individual, "Last"), float(c.step));
            EXPECT_FLOAT_EQ(m.w.trait(mate, "Last"), float(c.step));
        }
    }
}

TEST(SnailSex, PredatorsPresentRaiseEachOffspringByOneOnly)
{
    struct Case { const char* predators; bool wormPresent; float alarm; };
    // The predator list is split at commas. In the first case both named species are present, yet
    // the alarm is 1 and not 2, because the increment is given once per offspring.
    for (const Case& c : {Case{"Worm,Fish", true, 1.0f}, Case{"Worm", false, 0.0f},
                          Case{"Worm", true, 1.0f}}) {
        Snails m;
        set(*m.rule, "Predator species", c.predators);
        set(*m.rule, "Number of offspring", "3");
        if (c.wormPresent)
            m.w.add(m.w.worm(), 8.0f, 8.0f);
        IndividualImp* mate = m.addMate();
        // The count covers fish only, so a worm in the world does not disturb the 3.
        ASSERT_EQ(m.runTimes(1, 2), 3u);
        for (IndividualImp* child : *m.w.running()->getIndividuals(m.w.fish())) {
            // The parents are in the same list but must keep their alarm of 0, as only newborns
            // are raised.
            const bool parent = child == m.individual || child == mate;
            EXPECT_FLOAT_EQ(m.w.trait(child, "Alarm"), parent ? 0.0f : c.alarm) << c.predators;
        }
    }
}

TEST(SnailSex, ParentDiesKillsTheIndividualOnly)
{
    Snails m;
    set(*m.rule, "Parent dies?", "true");
    IndividualImp* mate = m.addMate();
    m.mates.resetGetter();
    // Called directly rather than through runTimes, which would demand a true result.
    EXPECT_FALSE(m.w.run(*m.rule, m.individual));
    EXPECT_FALSE(m.individual->isAlive());
    EXPECT_TRUE(mate->isAlive());
}

} // namespace
