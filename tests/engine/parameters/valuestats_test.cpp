/*
 * Checks the statistics that report model values rather than populations: the current time, the
 * value of another parameter, and the average of several values. The tests register values in the
 * model under text ids, point a statistic at those ids through its parameters, and read back a
 * data packet. Much of the checking is about which of the packet's lists, float, int or string,
 * receives the result. Further tests cover loading from older elements, values that refer to
 * themselves, and the order of the parameters.
 */
#include "engine/parameters/averagevaluestat.h"
#include "engine/parameters/currenttimestat.h"
#include "engine/parameters/parametervaluestat.h"
#include "tests/engine/parameters/stat_world.h"
#include "toolkit/values/kelfloatvalue.h"
#include "toolkit/values/kelintvalue.h"
#include "toolkit/values/kelstringvalue.h"

#include <gtest/gtest.h>

using namespace Vantor;
using namespace StatTests;

namespace {

// A number that answers "float", "int" and "string" alike but accepts as link
// types only those it is given, so that a test decides which list it lands in.
class LinkTypedValue : public kelValue
{
public:
    LinkTypedValue(int32_t number, std::initializer_list<const char*> types) : mNumber(number)
    {
        for (const char* type : types)
            addLinkType(type);
    }
    bool getValue(void* out, const kelString& type, int) override
    {
        // The added half tells the two numeric answers apart: for 7 a float read gives 7.5 and an
        // int read gives 7, so a test can see which type was asked for.
        if (type == "float")
            *static_cast<float*>(out) = float(mNumber) + 0.5f;
        else if (type == "int")
            *static_cast<int32_t*>(out) = mNumber;
        else if (type == "string")
            *static_cast<kelString*>(out) = "number " + kelString::fromInt(mNumber);
        else
            return false;
        return true;
    }
    bool setValue(const void*, const kelString&) override { return false; }
    int compareTo(kelValue*) override { return kNotComparable; }

private:
    int32_t mNumber;
};

void setIds(ModelStat& stat, const kelStringVector& ids)
{
    stat.getParameter("Value identifiers")->setValue(&ids, "string vector");
}

void setParameterId(ModelStat& stat, const char* id)
{
    // The "string" type expects the address of a kelString, and setValue takes an untyped pointer.
    // Passing the char pointer itself would compile but be read as the wrong type.
    const kelString text(id);
    stat.getParameter("Parameter id")->setValue(&text, "string");
}

} // namespace

TEST(ValueStats, CurrentTimeIsTheSiteStepElseTheGlobalOneInBothLists)
{
    StatWorld world;
    auto stat = makeStat("CURRENT_TIME", &world.model);
    EXPECT_EQ(stat->getStatResultType(), SRT_INT);
    // The global step and the site's step differ, so each result shows its source: 120 while no
    // site is chosen, 30 once the statistic is given the site.
    world.setTimestep(120);
    StatWorld::running(world.a)->setTimestep(30);

    kelDataPacket packet = valuesOf(*stat);
    EXPECT_EQ(packet.getInts(), std::vector<int32_t>{120});
    EXPECT_EQ(packet.getFloats(), std::vector<float>{120.0f});
    int32_t asInt = 0;
    EXPECT_TRUE(stat->getValue(&asInt, "int", 4));
    EXPECT_EQ(asInt, 120);

    stat->setSite(world.a);
    packet = valuesOf(*stat);
    EXPECT_EQ(packet.getInts(), std::vector<int32_t>{30});
    EXPECT_EQ(packet.getFloats(), std::vector<float>{30.0f});
    // No scaling factor.
    setParameter(*stat, "Scaling factor", 3.0f, "float");
    // The factor of 3 is set but has no effect; applying it would give 90.
    EXPECT_EQ(valuesOf(*stat).getInts(), std::vector<int32_t>{30});
}

TEST(ValueStats, CurrentTimeMovingAverageReadsTheIntList)
{
    StatWorld world;
    auto stat = makeStat("CURRENT_TIME", &world.model);
    setParameter(*stat, "Is moving average?", true, "bool");
    setParameter(*stat, "Number of timesteps", int32_t(2), "int");
    // The window holds two readings. The first read has only 10 to average, the second gives (10 +
    // 20) / 2 = 15, and the third drops the 10 and gives (20 + 30) / 2 = 25. The time must be set
    // and read in this order, since each result builds on the earlier reads.
    world.setTimestep(10);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 10.0f);
    world.setTimestep(20);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 15.0f);
    world.setTimestep(30);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 25.0f);
}

