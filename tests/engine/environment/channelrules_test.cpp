// "Calculate Channel Positions" and "Specify Channel Positions" on walls of
// an object environment of a real model's site.
#include "engine/environment/channelrules.h"

#include "engine/core/environment.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "engine/rules/behavior/movement/velocitymoverules.h"
#include "tests/engine/environment/wall_environments.h"
#include "tests/engine/rules/rules_fixture.h"
#include "toolkit/events/kelevent.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/geometry/kelprojectile.h"
#include "toolkit/geometry/kelrect.h"

#include <map>
#include <memory>
#include <set>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// Returned as plain text and not as a loaded model, so that a test can still edit the XML before
// loading it, as the wall passage test does to add a second species.
std::string withEnvironments()
{
    std::string text = modelText("");
    return WallEnvironments::withWallsAndChannels(text);
}

// Holds one loaded model whose walls and channels live in two separate environments. Rules are
// made for "Walls" but put their channels into the layer of "Channels". A rule is handed pointers
// into this model, so tests declare the membrane first and the rule is destroyed before it.
struct Membrane {
    Membrane() = default;
    explicit Membrane(const std::string& model) : text(model) {}

    // This initializer runs for the default constructor only; the constructor that takes a text
    // replaces it.
    TextModel text{withEnvironments()};
    Environment* walls() { return text.model.getEnvironment("Walls"); }
    Environment* channels() { return text.model.getEnvironment("Channels"); }
    // Both flags are false, so this is for walls that stay put. The test that moves its wall calls
    // addEnvLineObject itself and passes true for the first flag.
    bool addWall(const char* id, kelPosition a, kelPosition b)
    {
        return text.running()->addEnvLineObject(walls(), id, "wall", a, b, 1.f, false, false,
                                                kelRect(0.f, 100.f, 0.f, 100.f, true));
    }
    std::unique_ptr<EnvironmentRule> make(const char* name)
    {
        std::unique_ptr<EnvironmentRule> rule(
            EnvironmentRule::makeEnvironmentRule(name, "n", &text.model, walls()));
        // setValue takes the address of the value, here a pointer to a pointer, so the result of
        // channels() needs a named variable.
        Environment* env = channels();
        EXPECT_TRUE(rule->getParameter("Channel environment")->setValue(&env, "environment"));
        return rule;
    }
    // Gives a value to Fish alone. Setting a map can already make the rule place channels, so the
    // order of these calls relative to addWall matters. The return type has to be void because
    // ASSERT_TRUE returns from the function.
    void setMap(EnvironmentRule& rule, const char* name, float value)
    {
        std::map<Species*, float> numbers{{text.fish(), value}};
        ASSERT_TRUE(rule.getParameter(name)->setValue(&numbers, "species number map"));
    }
    ObjectEnvLayer* channelLayer() { return text.running()->getObjectLayer(channels()); }
    // The cast gives null for an object of another type, and callers use the result unchecked, so
    // pass only the id of a wall added before.
    DiscreteSpatialObject* wall(const char* id)
    {
        return dynamic_cast<DiscreteSpatialObject*>(
            text.running()->getObjectLayer(walls())->getSpatialObject(id));
    }
};

