/*
 * Checks statistics computed from the objects in an environment: an area to one side of an object,
 * the total area, a position, and a count, nonzero count and average over the objects' numbers.
 * Each test builds an EnvWorld, gets statistics from it or from makeStat, sets parameters by name
 * and looks at the packet that valuesOf returns. A statistic keeps its result until a setting
 * changes or it is reset, so a test that alters the layers between two reads goes through fresh.
 */
#include "engine/parameters/stringparameter.h"
#include "tests/engine/parameters/env_stat_world.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace EnvStatTests;

namespace {

// A lab file may widen a restricted text's choices; the statistics must
// still read what they were given.
void allowText(ModelStat& stat, const char* name, const kelString& text)
{
    // The cast gives null for a missing parameter as well as for one of another kind. An ASSERT in
    // a helper returns from the helper alone, so the calling test runs on after a failure here.
    auto* parameter = dynamic_cast<StringParameter*>(stat.getParameter(name));
    ASSERT_TRUE(parameter);
    kelStringVector possible = parameter->getPossibleValues();
    if (!kelString::contains(possible, text))
        possible.push_back(text);
    // The widened list has to be in place before the value is set, because a restricted text
    // refuses a value outside its choices.
    parameter->setPossibleValues(true, &possible);
    ASSERT_TRUE(parameter->setValue(&text, "string"));
}

// The values asked for anew: the layers changed behind the statistic's back
// within one time step.
kelDataPacket fresh(ModelStat& stat)
{
    stat.reset();
    return valuesOf(stat);
}

void setText(ModelStat& stat, const char* name, const kelString& text)
{
    ASSERT_TRUE(stat.getParameter(name)->setValue(&text, "string"));
}

} // namespace

TEST(ObjectStats, FactoryIdsAndWhatTheyReport)
{
    EnvWorld w;
    for (const char* id : {"OBJECT_BOUNDED_AREA", "OBJECT_AREA", "OBJECT_POSITION", "NUM_OBJECTS",
                           "NONZERO_OBJECTS", "AVG_OBJECT_VALUE"}) {
        SCOPED_TRACE(id);
        auto stat = makeStat(id, &w.model);
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->getStatIDString(), kelString(id));
        EXPECT_EQ(stat->getStatResultType(), SRT_FLOAT);
        EXPECT_TRUE(stat->acceptsLinkType("float"));
        EXPECT_TRUE(stat->getParameter("Environment"));
    }
    // Nothing has been set on these two statistics, so the texts read here are the declared
    // defaults.
    auto bounded = makeStat("OBJECT_BOUNDED_AREA", &w.model);
    kelString side;
    bounded->getParameter("Relative position")->getValue(&side, "string", 0);
    EXPECT_EQ(side, kelString("right"));
    auto position = makeStat("OBJECT_POSITION", &w.model);
    kelString ifNull;
    position->getParameter("Value if null")->getValue(&ifNull, "string", 0);
    EXPECT_EQ(ifNull, kelString("N/A"));
}

TEST(ObjectStats, BoundedAreaOnEachSideOfTheObject)
{
    // The world is 100 wide and 50 high and the post will stand at (30, 20). Right of it lie (100
    // - 30) * 50 = 3500, left 30 * 50 = 1500, above (50 - 20) * 100 = 3000 and below 20 * 100 =
    // 2000.
    EnvWorld w(100.0f, 50.0f);
    // Asked before the post exists, so the id finds no object and the area reads 0.
    auto missing = w.stat("OBJECT_BOUNDED_AREA", &w.quadrats);
    setText(*missing, "Object id", "post");
    EXPECT_FLOAT_EQ(valuesOf(*missing).getFloat(), 0.0f);

    w.addCircle("post", 30.0f, 20.0f, 1.0f);
    const struct {
        const char* side;
        float area;
    } cases[] = {{"right", 3500.0f}, {"left", 1500.0f}, {"up", 3000.0f},
                 {"down", 2000.0f},  {"RIGHT", 3500.0f}, {"middle", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        auto stat = w.stat("OBJECT_BOUNDED_AREA", &w.quadrats);
        setText(*stat, "Object id", "post");
        // The odd cases need the widened choices: "RIGHT" shows that case is ignored, and "middle"
        // that an unknown side gives 0 instead of falling back to a default side.
        allowText(*stat, "Relative position", c.side);
        EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), c.area);
        setParameter(*stat, "Scaling factor", 0.5f, "float");
        EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), c.area * 0.5f);
    }
}

TEST(ObjectStats, AreaOfAllObjects)
{
    EnvWorld w;
    auto stat = w.stat("OBJECT_AREA", &w.quadrats);
    // No objects: nothing in the packet.
    EXPECT_TRUE(valuesOf(*stat).getFloats().empty());
    // The layer now exists but is empty, which must read the same as having no layer at all.
    w.quadratLayer();
    EXPECT_TRUE(fresh(*stat).getFloats().empty());

    // The box spans 1 to 3 by 1 to 4, an area of 6; the disc of radius 1 adds pi, and the line
    // adds nothing. Scaled by 2 that makes about 18.28.
    w.addQuadrat("box", new kelMovingRect(1.0f, 3.0f, 1.0f, 4.0f, 1.0f, kelRect()));
    w.addCircle("disc", 5.0f, 5.0f, 1.0f);
    w.addQuadrat("wall", new kelMovingLine(1.0f, kelPosition(0, 0), kelPosition(5, 5), false,
                                           false, kelRect()));
    setParameter(*stat, "Scaling factor", 2.0f, "float");
    const float expected = 2.0f * (6.0f + float(3.1415926538));
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), expected);
}

