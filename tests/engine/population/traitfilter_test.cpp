/*
 * Exercises the discrete and quantitative trait filters, which narrow a list of individuals by a
 * trait of one species and can also test a trait of a site, together with the factory that makes
 * filters from a word or an XML element. A World supplies species, site, traits and model; the set
 * helpers configure a filter through its named parameters, and filtered() or passesSiteTrait()
 * then runs it. The stub individuals and the stub simulation site give the same answer whatever
 * trait they are asked for, so outcomes turn on the filter's settings, the species and the kind of
 * trait. The XML tests also write a loaded filter out and load the result again.
 */
#include "engine/population/traitfilter.h"

#include "engine/core/individual.h"
#include "engine/core/modelsite.h"
#include "engine/core/simulationsite.h"
#include "engine/core/species.h"
#include "engine/core/vantorexception.h"
#include "engine/parameters/sitetraitparameter.h"
#include "engine/parameters/speciestraitparameter.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/discretetraitfilter.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/quanttraitfilter.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/traitfilterfactory.h"
#include "tests/engine/support/site_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

using namespace Vantor;

namespace {

using FilterSpecies = EngineDoubles::ListedTraitSpecies;

// An individual that answers one state and one number for every trait.
class FilterIndividual : public Individual
{
public:
    // The species is borrowed and has to outlive the individual, so the tests declare their World
    // before the individuals.
    FilterIndividual(Species* species, kelString state, float value = 0.0f)
        : mSpecies(species), mState(std::move(state)), mValue(value)
    {
    }
    Species* getSpecies() override { return mSpecies; }
    // The trait argument is ignored here and in getQuantTraitValue(), so these stubs cannot show
    // which trait a filter asked about, only whether it tested the value at all.
    kelString getDiscreteTraitValue(Trait*) override { return mState; }
    float getQuantTraitValue(Trait*) override { return mValue; }

private:
    Species* mSpecies;
    kelString mState;
    float mValue;
};

// State and value are public so that a test can change them between two passesSiteTrait() calls
// while the filter stays as configured.
class FilterSimulationSite : public SimulationSite
{
public:
    kelString getDiscreteTraitValue(Trait*) override { return state; }
    float getQuantTraitValue(Trait*) override { return value; }
    kelString state;
    float value = 0.0f;
};

class FilterSite : public EngineDoubles::TestModelSite
{
public:
    FilterSite() : TestModelSite("Pond", kelRect()) {}
    // Answers null while running is false, which is how the tests present a site without a
    // simulation. Otherwise the pointer leads to a member, so it is valid only as long as the site
    // and must not be deleted.
    SimulationSite* getSimulationSite() override { return running ? &simulation : nullptr; }
    FilterSimulationSite simulation;
    bool running = true;
};

// One species with a discrete and a quantitative trait, one site with one
// trait of each kind, and the model that knows them.
struct World
{
    // The lists hold addresses of this object's own members, so a World has to stay where it was
    // built: a copy's lists would still point into the original. The members declared below are
    // already constructed when this body runs. The vole is given no traits.
    World()
    {
        mouse.traits = {&colour, &size};
        site.traits = {&siteColour, &siteSize};
        model.species = {&mouse, &vole};
        model.sites = {&site};
    }
    // Members are destroyed in reverse order, so the model goes first and the traits last. Keep
    // the traits above the species and the model at the end, so that nothing is left pointing at a
    // destroyed member.
    DiscreteTraitImp colour{"Colour", nullptr, false, {"Red", "Green", "Blue"}, "Red"};
    QuantTraitImp size{"Size", nullptr, false, false, 0.0f, 0.0f, 0.0f};
    DiscreteTraitImp siteColour{"Water", nullptr, false, {"Clear", "Muddy"}, "Clear"};
    QuantTraitImp siteSize{"Depth", nullptr, false, false, 0.0f, 0.0f, 0.0f};
    FilterSpecies mouse{"Mouse"};
    FilterSpecies vole{"Vole"};
    FilterSite site;
    EngineDoubles::TestModel model;
};

// The value travels as an address plus a type name, and the two have to agree: "species trait"
// goes with a SpeciesTraitPair. A null trait is allowed and makes the filter pass everything.
void setTrait(TraitFilter& filter, Species* species, Trait* trait)
{
    const SpeciesTraitPair pair(species, trait);
    filter.getParameter(TraitFilter::kTraitToFilter)->setValue(&pair, "species trait");
}

// Sets what passesSiteTrait() looks at; the individuals are filtered by the pair from setTrait()
// instead.
void setSiteTrait(TraitFilter& filter, ModelSite* site, Trait* trait)
{
    const SiteTraitPair pair(site, trait);
    filter.getParameter(TraitFilter::kSiteTraitToCheck)->setValue(&pair, "site trait");
}

// Serves both text parameters: the comma-separated states of a discrete filter and the type word
// of a quantitative one.
void setFilterText(TraitFilter& filter, const char* parameter, const char* text)
{
    const kelString value(text);
    filter.getParameter(parameter)->setValue(&value, "string");
}

void setThreshold(QuantTraitFilter& filter, float threshold)
{
    filter.getParameter(QuantTraitFilter::kThreshold)->setValue(&threshold, "float");
}

// The input is copied because the parameter is const and may be a braced list. The output starts
// empty, so a test of what happens to earlier contents has to call filterIndividuals() itself.
std::vector<Individual*> filtered(TraitFilter& filter, const std::vector<Individual*>& in)
{
    std::vector<Individual*> input = in;
    std::vector<Individual*> out;
    filter.filterIndividuals(input, out);
    return out;
}

// The unique_ptr frees the tree; the factory is only lent the raw pointer, so the element has to
// stay in scope during the load.
std::unique_ptr<kelXMLElement> parseTraitfilter(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

} // namespace

// The red vole has an accepted state but the wrong species, so it drops out: red, green, red vole,
// blue becomes red, blue.
TEST(TraitFilters, DiscreteKeepsTheAcceptedStatesOfItsSpeciesInOrder)
{
    World w;
    DiscreteTraitFilter filter(&w.model);
    FilterIndividual red(&w.mouse, "Red"), green(&w.mouse, "Green"), blue(&w.mouse, "Blue"),
        redVole(&w.vole, "Red");
    setTrait(filter, &w.mouse, &w.colour);
    setFilterText(filter, DiscreteTraitFilter::kStates, "Red,Blue");
    EXPECT_EQ(filtered(filter, {&red, &green, &redVole, &blue}),
              (std::vector<Individual*>{&red, &blue}));
    EXPECT_EQ(filter.getStatesText(), kelString("Red,Blue"));

    // The list form appends to what out already holds.
    std::list<Individual*> in{&blue, &green};
    // Green is not an accepted state, so finding it still in front shows that earlier contents are
    // left alone and not filtered again.
    std::list<Individual*> out{&green};
    filter.filterIndividuals(in, out);
    EXPECT_EQ(out, (std::list<Individual*>{&green, &blue}));
}

TEST(TraitFilters, QuantitativeTestsByType)
{
    struct Case {
        const char* type;
        float threshold;
        std::vector<float> values;
        // Indices into values, since the individuals are made only inside the loop: {0, 2} expects
        // the first and the third, in that order.
        std::vector<int> kept;
    };
    // Both comparisons are strict: with threshold 5, the value 5 fails "greater than" and "less
    // than" alike. The extremes keep a single individual, the first of a tie, so 3, 7, 7 under
    // "highest value" keeps index 1 only.
    const Case cases[] = {
        {"greater than", 5.0f, {4.0f, 5.0f, 6.0f}, {2}},
        {"greaterthan", 5.0f, {6.0f, 5.0f, 7.0f}, {0, 2}},
        {"greater than threshold", 5.0f, {6.0f}, {0}},
        {"less than", 5.0f, {4.0f, 5.0f, 6.0f}, {0}},
        {"lessthan", 5.0f, {1.0f, 2.0f}, {0, 1}},
        {"less than threshold", 0.0f, {-1.0f, 0.0f}, {0}},
        {"highest value", 0.0f, {3.0f, 7.0f, 7.0f}, {1}},
        {"lowest value", 0.0f, {3.0f, 1.0f, 1.0f}, {1}},
        {"always true", 0.0f, {3.0f, 1.0f}, {0, 1}},
        {"always false", 0.0f, {3.0f, 1.0f}, {}},
        // Letter case counts: a near miss keeps nothing.
        {"Greater Than", 0.0f, {3.0f, 1.0f}, {}},
    };
    // Each type on a filter of its own, and all of them in turn on one
    // filter whose type is edited between searches.
    World kept;
    // This filter lives through the whole loop, so a result remembered from an earlier type or
    // threshold would show up as a mismatch in the second expectation.
    QuantTraitFilter edited(&kept.model);
    setTrait(edited, &kept.mouse, &kept.size);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        World w;
        QuantTraitFilter filter(&w.model);
        setTrait(filter, &w.mouse, &w.size);
        setFilterText(filter, QuantTraitFilter::kFilterType, c.type);
        setThreshold(filter, c.threshold);
        setFilterText(edited, QuantTraitFilter::kFilterType, c.type);
        setThreshold(edited, c.threshold);
        // The first pair of vectors owns the individuals and the second lends them to the filter.
        // Growing an owning vector moves the unique_ptrs but not the individuals, so the raw
        // pointers stay valid.
        std::vector<std::unique_ptr<FilterIndividual>> individuals, keptIndividuals;
        std::vector<Individual*> in, keptIn;
        for (float v : c.values) {
            individuals.emplace_back(new FilterIndividual(&w.mouse, "", v));
            in.push_back(individuals.back().get());
            // The long-lived filter is set to the mouse of kept, a different object from w.mouse,
            // so it needs individuals of that species.
            keptIndividuals.emplace_back(new FilterIndividual(&kept.mouse, "", v));
            keptIn.push_back(keptIndividuals.back().get());
        }
        std::vector<Individual*> expected, keptExpected;
        for (int index : c.kept) {
            expected.push_back(in[index]);
            keptExpected.push_back(keptIn[index]);
        }
        EXPECT_EQ(filtered(filter, in), expected);
        EXPECT_EQ(filtered(edited, keptIn), keptExpected) << "after the type was edited";
    }
}