// The number of channels is wall length x permeability / width, 100 x 0.1 / 2 = 5. Each gets an
// equal share of the wall, 100 / 5 = 20, and sits in the middle of it, hence 10, 30, 50, 70 and
// 90.
TEST(CalcChannelsObjEnvRule, FiveChannelsEvenlyOnAVerticalWall)
{
    Membrane membrane;
    ASSERT_TRUE(membrane.text.loaded) << joined(membrane.text.errors);
    ASSERT_TRUE(membrane.addWall("1", {10.f, 0.f}, {10.f, 100.f}));
    auto rule = membrane.make("Calculate Channel Positions");
    membrane.setMap(*rule, "Permeabilities", 0.1f);
    membrane.setMap(*rule, "Channel widths", 2.f);
    rule->doRule(membrane.text.running());
    const std::vector<SpatialObject*> channels = membrane.channelLayer()->getSpatialObjects();
    ASSERT_EQ(channels.size(), 5u);
    // Sets make the check independent of the layer's order. A repeated position or id would
    // collapse into one entry and fail the comparison with five.
    std::set<float> ys;
    std::set<kelString> ids;
    for (SpatialObject* channel : channels) {
        EXPECT_FLOAT_EQ(channel->getShape()->getPosition().x, 10.f);
        ys.insert(channel->getShape()->getPosition().y);
        ids.insert(channel->getId());
    }
    EXPECT_EQ(ys, (std::set<float>{10.f, 30.f, 50.f, 70.f, 90.f}));
    EXPECT_EQ(ids, (std::set<kelString>{"Fish0", "Fish1", "Fish2", "Fish3", "Fish4"}));
    // Each channel is recorded twice, as an object of the channel layer and as a part of its wall,
    // and the two counts have to agree.
    EXPECT_EQ(membrane.wall("1")->getParts().size(), 5u);
    // Recalculating replaces them; permeability 1 gives 50 touching channels.
    membrane.setMap(*rule, "Permeabilities", 1.f);
    // 100 x 1 / 2 = 50 channels, each with a share of 2, which equals the width. A count of 50 and
    // not 55 shows that the first five are gone from both the layer and the wall.
    rule->doRule(membrane.text.running());
    EXPECT_EQ(membrane.channelLayer()->getSpatialObjects().size(), 50u);
    EXPECT_EQ(membrane.wall("1")->getParts().size(), 50u);
}

// Both walls carry channels of the same species in one layer. Numbering that began again at each
// wall would repeat ids, so the total of ten depends on ids that run on across walls.
TEST(CalcChannelsObjEnvRule, TwoWallsGetDistinctIdsAndClearedChannelsLeaveTheWalls)
{
    Membrane membrane;
    ASSERT_TRUE(membrane.addWall("1", {10.f, 0.f}, {10.f, 100.f}));
    ASSERT_TRUE(membrane.addWall("2", {20.f, 0.f}, {20.f, 100.f}));
    auto rule = membrane.make("Calculate Channel Positions");
    membrane.setMap(*rule, "Permeabilities", 0.1f);
    membrane.setMap(*rule, "Channel widths", 2.f);
    rule->doRule(membrane.text.running());
    EXPECT_EQ(membrane.channelLayer()->getSpatialObjects().size(), 10u);
    EXPECT_EQ(membrane.wall("2")->getParts().size(), 5u);
    // Cleared elsewhere: the next calculation does not touch the old parts.
    for (SpatialObject* channel : membrane.channelLayer()->getSpatialObjects())
        membrane.channelLayer()->removeSpatialObject(channel, true, &membrane.text.model);
    rule->doRule(membrane.text.running());
    EXPECT_EQ(membrane.channelLayer()->getSpatialObjects().size(), 10u);
    // Five and not ten: the channels removed through the layer are no longer listed as parts of
    // the wall.
    EXPECT_EQ(membrane.wall("1")->getParts().size(), 5u);
}

// From (0, 5) to (100, 5) the signed differences, start minus end, are -100 in x and 0 in y.
// Comparing them with their signs would take y as the longer direction; comparing sizes, 100
// against 0, gives a horizontal wall.
TEST(CalcChannelsObjEnvRule, OrientationByAbsoluteDifferencesAndListenerOnly)
{
    Membrane membrane;
    // Set up before the wall exists, so that the changes place nothing yet.
    auto rule = membrane.make("Calculate Channel Positions");
    bool listenerOnly = true;
    rule->getParameter("Listener only?")->setValue(&listenerOnly, "bool");
    membrane.setMap(*rule, "Permeabilities", 0.1f);
    membrane.setMap(*rule, "Channel widths", 2.f);
    // Left end first: horizontal all the same, channels along x.
    ASSERT_TRUE(membrane.addWall("1", {0.f, 5.f}, {100.f, 5.f}));
    // With the listener flag on, an explicit run places nothing. The same call after the flag is
    // cleared places five, so the flag alone makes the difference.
    rule->doRule(membrane.text.running());
    EXPECT_TRUE(membrane.channelLayer()->getSpatialObjects().empty());
    listenerOnly = false;
    rule->getParameter("Listener only?")->setValue(&listenerOnly, "bool");
    rule->doRule(membrane.text.running());
    const std::vector<SpatialObject*> channels = membrane.channelLayer()->getSpatialObjects();
    ASSERT_EQ(channels.size(), 5u);
    for (SpatialObject* channel : channels)
        EXPECT_FLOAT_EQ(channel->getShape()->getPosition().y, 5.f);
}

