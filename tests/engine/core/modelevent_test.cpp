/*
 * Checks how the event kinds of a model carry out the rule they hold. Each kind is built around a
 * counting rule that writes its runs and getter resets to a RunLog, and doEvent is then called
 * with sites and individuals that fit or do not fit. The fixture supplies two species, a site with
 * a run-time site whose clock is at step 7, and a second site without one. The tests also cover
 * which owner an event reports, the XML element it writes, and how the parameters of its rule are
 * reached through it.
 */
#include "engine/core/modeleventkinds.h"

#include "engine/core/timerkinds.h"
#include "toolkit/values/kelvalue.h"
#include "engine/environment/environmentrule.h"
#include "engine/environment/immigrationrule.h"
#include "engine/rules/behavior/behaviorrule.h"
#include "engine/rules/population/populationrule.h"
#include "engine/rules/site/siterule.h"
#include "tests/engine/support/site_doubles.h"
#include "tests/engine/support/model_doubles.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace EngineDoubles;

namespace {

// A model site with or without a run-time site.
class EventSite : public ModelDoubles::TestModelSiteImp
{
public:
    explicit EventSite(kelString name) : TestModelSiteImp(std::move(name), true) {}
    // Returns whatever the test has put in simSite. Null, the initial value, makes doEvent meet a
    // site whose run-time data does not exist yet.
    SimulationSite* getSimulationSite() override { return simSite; }
    SimulationSiteImp* simSite = nullptr;
};

// The rule families leave their element to each kind.
template <class Rule>
class Unsaved : public Rule
{
public:
    using Rule::Rule;
    // Answers null so that the counting rules below can be instantiated. The elements checked in
    // the tests are made by the event, which writes its own fields even when its rule contributes
    // nothing.
    kelXMLElement* makeXMLRepresentation() override { return nullptr; }
};

// Each family's rule counts its runs and its getter resets.
struct RunLog {
    int runs = 0;
    // Counted apart from runs because an event resets the getters of its rule even when a timer or
    // a filter then keeps the rule from running.
    int resets = 0;
    uint32_t lastTimestep = 0;
    SimulationSite* lastSite = nullptr;
};

// Hands back the result field from doRules, so a test can choose what the rule reports and see
// whether the event passes it on.
class CountingBehaviorRule : public Unsaved<BehaviorRule>
{
public:
    CountingBehaviorRule(SpeciesImp* species, RunLog& log)
        : Unsaved<BehaviorRule>("Count", "Count", nullptr, species), mLog(log)
    {
    }
    bool doRules(IndividualImp*, SimulationSiteImp* site) override
    {
        ++mLog.runs;
        mLog.lastSite = site;
        return result;
    }
    void resetGetters() override { ++mLog.resets; }
    bool result = true;

private:
    RunLog& mLog;
};

class CountingPopulationRule : public Unsaved<PopulationRule>
{
public:
    CountingPopulationRule(Species* species, RunLog& log)
        : Unsaved<PopulationRule>("Count", "Count", nullptr), mLog(log)
    {
        // The base constructor takes no species here, so it is set afterwards. Without it the
        // event could not answer isPopulationEventFor for the fox.
        setSpecies(species);
    }
    void doRuleForSite(ModelSite*) override { ++mLog.runs; }
    void resetGetters() override { ++mLog.resets; }

private:
    RunLog& mLog;
};

class CountingImmigrationRule : public Unsaved<ImmigrationRule>
{
public:
    CountingImmigrationRule(Species* species, RunLog& log)
        : Unsaved<ImmigrationRule>("Count", "Count", nullptr), mLog(log)
    {
        setSpecies(species);
    }
    // Lets a test close the trait filter while the timer fires, to tell the two conditions for a
    // run apart.
    bool passesSiteTraitFilters() override { return filtersPass; }
    void doImmigration(ModelSiteImp*, uint32_t timestep) override
    {
        ++mLog.runs;
        mLog.lastTimestep = timestep;
    }
    void resetGetters() override { ++mLog.resets; }
    bool filtersPass = true;

private:
    RunLog& mLog;
};

class CountingSiteRule : public Unsaved<SiteRule>
{
public:
    CountingSiteRule(ModelSiteImp* site, RunLog& log)
        : Unsaved<SiteRule>("Count", "Count", nullptr, site), mLog(log)
    {
    }
    void doRule(uint32_t timestep) override
    {
        ++mLog.runs;
        mLog.lastTimestep = timestep;
    }
    void resetGetters() override { ++mLog.resets; }

private:
    RunLog& mLog;
};

class CountingEnvironmentRule : public Unsaved<EnvironmentRule>
{
public:
    CountingEnvironmentRule(Environment* owner, RunLog& log)
        : Unsaved<EnvironmentRule>("Count", "Count", nullptr, owner), mLog(log)
    {
    }
    // Receives the run-time site, not the model site the event was given. Keeping it lets the test
    // check that the event made that step.
    void doRule(SimulationSiteImp* site) override
    {
        ++mLog.runs;
        mLog.lastSite = site;
    }
    void resetGetters() override { ++mLog.resets; }

private:
    RunLog& mLog;
};

// A fixed-time-step timer that fires at the given step only.
ModelTimer* firingAt(int32_t step)
{
    // The step is passed through the timer's parameter by address, together with its type name
    // "int", so the variable has to be an int32_t. The caller receives a raw pointer and hands it
    // to the rule's setTimer.
    auto* timer = new FixedTimestepTimer("When", nullptr);
    timer->getParameter("Timestep")->setValue(&step, "int");
    return timer;
}

// The members are declared in the order they depend on each other: clock is built with the address
// of site, so site has to come first. Events are local to each test and are gone before log is
// destroyed, which keeps the log reference in their rules valid.
class ModelEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Step 7 is what the timers are compared with: firingAt(7) fires, while firingAt(3) and
        // firingAt(8) do not. Only site gets a run-time site; other keeps its null until a test
        // sets it.
        clock.setTimestep(7);
        site.simSite = &clock;
    }
    SpeciesImp fox{"Fox"};
    SpeciesImp hare{"Hare"};
    EventSite site{"Meadow"};
    EventSite other{"Ridge"};
    TestSimulationSite clock{1.0f, &site, 1, 1, EDGE_REFLECTING};
    RunLog log;
};

} // namespace

