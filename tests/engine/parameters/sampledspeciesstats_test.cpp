/*
 * Tests nine statistics that survey which species live in a sample area: the names or their
 * number, what is new, what has accumulated, and immigration, extinction and turnover rates.
 * SurveyWorld places individuals on site A, and survey() makes a statistic from its id with a
 * fixed sampling square. The statistics remember earlier surveys, and that memory moves on with
 * the model's time step, so a test sets the step before it asks for a value. Asking has side
 * effects for this reason: some calls of valuesOf are there only to make the statistic remember a
 * survey.
 */
#include "engine/parameters/immextratestat.h"
#include "engine/parameters/sampledspeciesstat.h"
#include "tests/engine/parameters/stat_world.h"

#include <gtest/gtest.h>

#include <map>

using namespace Vantor;
using namespace StatTests;

namespace {

// A world whose site A holds the species named; the default sample area is
// the square (2, 2)-(6, 6) of site A.
struct SurveyWorld : StatWorld
{
    SurveyWorld()
    {
        for (const char* name : {"fox", "ant", "bee", "cat"}) {
            auto* one = new EngineDoubles::TestSpecies(name);
            full.addSpecies(one);
            species[name] = one;
        }
        full.createSimulationData(true);
    }

    // All in one cell, so the area finds them in the order they came.
    void place(std::initializer_list<const char*> names, float x = 3.0f, float y = 3.0f)
    {
        // The small step keeps individuals apart without leaving the cell: four names placed from
        // x = 3.0 end at 3.15.
        float offset = 0.0f;
        for (const char* name : names) {
            // Uses at(), so a name that is not one of the four species throws instead of adding a
            // null entry to the map.
            add(a, species.at(name), x + offset, y + offset);
            offset += 0.05f;
        }
    }
    // Leaves site A empty.
    void clearSite()
    {
        // Killing alone is not enough here: the dead are removed in a second step, before new
        // individuals are placed.
        running(a)->killAllIndividuals();
        running(a)->deleteDeadIndividuals();
    }

    // The caller owns the statistic, which refers to this world's model. Declare the world first
    // so that it outlives the statistic.
    std::unique_ptr<ModelStat> survey(const char* id)
    {
        auto stat = makeStat(id, &model);
        stat->setSite(a);
        setParameter(*stat, "Min X", 2.0f, "float");
        setParameter(*stat, "Max X", 6.0f, "float");
        setParameter(*stat, "Min Y", 2.0f, "float");
        setParameter(*stat, "Max Y", 6.0f, "float");
        return stat;
    }

    std::map<std::string, EngineDoubles::TestSpecies*> species;
};

kelStringVector texts(std::initializer_list<const char*> names)
{
    kelStringVector out;
    for (const char* name : names)
        out.push_back(name);
    return out;
}

} // namespace

TEST(SampledSpeciesStats, NamesOfASurvey)
{
    SurveyWorld w;
    // Four individuals but three species: the second fox adds no name, and the unsorted result
    // keeps the order of first finding, fox, ant, bee.
    w.place({"fox", "ant", "fox", "bee"});
    w.place({"cat"}, 8.0f, 8.0f); // outside the area
    auto names = w.survey("SAMPLED_SPECIES");
    EXPECT_EQ(valuesOf(*names).getStrings(), texts({"fox", "ant", "bee"}));
    setParameter(*names, "Sort", true, "bool");
    EXPECT_EQ(valuesOf(*names).getStrings(), texts({"ant", "bee", "fox"}));
    auto count = w.survey("NUM_SAMPLED_SPECIES");
    EXPECT_FLOAT_EQ(valuesOf(*count).getFloat(), 3.0f);

    // Bounds given the wrong way round sample the same rectangle.
    setParameter(*count, "Min X", 6.0f, "float");
    setParameter(*count, "Max X", 2.0f, "float");
    EXPECT_FLOAT_EQ(valuesOf(*count).getFloat(), 3.0f);

    // Only the listed species, when not all are sampled; none listed finds none.
    setParameter(*count, "Sample all species?", false, "bool");
    EXPECT_FLOAT_EQ(valuesOf(*count).getFloat(), 0.0f);
    // The bee stands in the area; the cat is listed too but stands at (8, 8), outside it. The list
    // narrows the survey and does not add to it, so the count is 1.
    setParameter(*count, "Species to sample",
                 std::vector<Species*>{w.species.at("bee"), w.species.at("cat")}, "species vector");
    EXPECT_FLOAT_EQ(valuesOf(*count).getFloat(), 1.0f);

    // No site: no names.
    names->setSite(nullptr);
    EXPECT_TRUE(valuesOf(*names).getStrings().empty());
    count->setSite(nullptr);
    EXPECT_FLOAT_EQ(valuesOf(*count).getFloat(), 0.0f);
}

