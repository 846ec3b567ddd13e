/*
 * Checks the statistics that count, estimate, locate or pick individuals, along with the ids,
 * types and labels they report. The tests place fish and objects at known coordinates in a
 * StatWorld, set up a statistic, often through statAt, and compare what valuesOf returns with a
 * result worked out by hand. Results that are objects belong to the returned packet, so the packet
 * has to be kept while they are read.
 */
#include "engine/parameters/averagepositionstat.h"
#include "engine/parameters/estpopsizefromobjectsstat.h"
#include "engine/parameters/popsizeinobjectsstat.h"
#include "engine/parameters/popsizespatialstat.h"
#include "engine/parameters/popsizestat.h"
#include "engine/parameters/randomindividualstat.h"
#include "engine/parameters/stringvectorparameter.h"
#include "engine/population/discretetraitfilter.h"
#include "engine/population/quanttraitfilter.h"
#include "tests/engine/parameters/stat_world.h"
#include "toolkit/base/kelcloneableobject.h"
#include "toolkit/maths/random.h"

#include <gtest/gtest.h>

#include <set>

using namespace Vantor;
using namespace StatTests;

namespace {

// An individual that copies itself, remembering whom it was copied from.
class Copyable : public Individual, public kelCloneableObject
{
public:
    // An original has a null from; clone passes this, so a copy can be told from its source even
    // though both have the same id.
    explicit Copyable(int id, const Copyable* from = nullptr) : id(id), from(from) {}
    kelCloneableObject* clone() const override { return new Copyable(id, this); }
    int id;
    // Not owned: it may be followed only while the source individual is alive.
    const Copyable* from;
};

// Prepares a statistic for the fish at site A. Those with an Environment parameter also get the
// quadrats, where the tests' objects are looked up; for the others getParameter gives null and the
// step is skipped.
std::unique_ptr<ModelStat> statAt(StatWorld& w, const char* id)
{
    auto stat = makeStat(id, &w.model);
    stat->setSite(w.a);
    stat->setSpecies(w.fish);
    if (kelValue* environment = stat->getParameter("Environment")) {
        // setValue takes the address of the pointer, not the pointer itself, hence the local
        // variable.
        Environment* quadrats = &w.quadrats;
        environment->setValue(&quadrats, "environment");
    }
    return stat;
}

} // namespace

TEST(PopulationStats, FactoryIdsAndWhatTheyReport)
{
    StatWorld w;
    // The first three share the reported id POP_SIZE, so only the factory id tells them apart.
    const struct {
        const char* id;
        const char* reported;
        kelStatResultType type;
        const char* linkType;
    } cases[] = {
        {"POP_SIZE", "POP_SIZE", SRT_INT, "int"},
        {"POP_SIZE_SPATIAL", "POP_SIZE", SRT_INT, "int"},
        {"POP_SIZE_IN_OBJECTS", "POP_SIZE", SRT_INT, "int"},
        {"EST_POP_SIZE", "EST_POP_SIZE", SRT_FLOAT, nullptr},
        {"AVG_POSITION", "AVG_POSITION", SRT_POSITION, nullptr},
    };
    for (const auto& c : cases) {
        auto stat = makeStat(c.id, &w.model);
        ASSERT_TRUE(stat) << c.id;
        EXPECT_EQ(stat->getStatIDString(), kelString(c.reported)) << c.id;
        EXPECT_EQ(stat->getFactoryId(), kelString(c.id));
        EXPECT_EQ(stat->getStatResultType(), c.type) << c.id;
        // Only whether linkType is null matters here: the integer counts must accept an int link,
        // the float and position results must refuse it.
        EXPECT_EQ(stat->acceptsLinkType("int"), c.linkType != nullptr) << c.id;
    }
    // A written spatial statistic names the id it was made under.
    auto spatial = makeStat("POP_SIZE_SPATIAL", &w.model);
    // The caller owns the element that makeXMLRepresentation returns.
    std::unique_ptr<kelXMLElement> written(spatial->makeXMLRepresentation());
    EXPECT_EQ(written->getChildText("StatisticID"), kelString("POP_SIZE_SPATIAL"));
}

TEST(PopulationStats, PopulationSizeLabelNamesTheFilters)
{
    StatWorld w;
    auto stat = makeStat("POP_SIZE", &w.model);
    kelDataPacket plain;
    stat->getSuggestedDataLabels(plain);
    EXPECT_EQ(plain.getStrings(), kelStringVector{"Pop_Size"});

    auto* discrete = new DiscreteTraitFilter(&w.model);
    const kelStringVector states{"red", "blue"};
    discrete->getParameter(DiscreteTraitFilter::kStates)->setValue(&states, "string vector");
    stat->addTraitFilter(discrete);
    stat->addTraitFilter(new QuantTraitFilter(&w.model));
    kelDataPacket labels;
    stat->getSuggestedDataLabels(labels);
    // Both filters together give a single label: the states text of the discrete one between
    // underscores, and no wording for the quantitative one.
    EXPECT_EQ(labels.getStrings(), kelStringVector{"Pop_Size_" + discrete->getStatesText() + "_"});
}