// The vole's 1e37 exceeds the mouse's 6, so it would win "greater than" and "highest value" if the
// species were not checked before the number.
TEST(TraitFilters, QuantitativeLeavesOutOtherSpecies)
{
    World w;
    QuantTraitFilter filter(&w.model);
    setTrait(filter, &w.mouse, &w.size);
    FilterIndividual mouse(&w.mouse, "", 6.0f);
    // Another species has no value for the trait (1e37, as a missing value).
    FilterIndividual vole(&w.vole, "", 1e37f);
    // The threshold is not set here, so the "greater than" round also relies on its initial value
    // being below 6.
    for (const char* type : {"greater than", "highest value", "always true"}) {
        SCOPED_TRACE(type);
        setFilterText(filter, QuantTraitFilter::kFilterType, type);
        EXPECT_EQ(filtered(filter, {&vole, &mouse}), (std::vector<Individual*>{&mouse}));
    }
    // With no individuals there is no highest one to pick, and the result has to be empty.
    setFilterText(filter, QuantTraitFilter::kFilterType, "highest value");
    EXPECT_TRUE(filtered(filter, {}).empty());
}

// Without a usable trait there is no species check either: the vole comes through with the mouse.
TEST(TraitFilters, UnsetOrOtherKindTraitPassesEverything)
{
    World w;
    FilterIndividual a(&w.mouse, "Green", 1.0f), b(&w.vole, "Blue", 2.0f);
    DiscreteTraitFilter discrete(&w.model);
    QuantTraitFilter quant(&w.model);
    // Neither individual is red, so their passing shows that the accepted states count for nothing
    // until a trait is chosen.
    setFilterText(discrete, DiscreteTraitFilter::kStates, "Red");
    // Pass-through replaces what out held.
    std::vector<Individual*> in{&a, &b};
    // If the vector form appended, as the list form does, the result would be b, a, b instead of
    // a, b.
    std::vector<Individual*> out{&b};
    discrete.filterIndividuals(in, out);
    EXPECT_EQ(out, in);
    // The type is still the initial "always false", yet both individuals pass: a missing trait is
    // decided before the type is looked at.
    EXPECT_EQ(filtered(quant, in), in);
    EXPECT_TRUE(discrete.passesSiteTrait());
    EXPECT_TRUE(quant.passesSiteTrait());

    // The kinds are crossed on purpose: the discrete filter gets the quantitative trait and the
    // quantitative filter the discrete one.
    setTrait(discrete, &w.mouse, &w.size);
    setTrait(quant, &w.mouse, &w.colour);
    EXPECT_EQ(filtered(discrete, in), in);
    EXPECT_EQ(filtered(quant, in), in);
    // A species with a null trait counts as unset too.
    setTrait(discrete, &w.mouse, nullptr);
    EXPECT_EQ(filtered(discrete, in), in);
}