// No doRule call appears here: setting the parameter does the placing. The wall is therefore added
// before the rule is configured, the reverse of the test above.
TEST(CalcChannelsObjEnvRule, AChangedWidthRecalculatesEverySiteEvenWhenListenerOnly)
{
    Membrane membrane;
    ASSERT_TRUE(membrane.addWall("1", {0.f, 5.f}, {100.f, 5.f}));
    auto rule = membrane.make("Calculate Channel Positions");
    bool listenerOnly = true;
    rule->getParameter("Listener only?")->setValue(&listenerOnly, "bool");
    membrane.setMap(*rule, "Permeabilities", 0.1f);
    EXPECT_TRUE(membrane.channelLayer()->getSpatialObjects().empty()) << "no widths yet";
    membrane.setMap(*rule, "Channel widths", 2.f);
    EXPECT_EQ(membrane.channelLayer()->getSpatialObjects().size(), 5u);
    membrane.setMap(*rule, "Channel widths", 4.f);
    // 100 x 0.1 / 4 is 2.5, which is cut to 2 and not rounded up.
    EXPECT_EQ(membrane.channelLayer()->getSpatialObjects().size(), 2u) << "trunc(100 x 0.1 / 4)";
    EXPECT_EQ(membrane.wall("1")->getParts().size(), 2u);
}

// Offsets count from the wall's first end, not from the origin. The wall starts at y = 5, so 3 and
// 12.5 give 8 and 17.5.
TEST(SpecifyChannelsObjEnvRule, OffsetsFromTheWallStartAndAnEmptyListOnlyRemoves)
{
    Membrane membrane;
    ASSERT_TRUE(membrane.addWall("1", {10.f, 5.f}, {10.f, 55.f}));
    auto rule = membrane.make("Specify Channel Positions");
    setSpecies(*rule, "Species", membrane.text.fish());
    const kelString offsets("3,12.5");
    ASSERT_TRUE(rule->getParameter("Channel positions")->setValue(&offsets, "string"));
    rule->doRule(membrane.text.running());
    // A copy of the pointers taken before the second run. That run removes these channels, so the
    // later checks ask the layer again.
    const std::vector<SpatialObject*> channels = membrane.channelLayer()->getSpatialObjects();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0]->getShape()->getPosition(), kelPosition(10.f, 8.f));
    EXPECT_EQ(channels[1]->getShape()->getPosition(), kelPosition(10.f, 17.5f));
    // The same parameter accepts comma separated text or a vector of doubles. An empty vector is a
    // valid value: the old channels go and no new ones come.
    const std::vector<double> none;
    ASSERT_TRUE(rule->getParameter("Channel positions")->setValue(&none, "double vector"));
    rule->doRule(membrane.text.running());
    EXPECT_TRUE(membrane.channelLayer()->getSpatialObjects().empty());
    EXPECT_TRUE(membrane.wall("1")->getParts().empty());
}

} // namespace