TEST(ObjectStats, PositionOfOneObject)
{
    EnvWorld w;
    w.addCircle("post", 3.0f, 7.0f, 1.0f);
    const struct {
        const char* axis;
        float value;
    } cases[] = {{"x", 3.0f}, {"X", 3.0f}, {"y", 7.0f}, {"Y", 7.0f}, {"z", 0.0f}};
    // The axis letter is matched without regard to case. An unknown axis such as "z" yields the
    // number 0, not the text for a missing object.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        auto stat = w.stat("OBJECT_POSITION", &w.quadrats);
        setText(*stat, "Object id", "post");
        allowText(*stat, "Position", c.axis);
        // No scaling factor here.
        setParameter(*stat, "Scaling factor", 5.0f, "float");
        const kelDataPacket values = valuesOf(*stat);
        // Comparing the whole vector also proves that the packet holds exactly one number.
        EXPECT_EQ(values.getFloats(), std::vector<float>{c.value});
        EXPECT_TRUE(values.getStrings().empty());
    }

    // An id that names nothing: the text, no number.
    auto stat = w.stat("OBJECT_POSITION", &w.quadrats);
    setText(*stat, "Object id", "gone");
    kelDataPacket values = valuesOf(*stat);
    EXPECT_EQ(values.getStrings(), kelStringVector{"N/A"});
    EXPECT_TRUE(values.getFloats().empty());
    setText(*stat, "Value if null", "-");
    EXPECT_EQ(valuesOf(*stat).getStrings(), kelStringVector{"-"});
}

TEST(ObjectStats, CountersOverTheObjectsNumbers)
{
    EnvWorld w;
    auto count = w.stat("NUM_OBJECTS", &w.patches);
    auto nonzero = w.stat("NONZERO_OBJECTS", &w.patches);
    // The same statistic as nonzero, but reporting the nonzero objects as a part of all objects.
    auto share = w.stat("NONZERO_OBJECTS", &w.patches);
    setParameter(*share, "Use Proportions", true, "bool");
    auto average = w.stat("AVG_OBJECT_VALUE", &w.patches);

    // No objects: all 0, the share of nothing included.
    for (ModelStat* stat : {count.get(), nonzero.get(), share.get(), average.get()})
        EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 0.0f) << stat->getStatIDString().constData();
    w.patchLayer();
    for (ModelStat* stat : {count.get(), nonzero.get(), share.get(), average.get()})
        EXPECT_FLOAT_EQ(fresh(*stat).getFloat(), 0.0f) << stat->getStatIDString().constData();

    w.addPatch("1", 0.0f);
    w.addPatch("2", 0.5f);
    w.addPatch("3", -2.0f);
    // So close to zero that it counts as zero: of four objects two are nonzero, giving a share of
    // 2 / 4 = 0.5. It still counts as an object in the average, which is about -1.5 / 4 = -0.375.
    w.addPatch("4", 1e-8f);
    for (ModelStat* stat : {count.get(), nonzero.get(), share.get(), average.get()})
        setParameter(*stat, "Scaling factor", 3.0f, "float"); // none of them scales
    // (the changed setting makes each compute anew)
    EXPECT_FLOAT_EQ(valuesOf(*count).getFloat(), 4.0f);
    EXPECT_FLOAT_EQ(valuesOf(*nonzero).getFloat(), 2.0f);
    EXPECT_FLOAT_EQ(valuesOf(*share).getFloat(), 0.5f);
    EXPECT_NEAR(valuesOf(*average).getFloat(), (0.5f - 2.0f + 1e-8f) / 4.0f, 1e-6);
}

TEST(ObjectStats, AverageObjectValue)
{
    EnvWorld w;
    w.addPatch("a", 1.0f);
    w.addPatch("b", 2.0f);
    w.addPatch("c", 6.0f);
    EXPECT_FLOAT_EQ(valuesOf(*w.stat("AVG_OBJECT_VALUE", &w.patches)).getFloat(), 3.0f);
}

TEST(ObjectStats, CountersGiveZeroForAnEnvironmentOfTheWrongKind)
{
    EnvWorld w;
    w.addCircle("post", 3.0f, 7.0f, 1.0f);
    w.running()->createGridEnvLayer(1.0f, &w.coverEnv, 10, 10);
    // A discrete object environment counts for the number of objects only;
    // a grid environment for none; no environment or no site gives 0.
    const struct {
        const char* id;
        Environment* environment;
        bool atSite;
        float expected;
    } cases[] = {
        {"NUM_OBJECTS", &w.quadrats, true, 1.0f},   {"NUM_OBJECTS", &w.coverEnv, true, 0.0f},
        {"NUM_OBJECTS", nullptr, true, 0.0f},       {"NUM_OBJECTS", &w.quadrats, false, 0.0f},
        {"NONZERO_OBJECTS", &w.quadrats, true, 0.0f}, {"AVG_OBJECT_VALUE", &w.quadrats, true, 0.0f},
        {"NONZERO_OBJECTS", nullptr, true, 0.0f},   {"AVG_OBJECT_VALUE", &w.patches, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto stat = w.stat(c.id, c.environment);
        // The statistic comes from the world with a site already set, so the case without one has
        // to take it away again.
        if (!c.atSite)
            stat->setSite(nullptr);
        // The packet must hold one number even when that number is 0, unlike OBJECT_AREA, which
        // leaves its packet empty when there are no objects.
        EXPECT_EQ(valuesOf(*stat).getFloats(), std::vector<float>{c.expected});
    }
}
