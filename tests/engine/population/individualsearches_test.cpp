#include "engine/population/areasearchgetters.h"
#include "engine/population/randomsearchgetters.h"

#include "engine/population/traitfilter.h"
#include "tests/engine/population/search_world.h"
#include "tests/engine/support/getter_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Vantor;
using namespace SearchWorld;

namespace {

// Foxes f1..f5 and hares h1, h2 at known cells (row = y / 10, column =
// x / 10); f1 is the focal individual of most searches.
class IndividualSearchTest : public ::testing::Test
{
protected:
    explicit IndividualSearchTest(EdgeType edge = EDGE_REFLECTING) : w(edge)
    {
        f1 = w.add(w.fox, 25, 25, 1.0f);  // cell (2, 2)
        f2 = w.add(w.fox, 27, 25, 2.0f);  // cell (2, 2)
        f3 = w.add(w.fox, 35, 25, 3.0f);  // cell (2, 3)
        f4 = w.add(w.fox, 5, 5, 4.0f);    // cell (0, 0)
        f5 = w.add(w.fox, 45, 45, 5.0f);  // cell (4, 4)
        h1 = w.add(w.hare, 26, 26, 1.0f); // cell (2, 2)
        h2 = w.add(w.hare, 15, 25, 2.0f); // cell (2, 1)
        names = {{f1, "f1"}, {f2, "f2"}, {f3, "f3"}, {f4, "f4"}, {f5, "f5"}, {h1, "h1"}, {h2, "h2"}};
    }

    std::vector<std::string> search(IndividualGetter& getter, std::vector<kelPosition> from,
                                    Individual* focal)
    {
        getter.resetGetter();
        std::vector<std::string> found;
        for (Individual* individual : getter.getIndividuals(w.site.get(), from, focal))
            found.push_back(names.at(individual));
        return found;
    }

    void makeWet(int row, int col)
    {
        w.site->createGridEnvLayer(10.0f, &ground, 5, 5);
        static_cast<EngineDoubles::TestDiscreteGridLayer*>(w.site->getDiscreteGridLayer(&ground))
            ->current[row][col] = 1;
    }

    World w;
    EngineDoubles::TestEnvironment ground{"Ground", VARIABLE_DISCRETE, LAYER_GRID, {"Dry", "Wet"}};
    SearchIndividual *f1, *f2, *f3, *f4, *f5, *h1, *h2;
    std::map<Individual*, std::string> names;
};

using Found = std::vector<std::string>;

} // namespace