TEST(TraitFilters, SiteTraitTests)
{
    World w;
    DiscreteTraitFilter discrete(&w.model);
    setSiteTrait(discrete, &w.site, &w.siteColour);
    setFilterText(discrete, DiscreteTraitFilter::kStates, "Muddy");
    w.site.simulation.state = "Clear";
    EXPECT_FALSE(discrete.passesSiteTrait());
    w.site.simulation.state = "Muddy";
    EXPECT_TRUE(discrete.passesSiteTrait());
    // "Clear" is not an accepted state, so the pass that follows comes from the trait being
    // quantitative, which a discrete filter does not test.
    setSiteTrait(discrete, &w.site, &w.siteSize);
    w.site.simulation.state = "Clear";
    EXPECT_TRUE(discrete.passesSiteTrait());

    struct Case {
        const char* type;
        float value;
        bool passes;
    };
    // Each value is tested against the threshold 5 set below, strictly, so 5 itself fails. A
    // single site has no rivals and is both highest and lowest: 0 passes "highest value" and 9
    // passes "lowest value".
    const Case cases[] = {
        {"greater than", 6.0f, true},  {"greater than", 5.0f, false}, {"lessthan", 4.0f, true},
        {"less than", 5.0f, false},    {"highest value", 0.0f, true}, {"lowest value", 9.0f, true},
        {"always true", 0.0f, true},   {"always false", 9.0f, false},
    };
    QuantTraitFilter quant(&w.model);
    setSiteTrait(quant, &w.site, &w.siteSize);
    setThreshold(quant, 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        setFilterText(quant, QuantTraitFilter::kFilterType, c.type);
        w.site.simulation.value = c.value;
        EXPECT_EQ(quant.passesSiteTrait(), c.passes);
    }
    // A site that is not running has nothing to test.
    setFilterText(quant, QuantTraitFilter::kFilterType, "always false");
    w.site.running = false;
    EXPECT_TRUE(quant.passesSiteTrait());
}

