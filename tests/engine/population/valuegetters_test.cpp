/*
 * Checks the getters that answer a constant from their parameter and those that read a trait value
 * from the focal individual or the site. The doubles answer preset values, so a test sees where a
 * getter looked. Each test makes a getter, sets its parameter by name and then asks with a focal
 * individual and a site, either of which may be null. Where something needed is absent, the getter
 * must give a neutral answer: 0, an empty string, a null pointer or an empty list.
 */
#include "engine/population/constantgetters.h"
#include "engine/population/traitvaluegetters.h"

#include "engine/core/individual.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/quanttraitimp.h"
#include "tests/engine/support/site_doubles.h"
#include "toolkit/values/kelvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Vantor;
using EngineDoubles::TestEnvironment;
using EngineDoubles::TestModelSite;

namespace {

class NamedSpecies : public Species
{
public:
    explicit NamedSpecies(kelString name) : mName(std::move(name)) {}
    kelString getName() override { return mName; }

private:
    kelString mName;
};

// An individual that answers one number, one state and one list for every
// trait, and stands at a fixed place.
class ValueIndividual : public Individual
{
public:
    // Only the pointer is kept, so the species has to outlive the individual.
    explicit ValueIndividual(Species* species) : species(species) {}
    Species* getSpecies() override { return species; }
    kelPosition getPosition() override { return position; }
    // The trait passed in is ignored. A test can tell that this individual was asked, but not for
    // which trait.
    float getQuantTraitValue(Trait*) override { return number; }
    kelString getDiscreteTraitValue(Trait*) override { return state; }
    std::vector<Individual*> getIndividualTraitValue(Trait*) override { return held; }

    Species* species;
    kelPosition position{3.0f, 4.0f};
    float number = 0.0f;
    kelString state;
    std::vector<Individual*> held;
};

// A site with a time step, traits by name and pointer, and one environment
// state for every point, which it records.
class ValueSite : public SimulationSite
{
public:
    uint32_t getTimestep() override { return timestep; }
    // An unknown name is entered with 0 and not reported, so tests preset a number other than 0 to
    // see that the right name was asked.
    float getQuantTraitValue(kelString name) override { return numbers[name]; }
    // The pointer serves only to get the name, so both overloads read the same entry.
    float getQuantTraitValue(Trait* trait) override { return numbers[trait->getName()]; }
    kelString getDiscreteTraitValue(kelString name) override { return states[name]; }
    kelString getDiscreteEnvironmentValueAtPoint(Environment*, float x, float y) override
    {
        // The point is kept so that a test can check where the getter looked; the environment
        // asked about is not recorded.
        askedAt = kelPosition(x, y);
        return "Wet";
    }

    uint32_t timestep = 0;
    std::map<kelString, float> numbers;
    std::map<kelString, kelString> states;
    kelPosition askedAt;
};

class RunningSite : public TestModelSite
{
public:
    RunningSite() : TestModelSite("Meadow", kelRect()) {}
    // Hands out its own ValueSite, which is how a test tells a model site from the simulation site
    // that belongs to it.
    SimulationSite* getSimulationSite() override { return &simulation; }
    ValueSite simulation;
};

template <typename Getter>
std::unique_ptr<Getter> make(const char* name)
{
    return std::make_unique<Getter>(name, "nick", nullptr);
}

template <typename T>
void set(InfoGetter& getter, const char* parameter, const T& value, const char* type)
{
    // A missing parameter ends only this helper and not the calling test, which goes on with the
    // parameter unset.
    ASSERT_NE(getter.getParameter(parameter), nullptr) << parameter;
    // The value goes in by address with its type given as text, and nothing compares the two. T
    // must be exactly the type the text stands for.
    getter.getParameter(parameter)->setValue(&value, type);
}

// The focal individual is a vole, while the tests put the mouse into the parameter, so that a
// getter which compares species would be found out.
struct TraitWorld {
    NamedSpecies mouse{"Mouse"};
    NamedSpecies vole{"Vole"};
    QuantTraitImp size{"Size", nullptr, false, false, 0.0f, 0.0f, 0.0f};
    DiscreteTraitImp colour{"Colour", nullptr, false, {"Red", "Grey"}, "Red"};
    ValueIndividual focal{&vole};
    ValueSite site;
};

} // namespace