TEST_F(IndividualSearchTest, AreaSearchesFindTheTableOfIndividuals)
{
    struct Case {
        const char* what;
        std::unique_ptr<IndividualGetter> getter;
        std::vector<kelPosition> from;
        Found found;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, std::unique_ptr<IndividualGetter> getter,
                   std::vector<kelPosition> from, Found found) {
        cases.push_back({what, std::move(getter), std::move(from), std::move(found)});
    };

    auto circle = [&](float r, bool several) -> std::unique_ptr<IndividualGetter> {
        std::unique_ptr<IndividualGetter> g;
        if (several) {
            g = make<CircularMultiSpecIndivGetter>();
            setSpeciesList(*g, {&w.fox, &w.hare});
        } else {
            g = make<CircularSingleSpecIndivGetter>();
            setSpecies(*g, &w.fox);
        }
        set(*g, "Search distance", r, "float");
        return g;
    };
    add("circle: exactly r away is outside", circle(10, false), {{25, 25}}, {"f2"});
    add("circle: just beyond r", circle(10.01f, false), {{25, 25}}, {"f2", "f3"});
    add("circle of two species", circle(10, true), {{25, 25}}, {"f2", "h1"});
    add("circle without radius", circle(0, false), {{25, 25}}, {});
    add("circle without from-position", circle(10, false), {}, {});

    auto rect = [&](float x1, float y1, float x2, float y2, bool several) {
        std::unique_ptr<IndividualGetter> g;
        if (several) {
            g = make<FixedRectMultiSpecIndivGetter>();
            setSpeciesList(*g, {&w.hare, &w.fox});
        } else {
            g = make<FixedRectSingleSpecIndivGetter>();
            setSpecies(*g, &w.fox);
        }
        set(*g, "Lower left x value", x1, "float");
        set(*g, "Lower left y value", y1, "float");
        set(*g, "Upper right x value", x2, "float");
        set(*g, "Upper right y value", y2, "float");
        return g;
    };
    add("fixed rectangle: borders included", rect(35, 25, 45, 45, false), {}, {"f3", "f5"});
    add("fixed rectangle with its corners swapped", rect(45, 45, 35, 25, false), {}, {"f3", "f5"});
    add("fixed rectangle of zero width", rect(35, 0, 35, 50, false), {}, {});
    add("fixed rectangle of two species", rect(10, 20, 30, 30, true), {}, {"h2", "f2", "h1"});

    auto floating = [&](float h) {
        auto g = make<FloatRectSingleSpecIndivGetter1>();
        setSpecies(*g, &w.fox);
        set(*g, "Search distance", h, "float");
        return g;
    };
    add("floating square", floating(10), {{25, 25}}, {"f2", "f3"});
    add("floating square without size", floating(0), {{25, 25}}, {});

    auto block = [&](int g, bool several) {
        std::unique_ptr<IndividualGetter> getter;
        if (several) {
            getter = make<FloatRectMultiSpecIndivGetter2>();
            setSpeciesList(*getter, {&w.fox, &w.hare});
        } else {
            getter = make<FloatRectSingleSpecIndivGetter2>();
            setSpecies(*getter, &w.fox);
        }
        set(*getter, "Grid search distance", int32_t(g), "int");
        return getter;
    };
    add("block of one cell", block(1, false), {{25, 25}}, {"f2"});
    add("block of no cells", block(0, false), {{25, 25}}, {});
    add("block of 3 x 3 cells", block(2, false), {{25, 25}}, {"f2", "f3"});
    add("block of two species", block(2, true), {{25, 25}}, {"h2", "f2", "h1", "f3"});
    add("block cut at the grid's edge", block(2, false), {{5, 5}}, {"f4"});

    auto trajectory = [&](float width) {
        auto g = make<TrajectoryMultiSpecIndivGetter>();
        setSpeciesList(*g, {&w.fox, &w.hare});
        set(*g, "Search distance", width, "float");
        return g;
    };
    add("trajectory", trajectory(1), {{0, 25}, {50, 25}}, {"h2", "f2", "f3"});
    add("trajectory needs two from-positions", trajectory(1), {{0, 25}}, {});

    for (Case& c : cases)
        EXPECT_EQ(search(*c.getter, c.from, f1), c.found) << c.what;
}

TEST_F(IndividualSearchTest, SearchesWithoutSpeciesOrGridFindNothing)
{
    auto single = make<CircularSingleSpecIndivGetter>();
    set(*single, "Search distance", 20.0f, "float");
    EXPECT_TRUE(search(*single, {{25, 25}}, nullptr).empty());
    auto several = make<CircularMultiSpecIndivGetter>();
    set(*several, "Search distance", 20.0f, "float");
    EXPECT_TRUE(search(*several, {{25, 25}}, nullptr).empty());
    setSpecies(*single, &w.fox);
    single->resetGetter();
    EXPECT_TRUE(single->getIndividuals(nullptr, {{25, 25}}, nullptr).empty());
}