TEST(TraitFilters, BaseAnswersAndParameters)
{
    World w;
    DiscreteTraitFilter discrete(&w.model);
    QuantTraitFilter quant(&w.model);
    EXPECT_EQ(discrete.getVariableType(), VARIABLE_DISCRETE);
    EXPECT_EQ(quant.getVariableType(), VARIABLE_QUANTITATIVE);
    EXPECT_EQ(discrete.getName(), kelString());
    EXPECT_EQ(quant.getStatesText(), kelString());
    std::vector<kelString> names;
    for (kelValue* parameter : quant.getParameters())
        names.push_back(parameter->getName());
    // The order is compared as well as the names: the two parameters shared by both kinds come
    // first, then those of the quantitative kind.
    EXPECT_EQ(names, (std::vector<kelString>{"Trait to filter", "Site trait to check",
                                              "Filter trait threshold", "Trait filter type"}));
    kelString type;
    quant.getParameter(QuantTraitFilter::kFilterType)->getValue(&type, "string", 6);
    // Until a type is chosen, a quantitative filter that has a trait therefore keeps nobody.
    EXPECT_EQ(type, kelString("always false"));
    // Ten is also the number of exact spellings in the table of QuantitativeTestsByType, so a new
    // type changes this count and wants a row there.
    EXPECT_EQ(QuantTraitFilter::filterTypes().size(), 10u);
    // Declaring again adds nothing and keeps the filter working.
    quant.initParameters();
    EXPECT_EQ(quant.getParameters().size(), 4u);
    EXPECT_EQ(quant.getStatesText(), kelString());
    discrete.initParameters();
    // Writing through getParameter() and reading through getStatesText() would disagree if the
    // second declaration had left the filter holding a different parameter from the one it hands
    // out.
    setFilterText(discrete, DiscreteTraitFilter::kStates, "Red");
    EXPECT_EQ(discrete.getStatesText(), kelString("Red"));

    // The base leaves every test to its kinds.
    struct BareFilter : TraitFilter {
        explicit BareFilter(VisibleModel* model) : TraitFilter(model) {}
        kelString getStatesText() override { return kelString(); }
    } bare(&w.model);
    std::vector<Individual*> in, out;
    EXPECT_THROW(bare.getVariableType(), VantorException);
    EXPECT_THROW(bare.filterIndividuals(in, out), VantorException);
    EXPECT_THROW(bare.passesSiteTrait(), VantorException);
}