TEST(PopulationStats, CountsOnOneSideOfAnObjectStrictly)
{
    // Four fish stand at y = 3 with x from 1 to 4, the fifth at (5, 6), and the post is centred on
    // (3, 3). Right takes x = 4 and 5, left takes 1 and 2, up only the fifth. The fish on the post
    // itself is on no side.
    const struct {
        const char* side;
        int count;
    } cases[] = {{"right", 2}, {"left", 2}, {"up", 1}, {"down", 0}};
    for (const auto& c : cases) {
        StatWorld w;
        for (float x : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
            w.add(w.a, w.fish, x, x == 5.0f ? 6.0f : 3.0f);
        w.addCircle(w.a, "post", 3.0f, 3.0f, 0.5f);
        auto stat = statAt(w, "POP_SIZE_SPATIAL");
        const kelString id("post");
        stat->getParameter("Object id")->setValue(&id, "string");
        const kelString side(c.side);
        stat->getParameter("Relative position")->setValue(&side, "string");
        EXPECT_EQ(valuesOf(*stat).getInt(), c.count) << c.side;

        // An id that matches no object gives 0, not a count of all the fish.
        const kelString missing("gate");
        stat->getParameter("Object id")->setValue(&missing, "string");
        EXPECT_EQ(valuesOf(*stat).getInt(), 0) << c.side;
    }
}

TEST(PopulationStats, InsideObjectsCountsEachIndividualOnce)
{
    StatWorld w;
    w.addRect(w.a, "field", 0.0f, 10.0f, 0.0f, 10.0f);
    w.addRect(w.a, "corner", 0.0f, 4.0f, 0.0f, 4.0f);
    // An object at the other site, with no fish in it, must leave the count for site A alone.
    w.addCircle(w.b, "pond", 20.0f, 20.0f, 2.0f);
    w.add(w.a, w.fish, 10.0f, 5.0f); // on the edge: inside
    w.add(w.a, w.fish, 2.0f, 2.0f);  // in both rectangles: once
    auto stat = statAt(w, "POP_SIZE_IN_OBJECTS");
    // Adding up the counts per rectangle would give 3, as the second fish lies in both.
    EXPECT_EQ(valuesOf(*stat).getInt(), 2);

    // No environment chosen: nobody.
    Environment* none = nullptr;
    stat->getParameter("Environment")->setValue(&none, "environment");
    EXPECT_EQ(valuesOf(*stat).getInt(), 0);
}

TEST(PopulationStats, InsideACircleMeansWithinItsRadius)
{
    StatWorld w;
    // The notes beside the fish compare squared distance with squared radius, 4. The fish at (7,
    // 6) lies within the square around the circle, so a test of the bounding box alone would count
    // it wrongly.
    w.addCircle(w.a, "pond", 5.0f, 5.0f, 2.0f);
    w.addLine(w.a, "wall", kelPosition(0.0f, 8.0f), kelPosition(10.0f, 8.0f));
    IndividualImp* near = w.add(w.a, w.fish, 6.0f, 6.0f); // 2 <= 4
    w.add(w.a, w.fish, 7.0f, 6.0f);                       // 5 > 4
    w.add(w.a, w.fish, 5.0f, 8.0f);                       // on the line: lines hold nothing
    auto stat = statAt(w, "POP_SIZE_IN_OBJECTS");
    EXPECT_EQ(valuesOf(*stat).getInt(), 1);
    // A list handed over directly is filtered by the same objects; this fish lies in the pond and
    // still counts.
    stat->setIndividualsForCalculation(std::vector<Individual*>{near});
    EXPECT_EQ(valuesOf(*stat).getInt(), 1);
}

TEST(PopulationStats, EstimatesThePopulationFromTheObjects)
{
    StatWorld w;
    auto stat = statAt(w, "EST_POP_SIZE");
    w.setTimestep(1);
    // No objects: no estimate at all.
    EXPECT_TRUE(valuesOf(*stat).getFloats().empty());

    // The site is 10 x 10; a rectangle of 10 and a circle of radius 1.
    w.addRect(w.a, "plot", 0.0f, 2.0f, 0.0f, 5.0f);
    w.addCircle(w.a, "ring", 8.0f, 8.0f, 1.0f);
    for (int i = 0; i < 3; ++i)
        w.add(w.a, w.fish, 1.0f, 1.0f + float(i));
    w.add(w.a, w.fish, 8.0f, 8.5f);
    w.add(w.a, w.fish, 5.0f, 5.0f); // outside both
    setParameter(*stat, "Scaling factor", 2.0f, "float");
    // The estimate is site area * fish inside / sampled area * scaling: 100 * 4 / 13.14 * 2, about
    // 60.9. Three fish lie in the plot and one in the ring, 0.5 from its centre.
    const float area = 10.0f + float(1.0 * 3.1415926538 * 1.0);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 100.0f * 4.0f / area * 2.0f);

    // No environment chosen: 0.
    Environment* none = nullptr;
    stat->getParameter("Environment")->setValue(&none, "environment");
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 0.0f);
}