TEST_F(IndividualSearchTest, EnvironmentStatesFilterTheSearchesThatApplyThem)
{
    makeWet(2, 3); // where f3 stands
    const kelStringVector wet{"Wet"};
    Environment* environment = &ground;

    auto single = make<CircularSingleSpecIndivGetter>();
    setSpecies(*single, &w.fox);
    set(*single, "Search distance", 15.0f, "float");
    set(*single, "Environment", environment, "environment");
    EXPECT_EQ(search(*single, {{25, 25}}, f1), Found{}); // no allowed state: nobody
    set(*single, "Allowed environment states", wet, "string vector");
    EXPECT_EQ(search(*single, {{25, 25}}, f1), Found{"f3"});

    auto several = make<CircularMultiSpecIndivGetter>();
    setSpeciesList(*several, {&w.fox, &w.hare});
    set(*several, "Search distance", 15.0f, "float");
    set(*several, "Environment", environment, "environment");
    set(*several, "Allowed environment states", wet, "string vector");
    EXPECT_EQ(search(*several, {{25, 25}}, f1), Found{"f3"});

    auto rect = make<FixedRectMultiSpecIndivGetter>();
    setSpeciesList(*rect, {&w.fox});
    set(*rect, "Upper right x value", 40.0f, "float");
    set(*rect, "Upper right y value", 40.0f, "float");
    set(*rect, "Environment", environment, "environment");
    set(*rect, "Allowed environment states", wet, "string vector");
    Found inRect = search(*rect, {}, f1); // in the grid's own order
    std::sort(inRect.begin(), inRect.end());
    EXPECT_EQ(inRect, (Found{"f2", "f3", "f4"}));

    // A site without a grid of the environment lets everyone pass.
    EngineDoubles::TestEnvironment elsewhere{"Rock", VARIABLE_DISCRETE, LAYER_GRID, {"Bare"}};
    Environment* missing = &elsewhere;
    set(*single, "Environment", missing, "environment");
    EXPECT_EQ(search(*single, {{25, 25}}, f1), (Found{"f2", "f3"}));
}

namespace {

class WrappingSearchTest : public IndividualSearchTest
{
protected:
    WrappingSearchTest() : IndividualSearchTest(EDGE_WRAPAROUND) {}
};

} // namespace

TEST_F(WrappingSearchTest, BlockAtTheEdgeContinuesOnTheOppositeEdge)
{
    auto block = make<FloatRectSingleSpecIndivGetter2>();
    setSpecies(*block, &w.fox);
    set(*block, "Grid search distance", int32_t(2), "int");
    EXPECT_EQ(search(*block, {{5, 5}}, nullptr), (Found{"f5", "f4"}));
}

TEST_F(IndividualSearchTest, TraitFiltersFromTheElementChainInOrder)
{
    auto element = GetterDoubles::parse(
        "<InfoGetter><InfoGetterName>Circular Individual Search (Single Species)</InfoGetterName>"
        "<InfoGetterID>near</InfoGetterID>"
        "<TraitFilter><TraitFilterType>Quantitative</TraitFilterType>"
        "<Parameter><ParameterName>Trait to filter</ParameterName><SpeciesTraitParameterValue>"
        "<SpeciesName>Fox</SpeciesName><TraitName>Size</TraitName></SpeciesTraitParameterValue>"
        "</Parameter><Parameter><ParameterName>Filter trait threshold</ParameterName>"
        "<ParameterValue>1.5</ParameterValue></Parameter>"
        "<Parameter><ParameterName>Trait filter type</ParameterName>"
        "<ParameterValue>greaterthan</ParameterValue></Parameter></TraitFilter>"
        "<TraitFilter><TraitFilterType>Quantitative</TraitFilterType>"
        "<Parameter><ParameterName>Trait to filter</ParameterName><SpeciesTraitParameterValue>"
        "<SpeciesName>Fox</SpeciesName><TraitName>Size</TraitName></SpeciesTraitParameterValue>"
        "</Parameter><Parameter><ParameterName>Filter trait threshold</ParameterName>"
        "<ParameterValue>4.5</ParameterValue></Parameter>"
        "<Parameter><ParameterName>Trait filter type</ParameterName>"
        "<ParameterValue>lessthan</ParameterValue></Parameter></TraitFilter>"
        "<TraitFilter><TraitFilterType>colour</TraitFilterType></TraitFilter>"
        "<Parameter><ParameterName>Species to search for</ParameterName>"
        "<ParameterValue>Fox</ParameterValue></Parameter>"
        "<Parameter><ParameterName>Search distance</ParameterName>"
        "<ParameterValue>50</ParameterValue></Parameter></InfoGetter>");
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context(&w.model, links, errors);
    std::unique_ptr<InfoGetter> loaded(InfoGetter::loadGetter(element.get(), context));
    ASSERT_NE(loaded, nullptr);
    loaded->setPtrParameterValues(errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].constData());
    auto* getter = dynamic_cast<CircularSingleSpecIndivGetter*>(loaded.get());
    ASSERT_NE(getter, nullptr);
    EXPECT_EQ(getter->getTraitFilters().size(), 2u);
    // Sizes 2, 3 and 4 pass both filters; f1 (1) fails the first, f5 (5) the second.
    EXPECT_EQ(search(*getter, {{25, 25}}, nullptr), (Found{"f4", "f2", "f3"}));
}

