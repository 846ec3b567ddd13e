/*
 * Checks the rules that place rectangles, transects and circles in the object layer of an
 * environment. Each test builds a fresh Coast, fills the roles of a rule and runs it, then
 * measures the shapes found in the layer. Where placing is random, kelTools::sRandomState is set
 * just before the run, so the draws repeat from one execution to the next. Objects already in the
 * layer matter too: new shapes must keep clear of them, and one of a different shape can stop the
 * placing altogether.
 */
#include "engine/functions/placementenvrules.h"

#include "engine/environment/quantspatialobject.h"
#include "engine/environment/spatialobject.h"
#include "engine/functions/functionhelpers.h"
#include "tests/engine/functions/env_fixtures.h"
#include "toolkit/geometry/kelmovingcircle.h"
#include "toolkit/geometry/kelmovingrect.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantor;
using namespace EngineDoubles;
using namespace RuleFixtures;
using namespace EnvFixtures;

namespace {

// Use this only on objects whose shape is a rectangle. The check records a failure but does not
// leave the function, since the ASSERT macros of GoogleTest need a void return type, and the cast
// follows in either case.
kelRect rectOf(SpatialObject* object)
{
    kelProjectile* shape = object->getShape();
    EXPECT_EQ(shape->getShapeType(), int(kelSpatialObject::kRect));
    return *static_cast<kelMovingRect*>(shape);
}

// The id comes from the layer itself, so it cannot clash with those of objects already there.
void addCircle(Coast& coast, Environment* environment, kelPosition centre, float radius)
{
    ObjectEnvLayer* layer = coast.site.getObjectLayer(environment);
    layer->addSpatialObject(new QuantSpatialObject(new kelMovingCircle(radius, 1.0f, centre, kLand),
                                                   layer->getUniqueObjectId(), 0.0f));
}

// One way of filling the three sizing roles, of which exactly two must be given; -1 marks the one
// left out. The centres are measured across the transects, along y for horizontal ones and along x
// for vertical ones. A refused case lists no centres, as nothing may be placed.
struct Transect {
    const char* what;
    kelRect land;
    bool horizontal;
    float fraction, width, count;
    bool outcome;
    float expectedWidth;
    std::vector<float> centres;
};

} // namespace

TEST(PlacementRules, EvenlySpacedTransectsShareTheSpan)
{
    // The missing size follows from the other two. A fraction of 0.2 of the span of 50 is 10,
    // which makes four transects 2.5 wide or two transects 5 wide. Each transect sits in the
    // middle of an equal share: 50 / 4 = 12.5, so the first centre is at 6.25 and the next at
    // 18.75. The vertical case divides the span of 100 by 5, giving centres from 10 in steps of
    // 20. The last case needs 3 * 20 = 60 of a span of 50 and is refused.
    const Transect cases[] = {
        {"fraction and number", kelRect(0, 100, 0, 50, true), true, 0.2f, -1, 4, true, 2.5f,
         {6.25f, 18.75f, 31.25f, 43.75f}},
        {"fraction and width", kelRect(0, 100, 0, 50, true), true, 0.2f, 5, -1, true, 5.0f,
         {12.5f, 37.5f}},
        {"width and number, vertical", kelRect(0, 100, 0, 50, true), false, -1, 4, 5, true, 4.0f,
         {10, 30, 50, 70, 90}},
        {"all three given", kelRect(0, 100, 0, 50, true), true, 0.2f, 2.5f, 4, false, 0, {}},
        {"two not given", kelRect(0, 100, 0, 50, true), true, 0.2f, -1, -1, false, 0, {}},
        {"a fraction above one", kelRect(0, 100, 0, 50, true), true, 1.5f, -1, 4, false, 0, {}},
        {"more than the site", kelRect(0, 100, 0, 50, true), true, -1, 20, 3, false, 0, {}},
    };
    for (const Transect& c : cases) {
        SCOPED_TRACE(c.what);
        Coast coast(c.land);
        TransectsRuleMF rule("Transects", nullptr);
        coast.focus(rule, &coast.food);
        setRole(rule, "quantitative patch value", 3.0f, "float");
        setRole(rule, "horizontal?", c.horizontal, "bool");
        setRole(rule, "fraction of area to sample", c.fraction, "float");
        setRole(rule, "height or width", c.width, "float");
        setRole(rule, "number of transects", c.count, "float");
        EXPECT_EQ(coast.run(rule), c.outcome);
        const std::vector<SpatialObject*> objects = coast.objects(&coast.food);
        // Stops the test on a wrong number, because the loop below indexes the centres by object.
        // For a refused case both sizes are 0. The comparison also relies on the objects coming in
        // order of position.
        ASSERT_EQ(objects.size(), c.centres.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const kelRect rect = rectOf(objects[i]);
            const float across = c.horizontal ? rect.getCenter().y : rect.getCenter().x;
            EXPECT_NEAR(across, c.centres[i], 1e-4) << i;
            EXPECT_NEAR(c.horizontal ? rect.max.y - rect.min.y : rect.max.x - rect.min.x,
                        c.expectedWidth, 1e-4);
            // Lengthwise a transect runs over the whole site, 100 when horizontal and 50 when
            // vertical.
            EXPECT_NEAR(c.horizontal ? rect.max.x - rect.min.x : rect.max.y - rect.min.y,
                        c.horizontal ? 100.0f : 50.0f, 1e-4);
        }
    }
}