// A line covers no area, so the estimate has nothing to divide by. One value of 0 must still be
// reported, unlike the empty result when there are no objects.
TEST(PopulationStats, ObjectsWithoutAreaGiveAZeroEstimate)
{
    StatWorld w;
    w.addLine(w.a, "wall", kelPosition(0.0f, 8.0f), kelPosition(10.0f, 8.0f));
    w.add(w.a, w.fish, 5.0f, 8.0f);
    auto stat = statAt(w, "EST_POP_SIZE");
    const kelDataPacket packet = valuesOf(*stat);
    ASSERT_EQ(packet.getFloats().size(), 1u);
    EXPECT_FLOAT_EQ(packet.getFloat(), 0.0f);
}

TEST(PopulationStats, AveragePosition)
{
    StatWorld w;
    auto stat = statAt(w, "AVG_POSITION");
    // With no fish there is no mean, and the packet holds a null object.
    EXPECT_EQ(valuesOf(*stat).getObject(), nullptr);
    w.add(w.a, w.fish, 0.0f, 0.0f);
    w.add(w.a, w.fish, 2.0f, 0.0f);
    w.add(w.a, w.fish, 4.0f, 6.0f);
    w.setTimestep(1);
    // The packet owns the position: keep it while the position is read.
    const kelDataPacket packet = valuesOf(*stat);
    auto* mean = dynamic_cast<kelPosition*>(packet.getObject());
    ASSERT_TRUE(mean);
    // x is (0 + 2 + 4) / 3 = 2 and y is (0 + 0 + 6) / 3 = 2.
    EXPECT_EQ(*mean, kelPosition(2.0f, 2.0f));
    kelPosition read;
    EXPECT_TRUE(stat->getValue(&read, "position", 4));
    EXPECT_EQ(read, kelPosition(2.0f, 2.0f));
}

TEST(PopulationStats, RandomIndividualIsACopyOfOneOfThem)
{
    StatWorld w;
    auto stat = makeStat("RANDOM_INDIVIDUAL", &w.model);
    EXPECT_EQ(stat->getStatResultType(), SRT_INDIVIDUAL);
    stat->setIndividualsForCalculation(std::vector<Individual*>{});
    EXPECT_EQ(valuesOf(*stat).getObject(), nullptr);

    // The originals live on the stack and must outlast the statistic's use of their addresses.
    Copyable first(1), second(2), third(3);
    stat->setIndividualsForCalculation(std::vector<Individual*>{&first, &second, &third});
    std::set<int> seen;
    for (int seed = 1; seed < 40; ++seed) {
        // The state is set twice: once to learn the draw r, then again so that the statistic gets
        // that same draw. This holds only while picking uses the first number drawn.
        kelTools::sRandomState = -seed;
        const float r = kelTools::randomFloat();
        kelTools::sRandomState = -seed;
        w.setTimestep(uint32_t(seed));
        const kelDataPacket packet = valuesOf(*stat);
        auto* copy = dynamic_cast<Copyable*>(packet.getObject());
        ASSERT_TRUE(copy);
        // r = 0.5 gives int(1.5) = 1, the second individual, with id 2. Should the product reach
        // 3, past the last index, the first individual is expected.
        int index = int(3.0f * r);
        if (index >= 3)
            index = 0;
        const int expected = index + 1;
        EXPECT_EQ(copy->id, expected) << "seed " << seed;
        EXPECT_NE(copy->from, nullptr); // a copy, not the individual itself
        seen.insert(copy->id);
    }
    // The 39 seeds must between them reach all three, so a pick that favours one position fails
    // here.
    EXPECT_EQ(seen.size(), 3u);

    // Read as a value, the caller gets its own copy.
    Individual* mine = nullptr;
    // This copy belongs to the caller and not to a packet, hence the delete at the end.
    EXPECT_TRUE(stat->getValue(&mine, "individual", 4));
    ASSERT_TRUE(mine);
    EXPECT_NE(mine, static_cast<Individual*>(&first));
    delete mine;
}
