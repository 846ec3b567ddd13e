#include "engine/population/closestsearchgetters.h"

#include "engine/parameters/speciesnumbermapparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/quanttraitfilter.h"
#include "tests/engine/population/search_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace Vantor;
using namespace SearchWorld;

namespace {

using Found = std::vector<std::string>;

struct Placed {
    const char* name;
    bool fox; // else a hare
    float x, y;
    float value;
};

// One world per case: the named individuals at their points (cell = y / 10,
// x / 10 of the 5 x 5 grid).
class Scene
{
public:
    explicit Scene(const std::vector<Placed>& placed)
    {
        for (const Placed& p : placed) {
            SearchIndividual* individual = w.add(p.fox ? w.fox : w.hare, p.x, p.y, p.value);
            byName[p.name] = individual;
            names[individual] = p.name;
        }
    }

    Found search(IndividualGetter& getter, std::vector<kelPosition> from, const char* focal)
    {
        getter.resetGetter();
        Individual* focalIndividual = focal ? byName.at(focal) : nullptr;
        Found found;
        for (Individual* individual : getter.getIndividuals(w.site.get(), from, focalIndividual))
            found.push_back(names.at(individual));
        return found;
    }

    World w;
    std::map<std::string, SearchIndividual*> byName;
    std::map<Individual*, std::string> names;
};

std::unique_ptr<ClosestSingleSpecIndivGetter> closest(Scene& s, float distance, int count,
                                                      const char* limit = "none",
                                                      bool ordered = false)
{
    auto getter = make<ClosestSingleSpecIndivGetter>();
    setSpecies(*getter, &s.w.fox);
    set(*getter, "Maximum search distance", distance, "float");
    set(*getter, "Number of individuals to find", int32_t(count), "int");
    set(*getter, "Search limited to", kelString(limit), "string");
    set(*getter, "Order individuals", ordered, "bool");
    return getter;
}

std::unique_ptr<ClosestMultiSpecIndivGetter> closestOfBoth(Scene& s, float distance, int count)
{
    auto getter = make<ClosestMultiSpecIndivGetter>();
    setSpeciesList(*getter, {&s.w.fox, &s.w.hare});
    set(*getter, "Maximum search distance", distance, "float");
    set(*getter, "Number of individuals to find", int32_t(count), "int");
    return getter;
}

// The focal fox F in cell (2, 2); in ring 1 a (cell (2, 3), 6 away) and b
// (cell (1, 1), 7.8 away); in ring 2 c (cell (2, 4), 16 away) and e (cell
// (0, 2), 20 away); g above F in ring 1 (11 away); a hare in F's cell.
const std::vector<Placed> kRings = {
    {"F", true, 25, 25, 1},  {"a", true, 31, 25, 1}, {"b", true, 19.5f, 19.5f, 3},
    {"c", true, 41, 25, 1},  {"e", true, 25, 5, 1},  {"h", false, 26, 25, 1},
};

} // namespace