TEST_F(ModelEventTest, BaseEventDoesNothingAndOwnsNoFamily)
{
    ModelEvent event("Flood", "Big flood", nullptr);
    EXPECT_EQ(event.getEventName(), kelString("Flood"));
    EXPECT_EQ(event.getNickname(), kelString("Big flood"));
    // The plain event accepts null for both arguments and reports success. The kinds that hold a
    // rule answer false when the rule is null.
    EXPECT_TRUE(event.doEvent(nullptr, nullptr));
    EXPECT_FALSE(event.isPopulationEventFor(&fox));
    EXPECT_FALSE(event.isSiteEventFor(&site));
    EXPECT_EQ(event.makeXMLRepresentation(), nullptr);
}

TEST_F(ModelEventTest, BehaviorEventRunsOnlyOnAnIndividualOfItsSpecies)
{
    auto* rule = new CountingBehaviorRule(&fox, log);
    ModelBehaviorEvent event("Feed", "Feed", rule, nullptr);
    IndividualImp foxCub(&fox);
    IndividualImp leveret(&hare);

    // Three refusals: an individual of another species, no individual, and no site. None of them
    // may reach the rule, so the run count is still 0 afterwards.
    EXPECT_FALSE(event.doEvent(&site, &leveret));
    EXPECT_FALSE(event.doEvent(&site, nullptr));
    EXPECT_FALSE(event.doEvent(nullptr, &foxCub));
    EXPECT_EQ(log.runs, 0);

    // With result false the rule does run, but the event answers false. The next call answers
    // true, so two runs are counted although only one call succeeded.
    rule->result = false;
    EXPECT_FALSE(event.doEvent(&site, &foxCub));
    rule->result = true;
    EXPECT_TRUE(event.doEvent(&site, &foxCub));
    EXPECT_EQ(log.runs, 2);
    EXPECT_EQ(log.resets, 2);
    EXPECT_EQ(log.lastSite, &clock);

    EXPECT_TRUE(event.isBehaviorEventFor(&fox));
    EXPECT_FALSE(event.isBehaviorEventFor(&hare));
    // The species is right but the family is not: an event answers only for the family of its own
    // rule.
    EXPECT_FALSE(event.isPopulationEventFor(&fox));
}

TEST_F(ModelEventTest, EventWithoutRuleDoesNothing)
{
    IndividualImp foxCub(&fox);
    ModelBehaviorEvent behaviour("A", "A", nullptr, nullptr);
    ModelPopulationEvent population("B", "B", nullptr, nullptr);
    ModelImmigrationEvent immigration("C", "C", nullptr, nullptr);
    ModelSiteEvent siteEvent("D", "D", nullptr, nullptr);
    ModelEnvironmentEvent environment("E", "E", nullptr, nullptr);
    EXPECT_FALSE(behaviour.doEvent(&site, &foxCub));
    EXPECT_FALSE(population.doEvent(&site, nullptr));
    EXPECT_FALSE(immigration.doEvent(&site, nullptr));
    EXPECT_FALSE(siteEvent.doEvent(&site, nullptr));
    EXPECT_FALSE(environment.doEvent(&site, nullptr));
    // A null owner must not be taken as equal to the owner of a rule that is not there, so null
    // against null is false.
    EXPECT_FALSE(behaviour.isBehaviorEventFor(nullptr));
    EXPECT_FALSE(siteEvent.isSiteEventFor(nullptr));
    EXPECT_TRUE(behaviour.getChildOwners().empty());
}