// A constant getter must not depend on whom or where it is asked, so it is asked both with and
// without a focal individual and site. Before the parameter is set, the number is 0 and the
// species and site are null.
TEST(ConstantGetters, AnswerTheirParameterWhateverTheFocalAndSite)
{
    ValueSite site;
    NamedSpecies mouse("Mouse");
    ValueIndividual someone(&mouse);

    auto number = make<NumberConstantGetter>("Number Constant");
    EXPECT_EQ(number->getNumber(nullptr, nullptr), 0.0f);
    set(*number, "Constant", 2.5f, "float");
    EXPECT_EQ(number->getNumber(&someone, &site), 2.5f);
    EXPECT_EQ(number->getNumber(nullptr, nullptr), 2.5f);
    // The getter remembers the answer it gave last, and this reads it without asking again.
    EXPECT_EQ(number->getLastValue(), 2.5f);
    EXPECT_EQ(number->getInfoType(), kNumericalInfo);

    auto text = make<StringConstantGetter>("String Constant");
    set(*text, "Constant", kelString("north"), "string");
    EXPECT_EQ(text->getString(&someone, &site), kelString("north"));
    EXPECT_EQ(text->getLastText(), kelString("north"));
    EXPECT_EQ(text->getInfoType(), kStringInfo);

    auto species = make<SpeciesConstantGetter>("Species Constant");
    EXPECT_EQ(species->getSpecies(&someone, &site), nullptr);
    // The variable has the base type on purpose. Passing &mouse itself would make T a NamedSpecies
    // pointer, while the parameter takes the address of a Species pointer.
    Species* chosen = &mouse;
    set(*species, "Species", chosen, "species");
    EXPECT_EQ(species->getSpecies(nullptr, nullptr), &mouse);
    EXPECT_EQ(species->getInfoType(), kSpeciesInfo);

    auto siteConstant = make<SiteConstantGetter>("Site Constant");
    EXPECT_EQ(siteConstant->getSite(&someone, &site), nullptr);
    RunningSite meadow;
    ModelSite* modelSite = &meadow;
    set(*siteConstant, "Site", modelSite, "site");
    // The parameter holds a model site, but the answer is the simulation site that belongs to it.
    EXPECT_EQ(siteConstant->getSite(&someone, &site), &meadow.simulation);
    EXPECT_EQ(siteConstant->getInfoType(), kSiteInfo);

    // The answer is the site passed in, not one looked up through the individual, so it also works
    // when the individual is null.
    auto here = make<SiteOfIndividualGetter>("Site Of Individual");
    EXPECT_EQ(here->getSite(&someone, &site), &site);
    EXPECT_EQ(here->getSite(nullptr, &meadow.simulation), &meadow.simulation);
}

// The answer is the remainder of the time step by the cycle: 23 in a cycle of 10 gives 3, and 20
// gives 0. A cycle of zero or less means no cycle and the time step comes back as it is, which
// also avoids dividing by zero.
TEST(ConstantGetters, CurrentTimestepWithinACycle)
{
    const struct {
        uint32_t timestep;
        int cycle;
        float answer;
    } cases[] = {{23, 10, 3.0f}, {23, 0, 23.0f}, {20, 10, 0.0f}, {7, -4, 7.0f}, {0, 3, 0.0f}};
    for (const auto& c : cases) {
        ValueSite site;
        site.timestep = c.timestep;
        auto getter = make<CurrentTimeGetter>("Current Timestep");
        set(*getter, "Timesteps per cycle", int32_t(c.cycle), "int");
        EXPECT_EQ(getter->getNumber(nullptr, &site), c.answer) << c.timestep << " " << c.cycle;
    }
    EXPECT_EQ(make<CurrentTimeGetter>("Current Timestep")->getNumber(nullptr, nullptr), 0.0f);
}

// These two getters use only the trait of the pair and do not compare the pair's species with that
// of the focal individual. The getter for individual traits further down does compare them.
TEST(TraitValueGetters, SpeciesTraitsReadTheFocalIndividualWhateverItsSpecies)
{
    TraitWorld w;
    w.focal.number = 1.5f;
    w.focal.state = "Grey";

    auto quant = make<SpeciesQuantTraitValueGetter>("Species Quant Trait Value");
    auto discrete = make<SpeciesDiscreteTraitValueGetter>("Species Discrete Trait Value");
    // The individual would answer 1.5, so the 0 shows that it is not asked before a trait is
    // chosen.
    EXPECT_EQ(quant->getNumber(&w.focal, &w.site), 0.0f);
    EXPECT_EQ(discrete->getString(&w.focal, &w.site), kelString(""));

    // The parameter's species is the mouse; the focal individual is a vole.
    set(*quant, "Trait", SpeciesTraitPair(&w.mouse, &w.size), "species trait");
    set(*discrete, "Trait", SpeciesTraitPair(&w.mouse, &w.colour), "species trait");
    EXPECT_EQ(quant->getNumber(&w.focal, &w.site), 1.5f);
    EXPECT_EQ(quant->getLastValue(), 1.5f);
    // The value comes from the individual alone, so a null site does no harm.
    EXPECT_EQ(discrete->getString(&w.focal, nullptr), kelString("Grey"));
    EXPECT_EQ(discrete->getLastText(), kelString("Grey"));

    // Without a focal individual there is nothing to read.
    EXPECT_EQ(quant->getNumber(nullptr, &w.site), 0.0f);
    EXPECT_EQ(discrete->getString(nullptr, &w.site), kelString(""));
}