TEST(SampledSpeciesStats, NewAndCumulativeOverTwoSurveys)
{
    // Either texts or numbers is filled, with one entry for each survey; the empty one tells the
    // loop which kind of result to compare.
    struct Case
    {
        const char* id;
        std::vector<kelStringVector> texts;
        std::vector<float> numbers;
    };
    // The first survey finds ant and bee, the second cat and bee. So cat is new, ant is extinct
    // and three names have accumulated. Turnover is the mean of immigration and extinction: (2 +
    // 0) / 2 = 1 at first, then (1 + 1) / 2 = 1.
    const std::vector<Case> cases = {
        {"NEW_SAMPLED_SPECIES", {texts({"ant", "bee"}), texts({"cat"})}, {}},
        {"CUMULATIVE_SAMPLED_SPECIES", {texts({"ant", "bee"}), texts({"ant", "bee", "cat"})}, {}},
        {"NUM_NEW_SAMPLED_SPECIES", {}, {2.0f, 1.0f}},
        {"CUMULATIVE_NUM_SAMPLED_SPECIES", {}, {2.0f, 3.0f}},
        {"IMMIGRATION_RATE", {}, {2.0f, 1.0f}},
        {"EXTINCTION_RATE", {}, {0.0f, 1.0f}},
        {"TURNOVER_RATE", {}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        // A fresh world for each statistic, so that no individuals or time steps carry over from
        // the case before.
        SurveyWorld w;
        auto stat = w.survey(c.id);
        std::vector<kelDataPacket> packets;
        w.place({"ant", "bee"});
        w.setTimestep(1);
        packets.push_back(valuesOf(*stat));
        // Individuals stay on the site until removed. Without this the ant would still be found in
        // the second survey and nothing would be extinct.
        w.clearSite();
        w.place({"cat", "bee"});
        w.setTimestep(2);
        packets.push_back(valuesOf(*stat));
        for (size_t i = 0; i < packets.size(); ++i) {
            if (!c.texts.empty())
                EXPECT_EQ(packets[i].getStrings(), c.texts[i]) << c.id << " survey " << i;
            else
                EXPECT_FLOAT_EQ(packets[i].getFloat(), c.numbers[i]) << c.id << " survey " << i;
        }
    }
}

TEST(SampledSpeciesStats, RatesAreMeansOverTime)
{
    SurveyWorld w;
    auto stat = w.survey("IMMIGRATION_RATE");
    // The mean covers the last two surveys at most. The first value divides by 1, as only one
    // survey exists, and by the third step the first survey has dropped out.
    setParameter(*stat, "Time", int32_t(2), "int");
    setParameter(*stat, "Scaling factor", 2.0f, "float");
    w.place({"ant", "bee"});
    w.setTimestep(1);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 4.0f); // 2 x 2
    // Ant and bee are still there, so only the cat is new: one immigrant.
    w.place({"cat"});
    w.setTimestep(2);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 3.0f); // 2 x (2 + 1) / 2
    w.setTimestep(3);
    EXPECT_FLOAT_EQ(valuesOf(*stat).getFloat(), 1.0f); // 2 x (1 + 0) / 2

    // The site goes: every previous name is extinct, none immigrates.
    auto extinct = w.survey("EXTINCTION_RATE");
    // Asked only for its effect: the three names present become the previous names that the next
    // step is compared with.
    valuesOf(*extinct);
    extinct->setSite(nullptr);
    w.setTimestep(4);
    // All three names are lost, and the value is 3 rather than a mean with the earlier 0, since
    // Time was left unchanged here and the mean then covers one survey.
    EXPECT_FLOAT_EQ(valuesOf(*extinct).getFloat(), 3.0f);
    EXPECT_TRUE(static_cast<ImmExtRateStat*>(extinct.get())->getPreviousNames().empty());
}

TEST(SampledSpeciesStats, MemoryAdvancesOncePerTimeStep)
{
    SurveyWorld w;
    auto newNames = w.survey("NEW_SAMPLED_SPECIES");
    auto rate = w.survey("IMMIGRATION_RATE");
    w.place({"ant", "bee"});
    w.setTimestep(1);
    // The first request of the step takes the survey into memory. If a further request did so too,
    // ant and bee would be compared with themselves and no longer be new.
    valuesOf(*newNames);
    valuesOf(*rate);
    // Asked again in the same step, also after a changed setting: the same
    // survey, not one compared with itself.
    EXPECT_EQ(valuesOf(*newNames).getStrings(), texts({"ant", "bee"}));
    setParameter(*newNames, "Sort", true, "bool");
    setParameter(*rate, "Time", int32_t(3), "int");
    EXPECT_EQ(valuesOf(*newNames).getStrings(), texts({"ant", "bee"}));
    EXPECT_FLOAT_EQ(valuesOf(*rate).getFloat(), 2.0f);

    // The reset forgets: the first survey after it counts everybody as new.
    w.setTimestep(2);
    // The same two species in a new step: now they are known and nothing is new.
    EXPECT_TRUE(valuesOf(*newNames).getStrings().empty());
    EXPECT_FLOAT_EQ(valuesOf(*rate).getFloat(), 1.0f); // (2 + 0) / 2
    newNames->reset();
    rate->reset();
    EXPECT_EQ(valuesOf(*newNames).getStrings(), texts({"ant", "bee"}));
    // The mean starts afresh as well: 2 / 1. Were the surveys from before the reset still counted,
    // the divisor would be larger.
    EXPECT_FLOAT_EQ(valuesOf(*rate).getFloat(), 2.0f);
    // The accumulated names are kept by this statistic too, although it reports only the new ones.
    EXPECT_EQ(static_cast<SampledSpeciesStat*>(newNames.get())->getCumulativeNames(),
              texts({"ant", "bee"}));
}

