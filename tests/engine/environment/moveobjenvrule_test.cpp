// "Move Colliding Object" on the walls of an object environment of a real
// model's 100 x 100 site, with discs of "Fish" (Velocity, Mass, Radius).
#include "engine/environment/moveobjenvrule.h"

#include "engine/core/environment.h"
#include "engine/environment/objectenvlayer.h"
#include "engine/environment/spatialobject.h"
#include "tests/engine/environment/wall_environments.h"
#include "tests/engine/rules/behavior/family_world.h"
#include "toolkit/events/kelevent.h"
#include "toolkit/geometry/kelmovingline.h"
#include "toolkit/geometry/kelrect.h"

#include <map>
#include <memory>

namespace {

using namespace Vantor;
using namespace RulesFixture;

// Builds the fixture's usual model with the three traits the rule reads, then widens the site from
// 10 x 10 to 100 x 100 by editing the text. The edit relies on the fixture writing MaxPoint
// exactly like this; if the text were not found, replace would throw std::out_of_range.
std::string pistonText()
{
    std::string text = modelText(
        "",
        "<Trait><TraitName>Velocity</TraitName><PositionTrait><DefaultValue><X>0</X><Y>0</Y>"
        "</DefaultValue></PositionTrait></Trait>" +
            quantTrait("Radius", 1.f) + quantTrait("Mass", 1.f));
    const std::string small = "<MaxPoint><X>10</X><Y>10</Y></MaxPoint>";
    text.replace(text.find(small), small.size(), "<MaxPoint><X>100</X><Y>100</Y></MaxPoint>");
    return WallEnvironments::withWallsAndChannels(text);
}

// One model with its walls and the rule under test. The model is declared before the rule because
// the rule is built from pointers into it, and members are destroyed in reverse order, so the rule
// goes first.
struct Piston {
    TextModel text{pistonText()};
    std::unique_ptr<EnvironmentRule> rule;