TEST(ClosestSearch, SingleSpeciesRingsGiveTheTableOfIndividuals)
{
    struct Case {
        const char* what;
        std::vector<Placed> placed;
        std::function<std::unique_ptr<IndividualGetter>(Scene&)> getter;
        std::vector<kelPosition> from;
        const char* focal;
        Found found;
    };
    const Case cases[] = {
        {"the nearest of ring 1 when ring 0 holds only the focal fox", kRings,
         [](Scene& s) { return closest(s, 50, 1); }, {{25, 25}}, "F", {"a"}},
        {"two of ring 1 in ring order", kRings, [](Scene& s) { return closest(s, 50, 2); },
         {{25, 25}}, "F", {"b", "a"}},
        {"two of ring 1 nearest first", kRings,
         [](Scene& s) { return closest(s, 50, 2, "none", true); }, {{25, 25}}, "F", {"a", "b"}},
        {"ring 2 replaces ring 1 when neither is enough", kRings,
         [](Scene& s) { return closest(s, 50, 3); }, {{25, 25}}, "F", {"c", "e"}},
        {"exactly at the maximum distance is found", kRings,
         [](Scene& s) { return closest(s, 6, 1); }, {{25, 25}}, "F", {"a"}},
        {"just beyond it is not, though inside the window", kRings,
         [](Scene& s) { return closest(s, 5.9f, 1); }, {{25, 25}}, "F", {}},
        {"distance 0 finds only who stands on the point",
         {{"F", true, 25, 25, 1}, {"z", true, 25, 25, 1}, {"a", true, 26, 25, 1}},
         [](Scene& s) { return closest(s, 0, 1); }, {{25, 25}}, "F", {"z"}},
        {"a nearer individual across a corner in ring 2 is not considered",
         {{"b", true, 11, 11, 1}, {"d", true, 40, 40, 1}},
         [](Scene& s) { return closest(s, 50, 1); }, {{29, 29}}, nullptr, {"b"}},
        {"limited to up: rows below the focal row are never searched",
         {{"b", true, 19.5f, 19.5f, 1}, {"g", true, 25, 36, 1}},
         [](Scene& s) { return closest(s, 50, 1, "up"); }, {{25, 25}}, nullptr, {"g"}},
        {"no limit: the nearer one below",
         {{"b", true, 19.5f, 19.5f, 1}, {"g", true, 25, 36, 1}},
         [](Scene& s) { return closest(s, 50, 1); }, {{25, 25}}, nullptr, {"b"}},
        {"a clipped ring lists the corner cell again",
         {{"x", true, 6, 6, 1}, {"y", true, 5, 15, 1}},
         [](Scene& s) { return closest(s, 15, 2, "left"); }, {{5, 5}}, nullptr, {"x", "x"}},
        {"ring 0 and ring 2 kept by the several-species search",
         {{"p", true, 26, 25, 1}, {"q", true, 41, 25, 1}},
         [](Scene& s) { return closestOfBoth(s, 50, 2); }, {{25, 25}}, nullptr, {"p", "q"}},
        {"only ring 2 kept by the single-species search",
         {{"p", true, 26, 25, 1}, {"q", true, 41, 25, 1}},
         [](Scene& s) { return closest(s, 50, 2); }, {{25, 25}}, nullptr, {"q"}},
        {"several species, nearest within the distance", kRings,
         [](Scene& s) { return closestOfBoth(s, 50, 1); }, {{25, 25}}, "F", {"h"}},
        {"no from-position", kRings, [](Scene& s) { return closest(s, 50, 1); }, {}, "F", {}},
        {"count 0", kRings, [](Scene& s) { return closest(s, 50, 0); }, {{25, 25}}, "F", {}},
    };
    for (const Case& c : cases) {
        Scene scene(c.placed);
        auto getter = c.getter(scene);
        EXPECT_EQ(scene.search(*getter, c.from, c.focal), c.found) << c.what;
    }
}