TEST(SampledSpeciesStats, ObjectsOfAnEnvironmentAreTheSampleArea)
{
    SurveyWorld w;
    w.addRect(w.a, "plot", 0.0f, 2.0f, 0.0f, 2.0f);
    w.addCircle(w.a, "ring", 7.0f, 7.0f, 1.0f);
    w.addLine(w.a, "wall", kelPosition(0.0f, 5.0f), kelPosition(10.0f, 5.0f));
    w.place({"ant"}, 1.0f, 1.0f);  // in the plot
    w.place({"bee"}, 7.5f, 7.0f);  // in the ring
    w.place({"cat"}, 4.0f, 5.0f);  // on the line: lines hold nothing
    w.place({"fox"}, 3.0f, 3.0f);  // only in the rectangle of the parameters
    auto stat = w.survey("SAMPLED_SPECIES");
    Environment* quadrats = &w.quadrats;
    // The value is passed as the address of a pointer, as the type name "environment" expects
    // here. Once set, the environment's objects replace the square given by Min X to Max Y.
    stat->getParameter("Environment")->setValue(&quadrats, "environment");
    EXPECT_EQ(valuesOf(*stat).getStrings(), texts({"ant", "bee"}));

    // A site without a layer for the environment: an empty sample.
    stat->setSite(w.b);
    EXPECT_TRUE(valuesOf(*stat).getStrings().empty());
}

TEST(SampledSpeciesStats, Description)
{
    StatWorld w;
    // For each id, the result type and the link type it must accept. The three counts deliver a
    // float packet but link as int, while the rates link as float.
    const std::map<kelString, std::pair<kelStatResultType, const char*>> kinds = {
        {"SAMPLED_SPECIES", {SRT_STRING_VECTOR, "string vector"}},
        {"NEW_SAMPLED_SPECIES", {SRT_STRING_VECTOR, "string vector"}},
        {"CUMULATIVE_SAMPLED_SPECIES", {SRT_STRING_VECTOR, "string vector"}},
        {"NUM_SAMPLED_SPECIES", {SRT_FLOAT, "int"}},
        {"NUM_NEW_SAMPLED_SPECIES", {SRT_FLOAT, "int"}},
        {"CUMULATIVE_NUM_SAMPLED_SPECIES", {SRT_FLOAT, "int"}},
        {"IMMIGRATION_RATE", {SRT_FLOAT, "float"}},
        {"EXTINCTION_RATE", {SRT_FLOAT, "float"}},
        {"TURNOVER_RATE", {SRT_FLOAT, "float"}},
    };
    const kelStringVector common = {"Environment", "Sample all species?", "Species to sample",
                                    "Min X", "Max X", "Min Y", "Max Y"};
    for (const auto& entry : kinds) {
        const char* id = entry.first.constData();
        auto stat = makeStat(entry.first, &w.model);
        ASSERT_TRUE(stat) << id;
        EXPECT_EQ(stat->getStatIDString(), entry.first);
        EXPECT_EQ(stat->getStatResultType(), entry.second.first) << id;
        EXPECT_TRUE(stat->acceptsLinkType(entry.second.second)) << id;
        const std::vector<kelValue*> parameters = stat->getParameters();
        // Ten parameters come first, then the seven common ones at positions 10 to 16, and last,
        // at 17, the one that depends on the kind: Time for rates and Sort for the rest. A change
        // in this order breaks the checks below.
        ASSERT_EQ(parameters.size(), 18u) << id;
        for (size_t i = 0; i < common.size(); ++i)
            EXPECT_EQ(parameters[10 + i]->getName(), common[i]) << id;
        const bool isRate = entry.first.endsWith("_RATE");
        EXPECT_EQ(parameters[17]->getName(), kelString(isRate ? "Time" : "Sort")) << id;
        kelDataPacket labels;
        stat->getSuggestedDataLabels(labels);
        EXPECT_EQ(labels.getStrings(), kelStringVector{entry.first}) << id;
    }
    // Another id reaches the class only when made directly: nothing to report.
    SampledSpeciesStat other("OTHER", &w.model);
    EXPECT_EQ(other.getStatResultType(), SRT_NONE);
    EXPECT_FALSE(other.acceptsLinkType("int"));
    EXPECT_TRUE(valuesOf(other).getStrings().empty());
}