TEST(TraitValueGetters, SiteTraitsByParameterAndByName)
{
    TraitWorld w;
    w.site.numbers["Size"] = 4.0f;
    w.site.numbers["Depth"] = 7.0f;
    w.site.states["Water"] = "Muddy";
    RunningSite meadow;

    auto byTrait = make<SiteTraitValueGetter>("Site Trait Value");
    EXPECT_EQ(byTrait->getNumber(nullptr, &w.site), 0.0f);
    set(*byTrait, "Trait", SiteTraitPair(&meadow, &w.size), "site trait");
    // The pair names the meadow, yet the number comes from the site passed in; the meadow's own
    // simulation has no entry and would have given 0.
    EXPECT_EQ(byTrait->getNumber(nullptr, &w.site), 4.0f);
    EXPECT_EQ(byTrait->getNumber(nullptr, nullptr), 0.0f);

    // This getter and the next take the trait's name as plain text and look it up in the site at
    // the time of asking.
    auto quant = make<SiteQuantTraitValueGetter>("Site Quant Trait Value");
    set(*quant, "Trait", kelString("Depth"), "string");
    EXPECT_EQ(quant->getNumber(&w.focal, &w.site), 7.0f);
    EXPECT_EQ(quant->getLastValue(), 7.0f);

    auto discrete = make<SiteDiscreteTraitValueGetter>("Site Discrete Trait Value");
    set(*discrete, "Trait", kelString("Water"), "string");
    EXPECT_EQ(discrete->getString(&w.focal, &w.site), kelString("Muddy"));
    EXPECT_EQ(discrete->getString(&w.focal, nullptr), kelString(""));
}

TEST(TraitValueGetters, DiscreteEnvironmentStateUnderTheFocalIndividual)
{
    TraitWorld w;
    TestEnvironment ground("Ground", VARIABLE_DISCRETE, LAYER_GRID, {"Dry", "Wet"});
    TestEnvironment heat("Heat", VARIABLE_QUANTITATIVE, LAYER_GRID);
    auto getter = make<DiscreteEnvironmentStateGetter>("Discrete Environment State Value");
    EXPECT_EQ(getter->getString(&w.focal, &w.site), kelString(""));

    Environment* environment = &heat;
    set(*getter, "Environment", environment, "environment");
    // The site double would answer "Wet" for any environment, so the empty text shows that the
    // getter turns down an environment that is not discrete before it asks.
    EXPECT_EQ(getter->getString(&w.focal, &w.site), kelString(""));

    environment = &ground;
    set(*getter, "Environment", environment, "environment");
    EXPECT_EQ(getter->getString(&w.focal, &w.site), kelString("Wet"));
    // The state is looked up at the focal individual's own position.
    EXPECT_EQ(w.site.askedAt, kelPosition(3.0f, 4.0f));
    EXPECT_EQ(getter->getLastText(), kelString("Wet"));
    EXPECT_EQ(getter->getString(nullptr, &w.site), kelString(""));
}

// Two conditions must hold before the list is read: the focal individual is of the parameter's
// species, and the trait is one that holds individuals. The other rows break one condition each or
// leave the focal individual out.
TEST(TraitValueGetters, IndividualTraitValueOfTheFocalIndividual)
{
    NamedSpecies ant("Ant");
    NamedSpecies aphid("Aphid");
    ValueIndividual first(&aphid), second(&aphid);
    ValueIndividual focal(&ant), stranger(&aphid);
    focal.held = {&first, &second};
    stranger.held = {&first};
    QuantTraitImp size{"Size", nullptr, false, false, 0.0f, 0.0f, 0.0f};
    // Changes only the kind that the test trait reports, so that it passes the getter's check for
    // an individual trait.
    struct HerdTrait : EngineDoubles::TestTrait {
        using TestTrait::TestTrait;
        VariableType getTraitType() override { return VARIABLE_INDIVIDUAL; }
    } flock("Flock", TRAIT_INIT_NONE);

    const struct {
        Individual* focal;
        Trait* trait;
        size_t found;
    } cases[] = {
        {&focal, &flock, 2},   // the ant's individuals, in order
        {&stranger, &flock, 0}, // another species than the parameter's
        {&focal, &size, 0},    // not an individual trait
        {nullptr, &flock, 0},
    };
    for (const auto& c : cases) {
        auto getter = make<SpeciesIndividualTraitValueGetter>("Species Individual Trait Value");
        set(*getter, "Trait", SpeciesTraitPair(&ant, c.trait), "species trait");
        const std::vector<Individual*> found = getter->getIndividuals(nullptr, {}, c.focal);
        ASSERT_EQ(found.size(), c.found);
        if (c.found == 2) {
            EXPECT_EQ(found[0], &first);
            EXPECT_EQ(found[1], &second);
            const Individual* picked = getter->getIndividual(nullptr, {}, c.focal);
            // Either of the two may be picked; the test does not fix which.
            EXPECT_TRUE(picked == &first || picked == &second);
        } else {
            EXPECT_EQ(getter->getIndividual(nullptr, {}, c.focal), nullptr);
        }
    }
}

TEST(TraitValueGetters, SpeciesAheadDeclaresItsParametersAndAnswersNone)
{
    TraitWorld w;
    auto getter = make<SpeciesAheadGetter>("Species Ahead");
    ASSERT_NE(getter->getParameter("Heading trait"), nullptr);
    // Starts at 0, so that the 1 below can only come from the parameter's default.
    float speed = 0.0f;
    getter->getParameter("Speed")->getValue(&speed, "float", 0);
    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(getter->getSpecies(&w.focal, &w.site), nullptr);
}