TEST(ValueStats, ParameterValueLandsInTheListOfItsLinkType)
{
    StatWorld world;
    LinkTypedValue intOnly(7, {"int", "string"});
    LinkTypedValue floatAndInt(7, {"float", "int"});
    LinkTypedValue neither(7, {"string"});
    world.model.addValueForId("intOnly", &intOnly);
    world.model.addValueForId("floatAndInt", &floatAndInt);
    world.model.addValueForId("neither", &neither);

    auto stat = makeStat("PARAMETER_VALUE", &world.model);
    EXPECT_EQ(stat->getStatResultType(), SRT_FLOAT);
    setParameter(*stat, "Scaling factor", 2.0f, "float"); // not applied
    // Exactly one list is filled for an id that names a value. Float wins when both numeric types
    // are accepted, int comes next, and text is used when neither is. An unknown id leaves all
    // three empty. The float stays 7.5, not 15, as the scaling factor is ignored.
    const struct {
        const char* id;
        std::vector<float> floats;
        std::vector<int32_t> ints;
        kelStringVector texts;
    } cases[] = {
        {"intOnly", {}, {7}, {}},
        {"floatAndInt", {7.5f}, {}, {}},
        {"neither", {}, {}, {"number 7"}},
        {"nothing", {}, {}, {}},
    };
    // One statistic serves all cases, so a result left over from the previous id would show up in
    // a list that should be empty.
    for (const auto& c : cases) {
        setParameterId(*stat, c.id);
        const kelDataPacket packet = valuesOf(*stat);
        EXPECT_EQ(packet.getFloats(), c.floats) << c.id;
        EXPECT_EQ(packet.getInts(), c.ints) << c.id;
        EXPECT_EQ(packet.getStrings(), c.texts) << c.id;
    }
}

TEST(ValueStats, ParameterValueLegacyIdIsTakenAsWritten)
{
    StatWorld world;
    // Registered only under "012", so a loader that turned the id into a number and back would
    // look for "12" and miss it.
    kelIntValue seven(7);
    world.model.addValueForId("012", &seven);
    // Blanks around the id are trimmed but its leading zero is kept, so " 012 " becomes "012"
    // while "12" stays a different id. Ids need not be numeric, as "rate" shows.
    const struct {
        const char* element;
        const char* id;
    } cases[] = {
        {"<Stat><StatisticID>PARAMETER_VALUE</StatisticID><ParameterID>12</ParameterID></Stat>", "12"},
        {"<Stat><StatisticID>PARAMETER_VALUE</StatisticID><ParameterID> 012 </ParameterID></Stat>", "012"},
        {"<Stat><StatisticID>PARAMETER_VALUE</StatisticID><ParameterID>rate</ParameterID></Stat>", "rate"},
        {"<Stat><StatisticID>PARAMETER_VALUE</StatisticID></Stat>", ""},
        // Site and species are not read for this statistic.
        {"<Stat><StatisticID>PARAMETER_VALUE</StatisticID><SiteName>A</SiteName>"
         "<SpeciesName>Fish</SpeciesName><ParameterID>3</ParameterID></Stat>",
         "3"},
    };
    for (const auto& c : cases) {
        kelStringVector errors;
        std::vector<TempLinkedParamValue> links;
        auto element = parseElement(c.element);
        LoadContext context(&world.model, links, errors);
        std::unique_ptr<ModelStat> stat(ModelStat::loadStatistic(element.get(), context));
        ASSERT_TRUE(stat) << c.element;
        EXPECT_TRUE(errors.empty()) << c.element;
        kelString id;
        stat->getParameter("Parameter id")->getValue(&id, "string", 4);
        EXPECT_EQ(id, kelString(c.id)) << c.element;
        EXPECT_EQ(stat->getSite(), nullptr) << c.element;
        EXPECT_EQ(stat->getSpecies(), nullptr) << c.element;
    }
    // The id as written finds the value an id of that text names.
    auto element = parseElement(cases[1].element);
    kelStringVector errors;
    std::vector<TempLinkedParamValue> links;
    LoadContext context(&world.model, links, errors);
    std::unique_ptr<ModelStat> stat(ModelStat::loadStatistic(element.get(), context));
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 7.0f);
}