// A filter drops candidates from the middle of a ring: the distances of
// the rest must still be theirs. Of ring 1, a (14 away, size 1) is left out;
// b (7.8 away, cell (1, 1)) comes first in ring order and d (6.5 away, cell
// (3, 2)) last, so nearest first turns their order round.
TEST(ClosestSearch, FilteredCandidatesKeepTheirOwnDistances)
{
    const std::vector<Placed> placed = {
        {"F", true, 25, 25, 1},   {"a", true, 39, 25, 1}, {"b", true, 19.5f, 19.5f, 3},
        {"d", true, 25, 31.5f, 5}, {"h", false, 26, 25, 9},
    };
    for (const bool ordered : {false, true}) {
        SCOPED_TRACE(ordered ? "ordered" : "in ring order");
        Scene scene(placed);
        auto getter = closest(scene, 50, 2, "none", ordered);
        // The getter owns its filters.
        auto* filter = new QuantTraitFilter(&scene.w.model);
        const SpeciesTraitPair pair(&scene.w.fox, &scene.w.size);
        filter->getParameter(TraitFilter::kTraitToFilter)->setValue(&pair, "species trait");
        const kelString type("greater than");
        filter->getParameter(QuantTraitFilter::kFilterType)->setValue(&type, "string");
        const float threshold = 2.0f;
        filter->getParameter(QuantTraitFilter::kThreshold)->setValue(&threshold, "float");
        getter->addTraitFilter(filter);
        EXPECT_EQ(scene.search(*getter, {{25, 25}}, "F"),
                  ordered ? (Found{"d", "b"}) : (Found{"b", "d"}));
        set(*getter, "Number of individuals to find", int32_t(1), "int");
        EXPECT_EQ(scene.search(*getter, {{25, 25}}, "F"), Found{"d"});
        EXPECT_EQ(scene.search(*getter, {{20, 20}}, "F"), Found{"b"});
    }
}

// The limit is parsed once, but a change to it counts from the next search.
TEST(ClosestSearch, ALimitChangedBetweenSearchesCountsAtTheNext)
{
    Scene scene({{"b", true, 19.5f, 19.5f, 1}, {"g", true, 25, 36, 1}});
    auto getter = closest(scene, 50, 1, "up");
    EXPECT_EQ(scene.search(*getter, {{25, 25}}, nullptr), Found{"g"});
    set(*getter, "Search limited to", kelString("none"), "string");
    EXPECT_EQ(scene.search(*getter, {{25, 25}}, nullptr), Found{"b"});
    set(*getter, "Search limited to", kelString("up"), "string");
    EXPECT_EQ(scene.search(*getter, {{25, 25}}, nullptr), Found{"g"});
}

// One getter keeps its lists from search to search: what it held choosing
// the nearest for one point must not count for the next.
TEST(ClosestSearch, ASearchChoosesAsAFreshGetterWouldAfterOthers)
{
    const std::vector<kelPosition> points = {{25, 25}, {41, 25}, {5, 5}, {25, 5}, {19, 19}};
    for (const bool ordered : {false, true}) {
        for (const int count : {2, 3}) {
            SCOPED_TRACE(std::string(ordered ? "ordered" : "in ring order") + ", count " +
                         std::to_string(count));
            Scene scene(kRings);
            auto reused = closest(scene, 50, count, "none", ordered);
            for (const kelPosition& point : points) {
                auto fresh = closest(scene, 50, count, "none", ordered);
                const Found expected = scene.search(*fresh, {point}, nullptr);
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(scene.search(*reused, {point}, nullptr), expected)
                    << point.x << ", " << point.y;
            }
        }
    }
}

TEST(ClosestSearch, NSRanksEveryIndividualByItsNearestFromPosition)
{
    Scene s({{"F", true, 25, 25, 1},
             {"a", true, 31, 25, 1},
             {"low", true, 5, 5, 1},
             {"high", true, 45, 45, 1},
             {"h", false, 1, 1, 1}});
    auto getter = make<ClosestSingleSpecNSIndivGetter>();
    setSpecies(*getter, &s.w.fox);
    const std::vector<kelPosition> corners{{0, 0}, {50, 50}};
    EXPECT_EQ(s.search(*getter, corners, "F"), Found{"low"}); // tie with "high": the first
    set(*getter, "Number of individuals", 2.0f, "float");
    EXPECT_EQ(s.search(*getter, corners, "F"), (Found{"low", "high"}));
    EXPECT_EQ(s.search(*getter, {{30, 25}}, "F"), (Found{"a", "high"}));
    // Nothing to be near to; never an empty entry.
    EXPECT_EQ(s.search(*getter, {}, "F"), Found{});
    set(*getter, "Number of individuals", 3.0f, "float");
    EXPECT_EQ(s.search(*getter, {}, "F"), (Found{"a", "low", "high"}));
    set(*getter, "Number of individuals", 0.0f, "float");
    EXPECT_EQ(s.search(*getter, corners, "F"), Found{});
}