TEST_F(IndividualSearchTest, OlderSingleFilterFormSharesItsParametersWithTheGetter)
{
    auto element = GetterDoubles::parse(
        "<InfoGetter><InfoGetterName>Pick Random From All</InfoGetterName>"
        "<InfoGetterID>any</InfoGetterID><HasTraitFilter>true</HasTraitFilter>"
        "<TraitFilterType>discrete</TraitFilterType>"
        "<Parameter><ParameterName>Species to search for</ParameterName>"
        "<ParameterValue>Fox</ParameterValue></Parameter>"
        "<Parameter><ParameterName>Trait to filter</ParameterName><SpeciesTraitParameterValue>"
        "<SpeciesName>Fox</SpeciesName><TraitName>Colour</TraitName></SpeciesTraitParameterValue>"
        "</Parameter><Parameter><ParameterName>Filter trait states</ParameterName>"
        "<ParameterValue>Grey</ParameterValue></Parameter></InfoGetter>");
    f3->state = "Grey";
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context(&w.model, links, errors);
    std::unique_ptr<InfoGetter> loaded(InfoGetter::loadGetter(element.get(), context));
    ASSERT_NE(loaded, nullptr);
    loaded->setPtrParameterValues(errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].constData());
    auto* getter = dynamic_cast<RandomFromAllIndivGetter*>(loaded.get());
    ASSERT_NE(getter, nullptr);
    ASSERT_EQ(getter->getTraitFilters().size(), 1u);
    EXPECT_EQ(getter->getParameter("Filter trait states"),
              getter->getTraitFilters()[0]->getParameter("Filter trait states"));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(search(*getter, {}, nullptr), Found{"f3"});
    // Every fox fails: nothing, without endless redraws.
    f3->state = "Red";
    EXPECT_EQ(search(*getter, {}, nullptr), Found{});
}

TEST_F(IndividualSearchTest, RandomSearchDrawsTheWholeAndFractionalNumber)
{
    auto getter = make<RandomSingleSpecIndivGetter>();
    setSpecies(*getter, &w.fox);
    set(*getter, "Number of individuals", 9.0f, "float");
    EXPECT_EQ(search(*getter, {}, f1), (Found{"f2", "f3", "f4", "f5"}));

    // 2.5 of four candidates: two or three draws, three about half the time.
    set(*getter, "Number of individuals", 2.5f, "float");
    std::map<size_t, int> sizes;
    for (int i = 0; i < 400; ++i) {
        const Found found = search(*getter, {}, f1);
        ++sizes[found.size()];
        for (const std::string& name : found)
            EXPECT_NE(name, "f1");
    }
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_GT(sizes[2], 150);
    EXPECT_GT(sizes[3], 150);

    set(*getter, "Number of individuals", 0.0f, "float");
    EXPECT_EQ(search(*getter, {}, f1), Found{});
}

TEST_F(IndividualSearchTest, PickRandomFromAllIsUniformAndNeverTheFocal)
{
    auto getter = make<RandomFromAllIndivGetter>();
    setSpecies(*getter, &w.hare);
    std::map<std::string, int> picks;
    for (int i = 0; i < 400; ++i) {
        const Found found = search(*getter, {}, h1);
        ASSERT_EQ(found.size(), 1u);
        ++picks[found[0]];
        EXPECT_EQ(names.at(getter->getIndividual(nullptr, {}, nullptr)), found[0]);
    }
    EXPECT_EQ(picks, (std::map<std::string, int>{{"h2", 400}}));

    setSpecies(*getter, &w.fox);
    picks.clear();
    for (int i = 0; i < 800; ++i)
        ++picks[search(*getter, {}, f1).at(0)];
    EXPECT_EQ(picks.size(), 4u);
    for (const auto& pick : picks)
        EXPECT_GT(pick.second, 120) << pick.first;
}