TEST(ValueStats, AverageOfValuesDividesWheneverOneWasRead)
{
    StatWorld world;
    kelFloatValue two(2.0f), four(4.0f), six(6.0f), zero(0.0f), minusTwo(-2.0f), minusFour(-4.0f);
    kelIntValue three(3);
    kelStringValue word(kelString("many"));
    const std::pair<const char*, kelValue*> registered[] = {
        {"two", &two},   {"four", &four},         {"six", &six},
        {"zero", &zero}, {"minusTwo", &minusTwo}, {"minusFour", &minusFour},
        {"three", &three}, {"word", &word},
    };
    for (const auto& entry : registered)
        world.model.addValueForId(entry.first, entry.second);

    auto stat = makeStat("AVERAGE_OF_VALUES", &world.model);
    EXPECT_EQ(stat->getStatResultType(), SRT_FLOAT);
    EXPECT_TRUE(stat->acceptsLinkType("float"));
    // The divisor is the number of values that could be read, not the number of ids. In the mixed
    // case only 3 and 6 give a float, so the result is 9 / 2 = 4.5, not 9 / 4. When nothing is
    // read the answer is 0 rather than a division by zero. The scaling factor is applied to the
    // average: 4 times 2.5 is 10.
    const struct {
        kelStringVector ids;
        float scaling;
        float expected;
    } cases[] = {
        {{"two", "four", "six"}, 1.0f, 4.0f},
        {{"two", "four", "six"}, 2.5f, 10.0f},
        {{"zero", "zero"}, 1.0f, 0.0f},
        {{}, 1.0f, 0.0f},
        // Negative values average like others.
        {{"minusTwo", "minusFour"}, 1.0f, -3.0f},
        {{"minusTwo", "four"}, 1.0f, 1.0f},
        // An int reads as a float; a text that gives no float and an id
        // that names nothing are skipped.
        {{"three", "word", "six", "missing"}, 1.0f, 4.5f},
        {{"word", "missing"}, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        setIds(*stat, c.ids);
        setParameter(*stat, "Scaling factor", c.scaling, "float");
        EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), c.expected) << c.ids.size() << " ids";
    }
}

TEST(ValueStats, ValuesThatNameThemselvesEndTheCycle)
{
    StatWorld world;
    kelFloatValue two(2.0f), four(4.0f), six(6.0f);
    world.model.addValueForId("two", &two);
    world.model.addValueForId("four", &four);
    world.model.addValueForId("six", &six);

    // An average among its own values leaves itself out.
    auto self = makeStat("AVERAGE_OF_VALUES", &world.model);
    world.model.addValueForId("self", self.get());
    setIds(*self, {"self", "two", "four"});
    // Its own id adds neither to the sum nor to the divisor: (2 + 4) / 2 = 3.
    EXPECT_FLOAT_EQ(valuesOf(*self).getFloat(), 3.0f);

    // Two averages that name each other: the inner one skips the outer.
    auto first = makeStat("AVERAGE_OF_VALUES", &world.model);
    auto second = makeStat("AVERAGE_OF_VALUES", &world.model);
    world.model.addValueForId("first", first.get());
    world.model.addValueForId("second", second.get());
    setIds(*first, {"second", "two"});
    setIds(*second, {"first", "six"});
    // Reading first asks second for its value. Second skips first, which is still being worked
    // out, and averages its remaining 6, so first gives (6 + 2) / 2 = 4. Without the skip the two
    // would call each other without end.
    EXPECT_FLOAT_EQ(valuesOf(*first).getFloat(), 4.0f);

    // A parameter value that names itself finds no value.
    auto echo = makeStat("PARAMETER_VALUE", &world.model);
    world.model.addValueForId("echo", echo.get());
    setParameterId(*echo, "echo");
    const kelDataPacket packet = valuesOf(*echo);
    EXPECT_TRUE(packet.getFloats().empty());
    EXPECT_TRUE(packet.getInts().empty());
    EXPECT_TRUE(packet.getStrings().empty());
}

// The genotype statistics are made by the same table; their own parameters
// are checked here with the others'.
TEST(ValueStats, OwnParametersFollowTheCommonOnes)
{
    StatWorld world;
    const struct {
        const char* id;
        kelStringVector own;
    } cases[] = {
        {"CURRENT_TIME", {}},
        {"PARAMETER_VALUE", {"Parameter id"}},
        {"AVERAGE_OF_VALUES", {"Value identifiers"}},
        {"GENOTYPE_FREQUENCY", {"Locus", "Genotype"}},
        {"GENOTYPE_FREQUENCIES", {"Locus"}},
    };
    for (const auto& c : cases) {
        auto stat = makeStat(c.id, &world.model);
        ASSERT_TRUE(stat) << c.id;
        EXPECT_EQ(stat->getStatIDString(), kelString(c.id));
        kelStringVector names;
        for (kelValue* parameter : stat->getParameters())
            names.push_back(parameter->getName());
        // Every statistic here lists ten common parameters before its own. The size is asserted
        // first because the next line forms an iterator ten places in, which would be out of
        // bounds on a shorter list.
        ASSERT_EQ(names.size(), 10u + c.own.size()) << c.id;
        EXPECT_EQ(kelStringVector(names.begin() + 10, names.end()), c.own) << c.id;
    }
}