TEST(ClosestSearch, SimilarTraitAcceptsByHowCloseTheValuesAre)
{
    Scene s(kRings); // F has 1; in ring 1, b (3) is listed before a (1)
    auto similar = [&](float selectivity, Trait* trait) {
        auto getter = make<SingleSpecSimilarTraitIndivGetter>();
        setSpecies(*getter, &s.w.fox);
        set(*getter, "Maximum search distance", 50.0f, "float");
        set(*getter, "Trait to match", SpeciesTraitPair(&s.w.fox, trait), "species trait");
        set(*getter, "Selectivity", selectivity, "float");
        return getter;
    };
    EXPECT_EQ(s.search(*similar(0, &s.w.size), {{25, 25}}, "F"), Found{"b"});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(s.search(*similar(100, &s.w.size), {{25, 25}}, "F"), Found{"a"});
    EXPECT_EQ(s.search(*similar(0, &s.w.colour), {{25, 25}}, "F"), Found{});
    EXPECT_EQ(s.search(*similar(0, &s.w.size), {{25, 25}}, nullptr), Found{});
}

TEST(ClosestSearch, OrderedSpeciesGroupsTheNearestBySpeciesOrder)
{
    Scene s({{"F", true, 25, 25, 1},
             {"a", true, 31, 25, 1},
             {"hh", false, 33, 25, 1},
             {"b", true, 19.5f, 19.5f, 1}});
    auto getter = make<ClosestOrderedSpecIndivGetter>();
    bool ordered = false;
    getter->getParameter("Order individuals")->getValue(&ordered, "bool", 0);
    EXPECT_TRUE(ordered);
    setSpeciesList(*getter, {&s.w.hare, &s.w.fox});
    set(*getter, "Maximum search distance", 50.0f, "float");
    set(*getter, "Number of individuals to find", int32_t(3), "int");
    EXPECT_EQ(s.search(*getter, {{25, 25}}, "F"), (Found{"hh", "a", "b"}));
    set(*getter, "Number of individuals to find", int32_t(2), "int");
    EXPECT_EQ(s.search(*getter, {{25, 25}}, "F"), (Found{"hh", "a"}));
    // The search leaves its parameter as it was.
    int32_t count = 0;
    getter->getParameter("Number of individuals to find")->getValue(&count, "int", 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(s.search(*getter, {}, "F"), Found{});
}

TEST(ClosestSearch, PreferredAcceptsBySpeciesPreference)
{
    Scene s({{"F", true, 25, 25, 1}, {"hh", false, 26, 25, 1}, {"a", true, 31, 25, 1}});
    auto preferred = [&](float fox, float hare, bool normalize) {
        auto getter = make<ClosestPreferredIndivGetter>();
        setSpeciesList(*getter, {&s.w.fox, &s.w.hare});
        set(*getter, "Maximum search distance", 50.0f, "float");
        std::map<Species*, float> preferences{{&s.w.fox, fox}, {&s.w.hare, hare}};
        set(*getter, "Species preferences", preferences, "species number map");
        set(*getter, "Normalize map?", normalize, "bool");
        return getter;
    };
    // {fox 2, hare 1} normalised: foxes always, the nearer hare half the time.
    std::map<std::string, int> picks;
    for (int i = 0; i < 400; ++i)
        ++picks[s.search(*preferred(2, 1, true), {{25, 25}}, "F").at(0)];
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_GT(picks["hh"], 150);
    EXPECT_GT(picks["a"], 150);
    // Not normalised, a preference of 1 always accepts; below 0 never.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(s.search(*preferred(2, 1, false), {{25, 25}}, "F"), Found{"hh"});
        EXPECT_EQ(s.search(*preferred(-1, -1, false), {{25, 25}}, "F"), Found{});
    }
}
