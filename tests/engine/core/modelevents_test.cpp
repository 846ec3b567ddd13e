/*
 * Checks how a Model keeps and runs its events, numbers new elements and places environments.
 * NotingEvent notes the site it ran on and counts its own destruction, which makes the model's
 * lookup and ownership visible. The event tests add such events and call doEvent, getEvent or the
 * per-owner queries. The environment tests place layers at an index and look at the list after a
 * success, a duplicate name and a refusal by a site.
 */
#include "engine/core/model.h"

#include "engine/core/modelevent.h"
#include "engine/core/vantorexception.h"
#include "tests/engine/support/environment_doubles.h"
#include "tests/engine/support/model_doubles.h"

#include <gtest/gtest.h>

using namespace Vantor;
using ModelDoubles::TestModelSiteImp;

namespace {

// An event that records the site it ran on and owns the given species.
class NotingEvent : public ModelEvent
{
public:
    NotingEvent(kelString name, Species* owner, int* deaths)
        : ModelEvent(std::move(name), "nick", nullptr), mOwner(owner), mDeaths(deaths)
    {
    }
    ~NotingEvent() override
    {
        // The counter is optional. A test that passes one learns when the model deletes the event,
        // without touching the deleted object.
        if (mDeaths)
            ++*mDeaths;
    }
    bool doEvent(ModelSite* site, Individual*) override
    {
        lastSite = site;
        ++runs;
        return true;
    }
    // Overrides the question for the population family alone, so a query for another family, such
    // as immigration, does not list this event.
    bool isPopulationEventFor(const void* object) override { return object == mOwner; }

    ModelSite* lastSite = nullptr;
    int runs = 0;

private:
    Species* mOwner;
    int* mDeaths;
};

} // namespace

TEST(ModelEvents, EventsRunByNameOnTheNamedSite)
{
    Model model;
    auto* meadow = new TestModelSiteImp("Meadow", true);
    model.addModelSite(meadow);
    auto* flood = new NotingEvent("Flood", nullptr, nullptr);
    model.addEvent(flood);

    EXPECT_TRUE(model.doEvent("Flood", "Meadow", "", nullptr, false));
    EXPECT_EQ(flood->lastSite, meadow);
    // An unknown site name does not stop the event: it runs with a null site and still counts. An
    // event therefore has to cope with null itself. The two failing calls below never reach the
    // event, which leaves runs at 2.
    EXPECT_TRUE(model.doEvent("Flood", "Nowhere", "", nullptr, false));
    EXPECT_EQ(flood->lastSite, nullptr);
    // Event names are matched with their case, so "flood" does not find "Flood".
    EXPECT_FALSE(model.doEvent("flood", "Meadow", "", nullptr, false));
    EXPECT_FALSE(model.doEvent("Drought", "Meadow", "", nullptr, false));
    EXPECT_EQ(flood->runs, 2);
}

TEST(ModelEvents, SecondEventOfANameReplacesTheFirst)
{
    Model model;
    int deaths = 0;
    auto* first = new NotingEvent("Cull", nullptr, &deaths);
    auto* second = new NotingEvent("Cull", nullptr, &deaths);
    model.addEvent(first);
    model.addEvent(second);
    // The first event is deleted as soon as the second of its name arrives, while the model still
    // lives. From here on the pointer first must not be used.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(model.getEvent("Cull"), second);
    const std::vector<ParameterOwnerImp*> owners = model.getParameterOwners();
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0], second);
}

TEST(ModelEvents, EventQueriesListTheEventsOfAnOwnerInNameOrder)
{
    Model model;
    SpeciesImp fox("Fox");
    SpeciesImp hare("Hare");
    // Added as "b" and then "a", so the expected order a, b shows sorting by name and not by time
    // of adding.
    model.addEvent(new NotingEvent("b", &fox, nullptr));
    model.addEvent(new NotingEvent("a", &fox, nullptr));
    model.addEvent(new NotingEvent("c", &hare, nullptr));

    const std::vector<ParameterOwnerImp*> foxEvents = model.getEventPopulationRules(&fox);
    ASSERT_EQ(foxEvents.size(), 2u);
    EXPECT_EQ(foxEvents[0], model.getEvent("a"));
    EXPECT_EQ(foxEvents[1], model.getEvent("b"));
    EXPECT_TRUE(model.getEventImmigrationRules(&fox).empty());
    EXPECT_TRUE(model.getEventModelRules().empty());
}

TEST(ModelEvents, UniqueNamesTakeTheFirstFreeNumber)
{
    Model model;
    model.addModelSite(new TestModelSiteImp("Site1", true));
    model.addModelSite(new TestModelSiteImp("Site3", true));
    // Site1 and Site3 are taken, so the gap at 2 is used before 4. With Species1 taken the next is
    // 2, and with no environment at all the count starts at 1.
    EXPECT_EQ(model.getUniqueSiteName(), kelString("Site2"));
    model.addSpecies(new SpeciesImp("Species1"));
    EXPECT_EQ(model.getUniqueSpeciesName(), kelString("Species2"));
    EXPECT_EQ(model.getUniqueEnvName(), kelString("Environment1"));
}

namespace {

// A site that has already registered every environment offered to it.
class RefusingSite : public TestModelSiteImp
{
public:
    using TestModelSiteImp::TestModelSiteImp;
    // Answers false, as a site does that will not take the environment, which makes
    // placeEnvironment take its failure path.
    bool addEnvironment(Environment*, float) override { return false; }
};

} // namespace

TEST(ModelEnvironments, PlacedEnvironmentGoesToItsIndex)
{
    Model model;
    model.addModelSite(new TestModelSiteImp("Meadow", true));
    auto* water = new EngineDoubles::TestEnvironment("Water", VARIABLE_QUANTITATIVE, LAYER_GRID);
    auto* rock = new EngineDoubles::TestEnvironment("Rock", VARIABLE_DISCRETE, LAYER_GRID);
    EXPECT_EQ(model.placeEnvironment(water, 1.0f, -1), water);
    // Index 0 puts rock in front of water, which was added before with -1, the index for the end
    // of the list.
    EXPECT_EQ(model.placeEnvironment(rock, 1.0f, 0), rock);
    ASSERT_EQ(model.getNumberOfEnvironments(), 2);
    EXPECT_EQ(model.getAllEnvironments()[0], rock);

    // A second "Water" is refused with null and stays the caller's. It can live on the stack here
    // because the model does not take it over.
    EngineDoubles::TestEnvironment again("Water", VARIABLE_QUANTITATIVE, LAYER_GRID);
    EXPECT_EQ(model.placeEnvironment(&again, 1.0f, -1), nullptr);
    EXPECT_EQ(model.getNumberOfEnvironments(), 2);
}

TEST(ModelEnvironments, RefusedEnvironmentRaisesAndLeavesTheList)
{
    Model model;
    model.addModelSite(new RefusingSite("Meadow", true));
    // Also on the stack: after the exception the model must hold no pointer to it, in the list or
    // by name, since it is destroyed at the end of the test.
    EngineDoubles::TestEnvironment water("Water", VARIABLE_QUANTITATIVE, LAYER_GRID);
    try {
        model.placeEnvironment(&water, 1.0f, -1);
        FAIL() << "no exception";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error creating model element"));
    }
    EXPECT_EQ(model.getNumberOfEnvironments(), 0);
    EXPECT_EQ(model.getEnvironment("Water"), nullptr);
}