TEST(TraitFilters, FactoryAndElementsReadBack)
{
    World w;
    struct Case {
        const char* word;
        int kind; // -1: no filter
    };
    // Letter case is ignored in these words, unlike in the filter type, but the whole word has to
    // match: "QUANTITATIVE" makes a filter and "quantitative filter" does not.
    const Case cases[] = {
        {"discrete", VARIABLE_DISCRETE},         {"Quantitative", VARIABLE_QUANTITATIVE},
        {"QUANTITATIVE", VARIABLE_QUANTITATIVE}, {"quantitative filter", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::unique_ptr<TraitFilter> filter(TraitFilterFactory::createFilter(c.word, &w.model));
        ASSERT_EQ(bool(filter), c.kind >= 0);
        if (filter) {
            EXPECT_EQ(int(filter->getVariableType()), c.kind);
        }
    }

    // The trait is given by names, which the loader has to resolve through the context's model;
    // "Mouse" and "Size" are the names used in World.
    auto element = parseTraitfilter(
        "<TraitFilter><TraitFilterType>Quantitative</TraitFilterType>"
        "<Parameter><ParameterName>Trait to filter</ParameterName><SpeciesTraitParameterValue>"
        "<SpeciesName>Mouse</SpeciesName><TraitName>Size</TraitName></SpeciesTraitParameterValue>"
        "</Parameter>"
        "<Parameter><ParameterName>Filter trait threshold</ParameterName>"
        "<ParameterValue>2.5</ParameterValue></Parameter>"
        "<Parameter><ParameterName>Trait filter type</ParameterName>"
        "<ParameterValue>lessthan</ParameterValue></Parameter></TraitFilter>");
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context(&w.model, links, errors);
    // Starts as false, so the true expected below has to be written by the loader.
    bool loaded = false;
    std::unique_ptr<TraitFilter> filter(
        TraitFilterFactory::loadFilter(element.get(), context, loaded));
    ASSERT_TRUE(filter);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(errors.empty());
    // Loaded as "lessthan" with threshold 2.5, the filter keeps 1 and drops 3. Had the trait not
    // been resolved, both would pass.
    FilterIndividual small(&w.mouse, "", 1.0f), large(&w.mouse, "", 3.0f);
    EXPECT_EQ(filtered(*filter, {&large, &small}), (std::vector<Individual*>{&small}));

    // What the filter writes makes the same filter again.
    std::unique_ptr<kelXMLElement> written(filter->makeXMLRepresentation());
    EXPECT_EQ(written->getName(), kelString("TraitFilter"));
    // The filter writes its own lower-case word, not the "Quantitative" it was loaded from.
    EXPECT_EQ(written->getChildText("TraitFilterType"), kelString("quantitative"));
    std::unique_ptr<TraitFilter> again(
        TraitFilterFactory::loadFilter(written.get(), context, loaded));
    ASSERT_TRUE(again);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(filtered(*again, {&large, &small}), (std::vector<Individual*>{&small}));

    DiscreteTraitFilter discrete(&w.model);
    setTrait(discrete, &w.mouse, &w.colour);
    setFilterText(discrete, DiscreteTraitFilter::kStates, "Red,Blue");
    std::unique_ptr<kelXMLElement> discreteElement(discrete.makeXMLRepresentation());
    EXPECT_EQ(discreteElement->getChildText("TraitFilterType"), kelString("discrete"));
    std::unique_ptr<TraitFilter> discreteAgain(
        TraitFilterFactory::loadFilter(discreteElement.get(), context, loaded));
    ASSERT_TRUE(discreteAgain);
    EXPECT_EQ(discreteAgain->getStatesText(), kelString("Red,Blue"));
    FilterIndividual red(&w.mouse, "Red"), green(&w.mouse, "Green");
    // Only a filter that also got its species and trait back drops green; with the trait lost it
    // would pass everything.
    EXPECT_EQ(filtered(*discreteAgain, {&green, &red}), (std::vector<Individual*>{&red}));
}

// Covers three outcomes: an unknown type gives no filter and no message, a missing type gives no
// filter and one message, and an unknown parameter gives a filter and one message.
TEST(TraitFilters, ElementsThatMakeNoFilter)
{
    World w;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    LoadContext context(&w.model, links, errors);
    // Starts as true, so the false expected after the first load has to come from the loader.
    bool loaded = true;
    auto unknown = parseTraitfilter("<TraitFilter><TraitFilterType>position</TraitFilterType></TraitFilter>");
    EXPECT_FALSE(TraitFilterFactory::loadFilter(unknown.get(), context, loaded));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(loaded);

    auto untyped = parseTraitfilter("<TraitFilter/>");
    EXPECT_FALSE(TraitFilterFactory::loadFilter(untyped.get(), context, loaded));
    EXPECT_EQ(errors, (kelStringVector{"A trait filter has no TraitFilterType"}));

    // A parameter the filter does not have: the filter is made, the reader
    // is told.
    errors.clear();
    // The parameter name exists, but on the quantitative kind; names are looked up on the filter
    // being made, which is discrete here.
    auto wrong = parseTraitfilter(
        "<TraitFilter><TraitFilterType>discrete</TraitFilterType><Parameter>"
        "<ParameterName>Filter trait threshold</ParameterName><ParameterValue>1</ParameterValue>"
        "</Parameter></TraitFilter>");
    std::unique_ptr<TraitFilter> filter(
        TraitFilterFactory::loadFilter(wrong.get(), context, loaded));
    ASSERT_TRUE(filter);
    // A filter can come back although loading was incomplete, so a caller has to look at the flag
    // as well as the pointer.
    EXPECT_FALSE(loaded);
    EXPECT_EQ(errors, (kelStringVector{"Parameter name not recognized: Filter trait threshold"}));
}