namespace {

TEST(CalcChannelsObjEnvRule, WallMovedPutsTheWallsChannelsBackOnIt)
{
    Membrane membrane;
    ASSERT_TRUE(membrane.text.running()->addEnvLineObject(
        membrane.walls(), "1", "wall", {10.f, 0.f}, {10.f, 100.f}, 1.f, true, false,
        kelRect(0.f, 100.f, 0.f, 100.f, true)));
    auto rule = membrane.make("Calculate Channel Positions");
    membrane.setMap(*rule, "Permeabilities", 0.1f);
    membrane.setMap(*rule, "Channel widths", 2.f);
    rule->doRule(membrane.text.running());
    auto* line = dynamic_cast<kelMovingLine*>(membrane.wall("1")->getShape());
    // The argument is the new position of the line, not a shift: the channels end at x = 40, where
    // a shift would have taken them to 50.
    ASSERT_TRUE(line->moveWithinBounds({40.f, 50.f}));
    // Casting to a reference throws if the rule is no Listener, so the test fails here and not on
    // a null pointer.
    auto& listener = dynamic_cast<Listener&>(*rule);
    kelEvent other("wallmoved");
    other.setArgument("wallid", "2");
    // Wall 1 has already moved, but the event names wall 2, so the channels stay at the old x of
    // 10.
    listener.handleEvent(other, nullptr);
    for (SpatialObject* channel : membrane.channelLayer()->getSpatialObjects())
        EXPECT_FLOAT_EQ(channel->getShape()->getPosition().x, 10.f);
    kelEvent moved("WallMoved");
    moved.setArgument("WallId", "1");
    // Five channels afterwards, not ten: the event replaces the wall's channels and does not add
    // to them.
    listener.handleEvent(moved, nullptr);
    const std::vector<SpatialObject*> channels = membrane.channelLayer()->getSpatialObjects();
    ASSERT_EQ(channels.size(), 5u);
    for (SpatialObject* channel : channels)
        EXPECT_FLOAT_EQ(channel->getShape()->getPosition().x, 40.f);
}

} // namespace

namespace {

// A channel lets through only the species it was made for: channels placed
// by the channel rule, which share their species' name, and a channel with
// a text of its own (as one read back from a stored run) alike.
TEST(WallPassage, AChannelLetsOnlyItsOwnSpeciesThrough)
{
    std::string text = withEnvironments();
    const std::string end = "</FenwoldModel>";
    // The species has to go inside the root element, so it is inserted just before the closing
    // tag. If the tag were not found, insert would throw.
    text.insert(text.find(end), "<Species><SpeciesName>Crab</SpeciesName></Species>");
    Membrane membrane(text);
    ASSERT_TRUE(membrane.text.loaded);
    Species* fish = membrane.text.fish();
    Species* crab = membrane.text.model.getSpecies("Crab");
    ASSERT_TRUE(fish && crab);
    ASSERT_TRUE(membrane.addWall("1", {50.f, 0.f}, {50.f, 100.f}));
    auto rule = membrane.make("Specify Channel Positions");
    setSpecies(*rule, "Species", fish);
    const kelString offsets("50");
    ASSERT_TRUE(rule->getParameter("Channel positions")->setValue(&offsets, "string"));
    rule->doRule(membrane.text.running());
    ASSERT_EQ(membrane.channelLayer()->getSpatialObjects().size(), 1u);
    // Put straight into the layer without the rule, and with its own copy of the species name, so
    // the match has to rest on the text and not on shared storage.
    ASSERT_TRUE(membrane.channelLayer()->addSpatialObject(new DiscreteSpatialObject(
        new kelProjectile(0.f, {50.f, 20.f}, false), "c", kelString("Crab"))));
    const auto* wall = static_cast<const kelMovingLine*>(membrane.wall("1")->getShape());
    // A width of 2 lets a species through up to 1 either side of its channel's centre: 50.9 is 0.9
    // away and passes, 51.5 is 1.5 away and does not.
    const std::map<Species*, float> widths{{fish, 2.f}, {crab, 2.f}};
    // Only y varies, because the wall is vertical at x = 50 and each tried point lies on it.
    const struct {
        const char* what;
        Species* species;
        float y;
        bool passes;
    } cases[] = {
        {"fish at its channel", fish, 50.f, true},
        {"fish within half a width", fish, 50.9f, true},
        {"fish beyond half a width", fish, 51.5f, false},
        {"crab at the fish's channel", crab, 50.f, false},
        {"crab at its own channel", crab, 20.5f, true},
        {"fish at the crab's channel", fish, 20.f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WallPassage::throughChannel(*wall, kelPosition(50.f, c.y), c.species,
                                              membrane.channels(), membrane.text.running(),
                                              widths),
                  c.passes)
            << c.what;
    }
}

} // namespace