    Piston()
    {
        rule.reset(EnvironmentRule::makeEnvironmentRule("Move Colliding Object", "n", &text.model,
                                                        walls()));
        FamilyWorld::set(*rule, "Colliding species", "Fish");
        // Discs are found by their centres: reach one radius beyond the wall's path.
        setFloat(*rule, "Radius buffer", 1.f);
    }
    Environment* walls() { return text.model.getEnvironment("Walls"); }
    Environment* channels() { return text.model.getEnvironment("Channels"); }
    // A vertical wall across the whole site at x, moving within x lo..hi.
    kelMovingLine* addWall(const char* id, float x, float lo = 0.f, float hi = 100.f,
                           bool movable = true, float mass = 1.f)
    {
        EXPECT_TRUE(text.running()->addEnvLineObject(walls(), id, "wall", {x, 0.f}, {x, 100.f},
                                                     mass, movable, false,
                                                     kelRect(lo, hi, 0.f, 100.f, true)));
        return line(id);
    }
    SpatialObject* object(const char* id)
    {
        return text.running()->getObjectLayer(walls())->getSpatialObject(id);
    }
    // Only for ids that were already added: the object is used without a check. The result is null
    // if its shape is not a moving line.
    kelMovingLine* line(const char* id)
    {
        return dynamic_cast<kelMovingLine*>(object(id)->getShape());
    }
    // Radius is set after creation, replacing the trait's default of 1. Velocity and Mass keep
    // their defaults, so a new disc is at rest with mass 1.
    IndividualImp* addFish(float x, float y, float radius = 1.f)
    {
        auto* fish = static_cast<IndividualImp*>(
            text.running()->createIndividual(text.fish(), kelPosition(x, y), false));
        fish->setQuantTraitValue(text.fish()->getTrait("Radius"), radius);
        return fish;
    }
    void setVelocity(IndividualImp* fish, kelPosition v)
    {
        fish->setPositionTraitValue(text.fish()->getTrait("Velocity"), v);
    }
    kelPosition velocity(IndividualImp* fish)
    {
        return fish->getPositionTraitValue(text.fish()->getTrait("Velocity"));
    }
    // Gives the one species an entry. Tests for a missing entry simply do not call this, which is
    // a different state from an entry of 0.
    void setMap(const char* name, float value)
    {
        std::map<Species*, float> numbers{{text.fish(), value}};
        ASSERT_TRUE(rule->getParameter(name)->setValue(&numbers, "species number map"));
    }
    MoveObjEnvRule& mover() { return static_cast<MoveObjEnvRule&>(*rule); }
    // Calls the handler directly with the four arguments of a drag. They are passed as text, which
    // lets the tests below send values that are no numbers at all.
    void drag(const char* id, const char* x, const char* y, const char* site = "A")
    {
        kelEvent event("SpatialObjectMoved");
        event.setArgument("Id", id);
        event.setArgument("X", x);
        event.setArgument("Y", y);
        event.setArgument("Site", site);
        mover().handleEvent(event, nullptr);
    }
};

// The order is compared too, so inserting or moving a parameter in the rule shows up here.
TEST(MoveObjEnvRule, FactoryBuildsItWithItsParametersInOrder)
{
    Piston piston;
    ASSERT_TRUE(piston.text.loaded) << joined(piston.text.errors);
    ASSERT_TRUE(dynamic_cast<MoveObjEnvRule*>(piston.rule.get()));
    EXPECT_EQ(FamilyWorld::parameterNames(*piston.rule),
              (kelStringVector{"Timestep", "Colliding species", "Radius buffer",
                               "Wall width buffer", "Permeabilities", "Channel widths",
                               "Find channels?", "Channel environment",
                               "Apply force toward equilibrium?", "Equilibrium force constant",
                               "Temperature factor site trait"}));
}

struct EquilibriumCase {
    float lo, hi, position;
    int left, right;
    float permeability; // < 0: no entry
    float acceleration;
};

// The target divides the wall's range in the ratio of the individuals on its two sides: 30 left
// and 10 right on 0..100 give 75. With Q the distance to the target, the acceleration is constant
// / Q, so 10 / 25 = 0.4 from x = 50. Near the target |Q| is raised to a tenth of the range, m,
// which caps the push; exactly at the target there is none. With nobody counted, the target is the
// middle of the range.
TEST(MoveObjEnvRule, EquilibriumForceTowardTheBalanceOfImpermeableIndividuals)
{
    const EquilibriumCase cases[] = {
        {0, 100, 50, 30, 10, -1, 0.4f},  // target 75, Q = 25
        {0, 100, 74, 30, 10, -1, 1.0f},  // |Q| = 1 below 10: Q = 10
        {0, 100, 50, 30, 10, 0, 0.4f},   // permeability 0 counts too
        {0, 100, 45, 30, 10, 1, 1.0f},   // permeable: nobody counted, target 50, Q = m = 10
        {20, 60, 30, 0, 0, -1, 1.0f},    // no individuals: target 40, Q = 10 above m = 4
        {20, 60, 40, 0, 0, -1, 0.0f},    // at the target
        {0, 100, 80, 10, 30, -1, -10.f / 55.f}, // target 25, Q = -55
    };
    for (const EquilibriumCase& c : cases) {
        Piston piston;
        FamilyWorld::set(*piston.rule, "Apply force toward equilibrium?", "true");
        setFloat(*piston.rule, "Equilibrium force constant", 10.f);
        // A negative value leaves the map unset, so that "no entry" and "permeability 0" are both
        // tried. Either way the individuals count as held back by the wall.
        if (c.permeability >= 0.f)
            piston.setMap("Permeabilities", c.permeability);
        kelMovingLine* wall = piston.addWall("1", c.position, c.lo, c.hi);
        // The two groups stand near the ends of the site, at x = 1 and x = 99 for a wall starting
        // at 0, well clear of the wall's position in each case.
        for (int i = 0; i < c.left; ++i)
            piston.addFish(c.lo / 2.f + 1.f, 50.f);
        for (int i = 0; i < c.right; ++i)
            piston.addFish(99.f, 50.f);
        piston.rule->doRule(piston.text.running());
        const float expected = c.acceleration;
        EXPECT_NEAR(wall->getAcceleration().x, expected, 1e-6) << c.position << " " << c.lo;
        EXPECT_FLOAT_EQ(wall->getAcceleration().y, 0.f);
        // A wall at rest is not moved; the acceleration reaches its velocity once.
        EXPECT_FLOAT_EQ(wall->getPosition().x, c.position);
        EXPECT_NEAR(wall->getVelocity().x, expected, 1e-6);
    }
}

// With equal masses of 1 an elastic collision swaps the velocities: the wall stops and the disc
// leaves with 2. The rule changes only the disc's velocity here, not its position.
TEST(MoveObjEnvRule, AMovingWallHandsItsMomentumToAnEqualDisc)
{
    Piston piston;
    kelMovingLine* wall = piston.addWall("1", 50.f);
    wall->setVelocity(kelPosition(2.f, 0.f));
    // The disc's edge is at 51.5, inside the wall's path from 50 to 52, but its centre is beyond
    // that path. It is found only because the radius buffer of 1 extends the search to 53.
    IndividualImp* fish = piston.addFish(52.5f, 50.f);
    piston.rule->doRule(piston.text.running());
    // Contact after 0.75 of the step (edge 51.5), stopped just short of it.
    EXPECT_NEAR(wall->getPosition().x, 51.5f, 2e-3);
    // The line's end point has to travel with its centre, so both are checked.
    EXPECT_NEAR(wall->getFirst().x, 51.5f, 2e-3);
    EXPECT_NEAR(wall->getVelocity().x, 0.f, 1e-5);
    EXPECT_NEAR(piston.velocity(fish).x, 2.f, 1e-5);
    EXPECT_EQ(fish->getPosition(), kelPosition(52.5f, 50.f));
}

// An elastic hit of mass 1000 on mass 1 leaves the wall with 2 * 999 / 1001, about 1.996, and the
// disc with about 3.996. The disc's position stays put during the step, so the wall would run into
// it over and over; the second meeting ends the wall's move just short of 51.5 while it keeps its
// velocity.
TEST(MoveObjEnvRule, MeetingTheSameIndividualTwiceStopsTheWallForTheStep)
{
    Piston piston;
    kelMovingLine* wall = piston.addWall("1", 50.f, 0.f, 100.f, true, 1000.f);
    wall->setVelocity(kelPosition(2.f, 0.f));
    IndividualImp* fish = piston.addFish(52.5f, 50.f);
    piston.rule->doRule(piston.text.running());
    // The heavy wall keeps going after the bounce but meets the disc again at once.
    EXPECT_LT(wall->getPosition().x, 51.5f);
    EXPECT_GT(wall->getPosition().x, 51.49f);
    EXPECT_NEAR(wall->getVelocity().x, 2.f * 999.f / 1001.f, 1e-4);
    EXPECT_NEAR(piston.velocity(fish).x, 2.f * 2000.f / 1001.f, 1e-3);
}

// Sentinels stand for missing entries: a negative permeability or a width of 0 means that the map
// is not set at all.
struct PassageCase {
    float permeability, width;
    bool passes;
};

// Passing needs both a permeability above 0 and a channel width. A disc that passes does not
// disturb the wall, which completes its step to 50 + 2 = 52, and the disc keeps its zero velocity.
// A blocked one bounces as in the equal-mass test: the wall stops near 51.5 and the disc takes
// over the velocity of 2.
TEST(MoveObjEnvRule, PermeabilityDecidesWhetherTheDiscPasses)
{
    const PassageCase cases[] = {
        {0.f, 2.f, false},   // permeability 0 never passes
        {1.f, 100.f, true},  // the whole wall is open
        {1.f, 0.f, false},   // no width entry
        {-1.f, 2.f, false},  // no permeability entry
    };
    for (const PassageCase& c : cases) {
        Piston piston;
        if (c.permeability >= 0.f)
            piston.setMap("Permeabilities", c.permeability);
        if (c.width > 0.f)
            piston.setMap("Channel widths", c.width);
        kelMovingLine* wall = piston.addWall("1", 50.f);
        wall->setVelocity(kelPosition(2.f, 0.f));
        IndividualImp* fish = piston.addFish(52.5f, 50.f);
        piston.rule->doRule(piston.text.running());
        if (c.passes) {
            EXPECT_NEAR(wall->getPosition().x, 52.f, 1e-4);
            EXPECT_EQ(piston.velocity(fish), kelPosition(0.f, 0.f));
        } else {
            EXPECT_NEAR(wall->getPosition().x, 51.5f, 2e-3) << c.permeability << " " << c.width;
            EXPECT_NEAR(piston.velocity(fish).x, 2.f, 1e-5);
        }
    }
}

// Only x counts in a drag of this vertical wall: y is given as 12, yet the centre stays at 50.
// Discs lying between the old and the new x are pushed ahead of the wall, and those outside that
// stretch are left alone.
TEST(MoveObjEnvRule, ADraggedWallPushesTheIndividualToItsFarSide)
{
    Piston piston;
    setFloat(*piston.rule, "Wall width buffer", 1.f);
    kelMovingLine* wall = piston.addWall("1", 50.f);
    IndividualImp* fish = piston.addFish(70.f, 40.f, 2.f);
    IndividualImp* behind = piston.addFish(30.f, 40.f, 2.f);
    piston.drag("1", "90", "12");
    EXPECT_FLOAT_EQ(wall->getPosition().x, 90.f);
    EXPECT_FLOAT_EQ(wall->getFirst().x, 90.f);
    EXPECT_FLOAT_EQ(wall->getSecond().x, 90.f);
    EXPECT_FLOAT_EQ(wall->getPosition().y, 50.f);
    // Wall at 90, plus the width buffer of 1, plus the disc's radius of 2.
    EXPECT_EQ(fish->getPosition(), kelPosition(93.f, 40.f));
    EXPECT_EQ(behind->getPosition(), kelPosition(30.f, 40.f));
    // Back toward smaller x: the wall keeps room for the disc at the border.
    piston.drag("1", "0", "12");
    // The disc needs its diameter of 4 and the buffer of 1 between border and wall, so the wall
    // stops at 5 instead of 0. The disc's centre is then at 5 - 1 - 2 = 2, just touching the
    // border.
    EXPECT_FLOAT_EQ(wall->getPosition().x, 5.f);
    EXPECT_EQ(behind->getPosition(), kelPosition(2.f, 40.f));
}

// The last two fields are the expected x of wall and disc after the drag; 50 and 70 are where they
// start, so that pair means the drag was ignored.
struct UntrustedCase {
    const char* id;
    const char* x;
    const char* site;
    float wallX, fishX;
};

// A refused drag has to leave both wall and disc where they were. An accepted one puts the disc 3
// beyond the wall, the buffer of 1 plus the radius of 2: 78 for a wall at 75, and 83 when 500 is
// clamped to the upper bound of 80.
TEST(MoveObjEnvRule, UntrustedDragArgumentsAreCheckedAndClamped)
{
    const UntrustedCase cases[] = {
        {"1", "abc", "A", 50, 70},     // not a number
        {"1", "inf", "A", 50, 70},     // not finite
        {"1", "nan", "A", 50, 70},
        {"1", "1e300", "A", 50, 70},   // beyond any float
        {"1", "90", "Nowhere", 50, 70}, // no such site
        {"9", "90", "A", 50, 70},      // no such wall
        {"fixed", "90", "A", 50, 70},  // a wall that cannot translate
        {"1", " 75 ", "A", 75, 78},    // spaces around a number are fine
        {"1", "500", "A", 80, 83},     // clamped to the wall's bounds
        {"1", "75", "a", 75, 78},      // a broadcast text arrives lower-cased
    };
    for (const UntrustedCase& c : cases) {
        Piston piston;
        setFloat(*piston.rule, "Wall width buffer", 1.f);
        kelMovingLine* wall = piston.addWall("1", 50.f, 0.f, 80.f);
        // Stands at the same x as the movable wall and has to stay there in each case, including
        // the one that names it directly.
        kelMovingLine* fixed = piston.addWall("fixed", 50.f, 0.f, 80.f, false);
        IndividualImp* fish = piston.addFish(70.f, 40.f, 2.f);
        piston.drag(c.id, c.x, "50", c.site);
        EXPECT_FLOAT_EQ(wall->getPosition().x, c.wallX) << c.id << " " << c.x << " " << c.site;
        EXPECT_FLOAT_EQ(fixed->getPosition().x, 50.f);
        EXPECT_FLOAT_EQ(fish->getPosition().x, c.fishX) << c.id << " " << c.x;
    }
}

TEST(MoveObjEnvRule, NoDragInTheMiddleOfAStepOrWithTooFewArguments)
{
    Piston piston;
    kelMovingLine* wall = piston.addWall("1", 50.f);
    // While a step is being processed, a drag is ignored and not queued: clearing the flag below
    // does not make the wall move afterwards.
    piston.text.model.setIsProcessingStep(true);
    piston.drag("1", "90", "50");
    EXPECT_FLOAT_EQ(wall->getPosition().x, 50.f);
    piston.text.model.setIsProcessingStep(false);
    // Built by hand because drag() always supplies the site; here it is left out and the handler
    // has to refuse the event.
    kelEvent shortEvent("SpatialObjectMoved");
    shortEvent.setArgument("Id", "1");
    shortEvent.setArgument("X", "90");
    shortEvent.setArgument("Y", "50");
    piston.mover().handleEvent(shortEvent, nullptr);
    EXPECT_FLOAT_EQ(wall->getPosition().x, 50.f);
    // The same drag with nothing in its way succeeds, which shows that the two refusals came from
    // the flag and the missing argument.
    piston.drag("1", "90", "50");
    EXPECT_FLOAT_EQ(wall->getPosition().x, 90.f);
}

// The drag names the channel, but it is the wall that moves to the new x, and the channel is then
// carried along with it, keeping its own y of 30.
TEST(MoveObjEnvRule, DraggingAChannelDragsItsWallAndTheChannelFollows)
{
    Piston piston;
    piston.addWall("1", 50.f);
    ObjectEnvLayer* channels = piston.text.running()->getObjectLayer(piston.channels());
    auto* channel = new DiscreteSpatialObject(new kelProjectile(0.f, {50.f, 30.f}, false),
                                              "Fish0", "Fish");
    ASSERT_TRUE(channels->addSpatialObject(channel));
    auto* wall = dynamic_cast<DiscreteSpatialObject*>(piston.object("1"));
    // The channel lives in the layer of the channel environment; being listed among the wall's
    // parts is what ties it to wall "1".
    wall->getParts().push_back(channel);
    piston.drag("Fish0", "60", "0");
    EXPECT_FLOAT_EQ(piston.line("1")->getPosition().x, 60.f);
    EXPECT_EQ(channel->getShape()->getPosition(), kelPosition(60.f, 30.f));
    // Cleared elsewhere: the wall forgets the channel instead of touching it.
    ASSERT_TRUE(channels->removeSpatialObject(channel, false, nullptr));
    piston.drag("1", "70", "0");
    EXPECT_FLOAT_EQ(piston.line("1")->getPosition().x, 70.f);
    // The list holds plain pointers, so an entry whose channel has left its layer has to be
    // dropped, or later drags would still reach for it.
    EXPECT_TRUE(wall->getParts().empty());
}

} // namespace