TEST(PlacementRules, RandomRectanglesDoNotOverlapAndTheirCountMayRoundUp)
{
    int thirds = 0;
    // A negative seed restarts the generator, so the same draws come again.
    for (int32_t seed = -1; seed >= -20; --seed) {
        SCOPED_TRACE(seed);
        Coast coast;
        CreateRandNonOverlapRectsEnvRuleMF rule("Create Random Non-overlapping Rectangles", nullptr);
        coast.focus(rule, &coast.nests);
        setRole(rule, "discrete patch value", kelString("nest"), "string");
        setRole(rule, "rectangle width", 10.0f, "float");
        setRole(rule, "rectangle height", 5.0f, "float");
        // The half is settled by chance: two rectangles for certain, and a third when a draw falls
        // below 0.5.
        setRole(rule, "number of rectangles", 2.5f, "float");
        setRole(rule, "buffer", 1.0f, "float");
        setRole(rule, "placement attempts", int32_t(1000), "int");
        kelTools::sRandomState = seed;
        // Foretells the rule's choice by making the same draw first. The seed is then set again,
        // so the rule starts from the same state. This holds only while the rule draws for the
        // count before it draws any position.
        const bool third = 0.5f > kelTools::randomFloat();
        kelTools::sRandomState = seed;
        EXPECT_TRUE(coast.run(rule));
        const std::vector<SpatialObject*> objects = coast.objects(&coast.nests);
        ASSERT_EQ(objects.size(), third ? 3u : 2u);
        thirds += third ? 1 : 0;
        for (size_t i = 0; i < objects.size(); ++i) {
            const kelRect a = rectOf(objects[i]);
            EXPECT_NEAR(a.max.x - a.min.x, 10.0f, 1e-4);
            EXPECT_NEAR(a.max.y - a.min.y, 5.0f, 1e-4);
            // Two opposite corners are enough, since the land is itself a rectangle with sides
            // along the axes.
            EXPECT_TRUE(kLand.contains(a.min) && kLand.contains(a.max));
            for (size_t j = 0; j < i; ++j) {
                const kelRect b = rectOf(objects[j]);
                // Two rectangles keep the buffer of 1 if they are at least that far apart along
                // one axis; the other axis may then overlap freely.
                const bool apart = b.min.y >= a.max.y + 1 || a.min.y >= b.max.y + 1 ||
                                   b.min.x >= a.max.x + 1 || a.min.x >= b.max.x + 1;
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
    }
    // Both outcomes must turn up among the twenty seeds, or one of the two counts would go
    // untested.
    EXPECT_GT(thirds, 0);
    EXPECT_LT(thirds, 20);
}

TEST(PlacementRules, AFractionOfTheAreaMakesSquares)
{
    Coast coast;
    CreateRandNonOverlapRectsEnvRuleMF rule("Create Random Non-overlapping Rectangles", nullptr);
    coast.focus(rule, &coast.food);
    setRole(rule, "number of rectangles", 4.0f, "float");
    // Width and height are not set here, so the size has to come from the fraction. A quarter of
    // the 100 by 100 land is 2500, shared by four squares of 625 each, which gives a side of 25.
    setRole(rule, "fraction of area to sample", 0.25f, "float");
    setRole(rule, "placement attempts", int32_t(1000), "int");
    kelTools::sRandomState = 7;
    EXPECT_TRUE(coast.run(rule));
    const std::vector<SpatialObject*> objects = coast.objects(&coast.food);
    ASSERT_EQ(objects.size(), 4u);
    for (SpatialObject* object : objects) {
        const kelRect rect = rectOf(object);
        EXPECT_NEAR(rect.max.x - rect.min.x, 25.0f, 1e-4);
        EXPECT_NEAR(rect.max.y - rect.min.y, 25.0f, 1e-4);
    }
}

// The layer starts with one circle. The rectangle and transect rules add nothing beside it, while
// the circle rule places its own. All three still report success, so only the number of objects
// tells the cases apart.
TEST(PlacementRules, AnObjectOfAnotherShapeStopsThePlacing)
{
    struct Case {
        const char* what;
        int kind; // 0 rectangles, 1 transects, 2 circles
        size_t added;
    };
    const Case cases[] = {{"rectangles", 0, 0}, {"transects", 1, 0}, {"circles", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coast coast;
        addCircle(coast, &coast.food, kelPosition(5.0f, 5.0f), 1.0f);
        std::unique_ptr<EnvironmentRuleMF> rule;
        if (c.kind == 0) {
            rule.reset(new CreateRandNonOverlapRectsEnvRuleMF("Create Random Non-overlapping Rectangles", nullptr));
            setRole(*rule, "rectangle width", 2.0f, "float");
            setRole(*rule, "rectangle height", 2.0f, "float");
            setRole(*rule, "number of rectangles", 1.0f, "float");
        } else if (c.kind == 1) {
            rule.reset(new TransectsRuleMF("Transects", nullptr));
            // Switches from the even spacing tested above to the other way of placing transects.
            setRole(*rule, "evenly spaced?", false, "bool");
            setRole(*rule, "height or width", 2.0f, "float");
            setRole(*rule, "number of transects", 1.0f, "float");
        } else {
            rule.reset(new CreateRandNonOverlapCirclesEnvRuleMF("Create Random Non-overlapping Circles", nullptr));
            setRole(*rule, "circle radius", 2.0f, "float");
            setRole(*rule, "number of circles", 1.0f, "float");
            setRole(*rule, "placement attempts", int32_t(1000), "int");
        }
        coast.focus(*rule, &coast.food);
        kelTools::sRandomState = 11;
        EXPECT_TRUE(coast.run(*rule));
        // The 1 is the circle put there before the run.
        EXPECT_EQ(coast.objects(&coast.food).size(), 1 + c.added);
    }
}

TEST(PlacementRules, RandomCirclesKeepTheirBufferAndStayInside)
{
    Coast coast;
    // Becomes object 0, an obstacle twice as wide as the new circles. The loop over new circles
    // therefore starts at 1, but each is also compared with this one.
    addCircle(coast, &coast.food, kelPosition(50.0f, 50.0f), 10.0f);
    CreateRandNonOverlapCirclesEnvRuleMF rule("Create Random Non-overlapping Circles", nullptr);
    coast.focus(rule, &coast.food);
    setRole(rule, "circle radius", 5.0f, "float");
    setRole(rule, "number of circles", 6.0f, "float");
    setRole(rule, "buffer", 2.0f, "float");
    setRole(rule, "placement attempts", int32_t(1000), "int");
    kelTools::sRandomState = 3;
    EXPECT_TRUE(coast.run(rule));
    const std::vector<SpatialObject*> objects = coast.objects(&coast.food);
    ASSERT_EQ(objects.size(), 7u);
    for (size_t i = 1; i < objects.size(); ++i) {
        kelMovingCircle* a = FunctionHelpers::circleOf(objects[i]);
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->getRadius(), 5.0f);
        // The buffer counts towards the border as well: radius 5 plus buffer 2 keeps a centre 7
        // away from either side, so between 7 and 93. The small tolerance allows for float
        // rounding.
        EXPECT_GE(a->getCenter().x, 7.0f - 1e-4f);
        EXPECT_LE(a->getCenter().x, 93.0f + 1e-4f);
        for (size_t j = 0; j < i; ++j) {
            kelMovingCircle* b = FunctionHelpers::circleOf(objects[j]);
            const float dx = a->getCenter().x - b->getCenter().x;
            const float dy = a->getCenter().y - b->getCenter().y;
            // Centres must be 5 + 5 + 2 = 12 apart for two new circles and 5 + 10 + 2 = 17 apart
            // from the first one. Squares are compared, which spares a root.
            const float reach = a->getRadius() + b->getRadius() + 2.0f;
            EXPECT_GE(dx * dx + dy * dy, reach * reach) << i << " and " << j;
        }
    }
}

TEST(PlacementRules, TouchingRectanglesOverlapOnlyUnderABuffer)
{
    // Opens the placing of one rectangle.
    class Probe : public CreateRandNonOverlapRectsEnvRuleMF
    {
    public:
        using CreateRandNonOverlapRectsEnvRuleMF::CreateRandNonOverlapRectsEnvRuleMF;
        using PatchEnvRuleMF::preparePatch;
        using PlacementEnvRuleMF::placeRect;
    };
    struct Case {
        kelRect candidate;
        float buffer;
        bool placed;
    };
    // The rectangle already there covers 0 to 10 on both axes. A shared edge is a gap of 0, which
    // satisfies a buffer of 0 but not one of 0.1. Starting at 9 overlaps by 1 and is refused
    // without any buffer. The last candidate is 20 away on both axes, well beyond its buffer of 5.
    const Case cases[] = {
        {kelRect(10, 20, 0, 10, true), 0.0f, true},
        {kelRect(10, 20, 0, 10, true), 0.1f, false},
        {kelRect(0, 10, 10, 20, true), 0.0f, true},
        {kelRect(9, 19, 0, 10, true), 0.0f, false},
        {kelRect(30, 40, 30, 40, true), 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer);
        Coast coast;
        ObjectEnvLayer* layer = coast.site.getObjectLayer(&coast.food);
        layer->addSpatialObject(new QuantSpatialObject(
            new kelMovingRect(0.0f, 10.0f, 0.0f, 10.0f, 1.0f, kLand), layer->getUniqueObjectId(), 0.0f));
        Probe probe("Create Random Non-overlapping Rectangles", nullptr);
        coast.focus(probe, &coast.food);
        PatchTarget target;
        // Has to come before placeRect, which works on the target filled in here.
        ASSERT_TRUE(probe.preparePatch(target));
        bool giveUp = false;
        EXPECT_EQ(probe.placeRect(target, c.candidate, c.buffer, giveUp), c.placed);
        // An overlap only turns down this candidate; it is no reason to give up placing, so the
        // flag stays false in the refused cases too.
        EXPECT_FALSE(giveUp);
        EXPECT_EQ(coast.objects(&coast.food).size(), c.placed ? 2u : 1u);
    }
}