TEST_F(ModelEventTest, PopulationEventNeedsASiteAndWritesItsRuleElement)
{
    ModelPopulationEvent event("Cull", "Winter cull", new CountingPopulationRule(&fox, log),
                               nullptr);
    EXPECT_FALSE(event.doEvent(nullptr, nullptr));
    EXPECT_TRUE(event.doEvent(&site, nullptr));
    EXPECT_EQ(log.runs, 1);
    EXPECT_EQ(log.resets, 1);
    EXPECT_TRUE(event.isPopulationEventFor(&fox));
    EXPECT_FALSE(event.isImmigrationEventFor(&fox));

    // The caller owns the returned element, hence the unique_ptr.
    std::unique_ptr<kelXMLElement> element(event.makeXMLRepresentation());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getName(), kelString("EventPopulationRule"));
    // The form the model's event reader takes: owner, event name, nickname.
    EXPECT_EQ(element->getChildText("SpeciesName"), fox.getName());
    EXPECT_EQ(element->getChildText("EventName"), kelString("Cull"));
    EXPECT_EQ(element->getChildText("Nickname"), kelString("Winter cull"));
}

TEST_F(ModelEventTest, ImmigrationEventIsCarriedOutEvenWhenItsTimerDoesNotFire)
{
    auto* rule = new CountingImmigrationRule(&fox, log);
    ModelImmigrationEvent event("Arrive", "Arrive", rule, nullptr);

    // The clock is at 7 and this timer fires at 3. The event still answers true, because it found
    // its site and did its part; only the rule is held back.
    rule->setTimer(firingAt(3));
    EXPECT_TRUE(event.doEvent(&site, nullptr));
    EXPECT_EQ(log.runs, 0);

    rule->setTimer(firingAt(7));
    rule->filtersPass = false;
    EXPECT_TRUE(event.doEvent(&site, nullptr));
    EXPECT_EQ(log.runs, 0);

    rule->filtersPass = true;
    EXPECT_TRUE(event.doEvent(&site, nullptr));
    EXPECT_EQ(log.runs, 1);
    EXPECT_EQ(log.lastTimestep, 7u);
    // Three calls were carried out and each reset the getters, although only the last one ran the
    // rule.
    EXPECT_EQ(log.resets, 3);

    EXPECT_FALSE(event.doEvent(&other, nullptr)); // no run-time site yet
    EXPECT_TRUE(event.isImmigrationEventFor(&fox));
    std::unique_ptr<kelXMLElement> element(event.makeXMLRepresentation());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getName(), kelString("EventImmigrationRule"));
    EXPECT_EQ(element->getChildText("EventName"), kelString("Arrive"));
}

TEST_F(ModelEventTest, SiteEventRunsOnlyOnItsOwnSite)
{
    auto* rule = new CountingSiteRule(&site, log);
    ModelSiteEvent event("Burn", "Burn", rule, nullptr);
    // Gives the other site a run-time site too, so the refusal below can only come from the site
    // not being the rule's own.
    other.simSite = &clock;

    EXPECT_FALSE(event.doEvent(&other, nullptr));
    EXPECT_EQ(log.runs, 0);
    EXPECT_TRUE(event.doEvent(&site, nullptr));
    EXPECT_EQ(log.runs, 1);
    EXPECT_EQ(log.lastTimestep, 7u);

    // A timer for step 8 holds the rule back at step 7. The count stays at 1 and the event still
    // answers true.
    rule->setTimer(firingAt(8));
    EXPECT_TRUE(event.doEvent(&site, nullptr));
    EXPECT_EQ(log.runs, 1);

    EXPECT_TRUE(event.isSiteEventFor(&site));
    EXPECT_FALSE(event.isSiteEventFor(&other));
    std::unique_ptr<kelXMLElement> element(event.makeXMLRepresentation());
    EXPECT_EQ(element->getName(), kelString("EventSiteRule"));
}

TEST_F(ModelEventTest, EnvironmentEventRunsOnTheRunTimeSiteAndKnowsItsOwner)
{
    TestEnvironment water("Water", VARIABLE_QUANTITATIVE, LAYER_GRID);
    TestEnvironment rock("Rock", VARIABLE_DISCRETE, LAYER_GRID);
    ModelEnvironmentEvent event("Rain", "Rain", new CountingEnvironmentRule(&water, log),
                                nullptr);
    EXPECT_TRUE(event.doEvent(&site, nullptr));
    EXPECT_EQ(log.lastSite, &clock);
    EXPECT_TRUE(event.isEnvironmentEventFor(&water));
    EXPECT_FALSE(event.isEnvironmentEventFor(&rock));
    std::unique_ptr<kelXMLElement> element(event.makeXMLRepresentation());
    EXPECT_EQ(element->getName(), kelString("EventEnvironmentRule"));
}

TEST_F(ModelEventTest, RuleParametersAreReachedThroughTheEvent)
{
    auto* rule = new CountingPopulationRule(&fox, log);
    rule->addIntParameter("Cull size", false, 0, 0, 4);
    ModelPopulationEvent event("Cull", "Cull", rule, nullptr);
    // The rule is the event's only child owner, which is how a parameter added to the rule is
    // found by name on the event.
    ASSERT_EQ(event.getChildOwners().size(), 1u);
    EXPECT_EQ(event.getChildOwners()[0], rule);
    EXPECT_NE(event.getParameter("Cull size"), nullptr);
}
