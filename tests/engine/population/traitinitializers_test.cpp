/*
 * Exercises the initializers that give a new holder of a trait its first value: defaults held in
 * parameters, random draws, and values taken from an allele map. Several tests load trait elements
 * into a TraitOwnerImp, change a parameter of the trait's initializer and read the effect through
 * getInitialValue(); others build an initializer directly. OwnerListModel records which
 * initializers are registered, and the fixed maps replace real genetics with constant answers. The
 * tests also cover links between parameters, writing to XML and loading back, and whether an
 * initializer without a value throws or answers 1e37.
 */
#include "engine/population/traitinitializers.h"

#include "engine/core/vantorexception.h"
#include "engine/parameters/floatparameter.h"
#include "engine/parameters/loadcontext.h"
#include "engine/parameters/stringparameter.h"
#include "engine/parameters/templinkedparamvalue.h"
#include "engine/population/discretetraitimp.h"
#include "engine/population/quanttraitimp.h"
#include "engine/population/traitownerimp.h"
#include "tests/engine/support/population_doubles.h"
#include "tests/engine/support/testmodel_doubles.h"
#include "toolkit/maths/random.h"
#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Vantor;

namespace {

// A model that keeps the parameter owners registered with it.
class OwnerListModel : public EngineDoubles::TestModel
{
public:
    std::vector<ParameterOwnerImp*> getParameterOwners() override { return owners; }
    void registerParameterOwner(ParameterOwnerImp* owner) override { owners.push_back(owner); }
    // Drops the owner wherever it is listed and keeps the rest in order, which the tests rely on
    // when they compare the whole list. An owner that is not listed changes nothing.
    void removeParameterOwner(ParameterOwnerImp* owner) override
    {
        owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
    }
    // Borrowed pointers in order of registration. The initializers belong to their traits, so each
    // has to be withdrawn before its trait goes.
    std::vector<ParameterOwnerImp*> owners;
};

std::unique_ptr<kelXMLElement> parseTraitinitializers(const kelString& text)
{
    return std::unique_ptr<kelXMLElement>(kelXMLElement::fromText(text, false, false));
}

// The text may hold several sibling traits, so it is wrapped in one root to make a well-formed
// document. The list of links is empty here, so traits whose parameters are linked need a context
// of their own, as in LinkedDefaultValuesShareOneGroup. Messages are added to the caller's errors.
bool load(TraitOwnerImp& owner, VisibleModel* model, const kelString& xml, kelStringVector& errors)
{
    auto root = parseTraitinitializers(kelString("<Traits>") + xml + kelString("</Traits>"));
    std::vector<kelXMLElement*> elements;
    root->getChildren(elements, {"Trait"});
    std::vector<TempLinkedParamValue> links;
    LoadContext context(model, links, errors);
    return owner.loadTraitsFromXML(&elements, nullptr, context);
}

// Name and value go into the markup as they are, so neither may contain characters that XML would
// need escaped.
kelString parameter(const char* name, const char* value)
{
    return kelString("<Parameter><ParameterName>") + kelString(name) +
           kelString("</ParameterName><ParameterValue>") + kelString(value) +
           kelString("</ParameterValue></Parameter>");
}

// Deliberately left open after the default, so that a test can add parameters inside the trait.
// Each user has to append the closing DiscreteTrait and Trait tags. The states are A and B, with B
// as the default.
const char* const kColourB = "<Trait><TraitName>Colour</TraitName><DiscreteTrait>"
                             "<TraitState>A</TraitState><TraitState>B</TraitState>"
                             "<DefaultValue>B</DefaultValue>";

// Gives null for a trait that is missing as well as for one of another kind, so the tests assert
// the pointer before they use it.
DiscreteTraitImp* discreteTrait(TraitOwnerImp& owner, const char* name)
{
    return dynamic_cast<DiscreteTraitImp*>(owner.getTrait(name));
}

QuantTraitImp* quantTrait(TraitOwnerImp& owner, const char* name)
{
    return dynamic_cast<QuantTraitImp*>(owner.getTrait(name));
}

// setValue() takes an address, so the text first has to become a named kelString, the type that
// "string" stands for.
void setText(kelValue* value, const char* text)
{
    const kelString s(text);
    value->setValue(&s, "string");
}

// Maps of any type that answer fixed values.
class FixedDiscMap : public AlleleToDiscTraitMap
{
public:
    // The type is free, so that any map type can be offered to either kind of initializer. With
    // fails set, the map can still be copied and asked for its type; only getTraitValue() throws.
    explicit FixedDiscMap(AlleleToTraitMapType type, bool fails = false) : mType(type), mFails(fails) {}
    kelString getTraitValue(IndividualImp*, SimulationSite*) override
    {
        // Throws something other than a VantorException on purpose, so that a test can tell
        // whether the initializer translated the failure or merely let it through.
        if (mFails)
            throw std::runtime_error("no locus");
        return "Red";
    }
    AlleleToTraitMapType getMapType() override { return mType; }
    // One recognizable child, so that a test can see where the map's own elements stand relative
    // to MapType.
    void addMapXMLElements(kelXMLElement* element) override
    {
        element->addChild(new kelXMLElement("LocusName", "Eye"));
    }
    // The copy takes the type and the fails flag with it, so a failing map goes on failing inside
    // the initializer that copied it.
    AlleleToDiscTraitMap* copyMap() const override { return new FixedDiscMap(*this); }

private:
    AlleleToTraitMapType mType;
    bool mFails;
};

// Does not override addMapXMLElements(), unlike the discrete map, so what is written for it beside
// MapType comes from the base class.
class FixedQuantMap : public AlleleToQuantTraitMap
{
public:
    explicit FixedQuantMap(AlleleToTraitMapType type) : mType(type) {}
    float getTraitValue(IndividualImp*, SimulationSite*) override { return 4.5f; }
    AlleleToTraitMapType getMapType() override { return mType; }
    AlleleToQuantTraitMap* copyMap() const override { return new FixedQuantMap(*this); }

private:
    AlleleToTraitMapType mType;
};

// The pointers lead into the element's own tree, so the parent has to stay alive while they are
// read.
kelXMLElementVector children(const kelXMLElement& element)
{
    kelXMLElementVector out;
    element.getAllChildren(out);
    return out;
}

// Sample deviation, dividing by n - 1, so it needs at least two values. For 1 and 3 the mean is 2,
// the squares add up to 2, and the result is the root of 2 / 1, about 1.41. The sums are kept in
// double to limit rounding over thousands of floats.
float standardDeviation(const std::vector<float>& values)
{
    double sum = 0.0;
    for (float v : values)
        sum += v;
    const double mean = sum / values.size();
    double squares = 0.0;
    for (float v : values)
        squares += (v - mean) * (v - mean);
    return float(std::sqrt(squares / (values.size() - 1)));
}

} // namespace

TEST(TraitInitializers, DiscreteDefaultFollowsItsParameterAndRefusesOtherStates)
{
    TraitOwnerImp owner;
    kelStringVector errors;
    ASSERT_TRUE(load(owner, nullptr, kelString(kColourB) + "</DiscreteTrait></Trait>", errors));
    DiscreteTraitImp* trait = discreteTrait(owner, "Colour");
    ASSERT_TRUE(trait);
    // The odd capitals are deliberate: the parameter is called "Default value", and the lookup has
    // to ignore letter case.
    kelValue* defaultValue = trait->getInitializer()->getParameter("default VALUE");
    ASSERT_TRUE(defaultValue);
    EXPECT_EQ(trait->getInitializer()->getName(), kelString("Colour Initializer"));

    // A text that is not a state would leave new holders unset: refused.
    setText(defaultValue, "C");
    EXPECT_EQ(trait->getInitialValue(nullptr, nullptr), kelString("B"));
    setText(defaultValue, "A");
    EXPECT_EQ(trait->getInitialValue(nullptr, nullptr), kelString("A"));
    // The initializer writes the current value of its parameter, so A appears here and not the B
    // that was loaded.
    std::unique_ptr<kelXMLElement> written(trait->getInitializer()->makeXMLRepresentation());
    EXPECT_EQ(written->getName(), kelString("DefaultValue"));
    EXPECT_EQ(written->getText(), kelString("A"));
}

// The bounds are applied when a value is handed out, not when the parameter is set: after 12 is
// stored, getInitialValue() gives the maximum, 10, while the XML still says 12.
TEST(TraitInitializers, QuantDefaultParameterIsClampedByABoundedTrait)
{
    TraitOwnerImp owner;
    kelStringVector errors;
    ASSERT_TRUE(load(owner, nullptr,
                     "<Trait><TraitName>Size</TraitName><QuantitativeTrait>"
                     "<TraitIsBounded>true</TraitIsBounded><TraitMinValue>0</TraitMinValue>"
                     "<TraitMaxValue>10</TraitMaxValue><DefaultValue>4</DefaultValue>"
                     "</QuantitativeTrait></Trait>",
                     errors));
    QuantTraitImp* trait = quantTrait(owner, "Size");
    ASSERT_TRUE(trait);
    EXPECT_FLOAT_EQ(trait->getInitialValue(nullptr, nullptr), 4.0f);
    const float twelve = 12.0f;
    trait->getInitializer()->getParameter("Default value")->setValue(&twelve, "float");
    EXPECT_FLOAT_EQ(trait->getInitialValue(nullptr, nullptr), 10.0f);
    std::unique_ptr<kelXMLElement> written(trait->getInitializer()->makeXMLRepresentation());
    EXPECT_EQ(written->getText(), kelString("12"));
}

// A Parameter element overrides the DefaultValue element of the same trait: the colour goes from B
// to A and the size from 1 to 2.5. The position trait is there to show that an initializer without
// parameters is not registered.
TEST(TraitInitializers, TraitParametersAreLoadedAndTheInitializerRegistered)
{
    OwnerListModel model;
    TraitOwnerImp owner;
    kelStringVector errors;
    ASSERT_TRUE(load(owner, &model,
                     kelString(kColourB) + parameter("Default value", "A") +
                         "</DiscreteTrait></Trait>"
                         "<Trait><TraitName>Size</TraitName><QuantitativeTrait>"
                         "<DefaultValue>1</DefaultValue>" +
                         parameter("Default value", "2.5") +
                         "</QuantitativeTrait></Trait>"
                         "<Trait><TraitName>Spot</TraitName><PositionTrait><DefaultValue><X>1</X>"
                         "<Y>1</Y></DefaultValue></PositionTrait></Trait>",
                     errors));
    EXPECT_TRUE(errors.empty());
    DiscreteTraitImp* colour = discreteTrait(owner, "Colour");
    QuantTraitImp* size = quantTrait(owner, "Size");
    ASSERT_TRUE(colour && size);
    EXPECT_EQ(colour->getInitialValue(nullptr, nullptr), kelString("A"));
    EXPECT_FLOAT_EQ(size->getInitialValue(nullptr, nullptr), 2.5f);
    // Only the two kinds with parameters are registered.
    EXPECT_EQ(model.owners, (std::vector<ParameterOwnerImp*>{colour->getInitializer(),
                                                             size->getInitializer()}));

    // Removing a trait also withdraws its initializer; otherwise the model would keep a pointer to
    // an initializer whose trait is gone. The other registration is untouched.
    owner.removeTrait("Colour");
    EXPECT_EQ(model.owners, (std::vector<ParameterOwnerImp*>{size->getInitializer()}));
    // Withdraws what is still registered without removing the traits themselves.
    owner.withdrawInitializersFromModel();
    EXPECT_TRUE(model.owners.empty());
}

// "Colour" is the name of the trait, not of a parameter, so the parameter is refused. That yields
// two messages, the first about the parameter and the second naming the trait, yet loading
// succeeds, the default stays B and the initializer is registered all the same.
TEST(TraitInitializers, FailingParametersKeepTheTraitWithItsDefaults)
{
    OwnerListModel model;
    TraitOwnerImp owner;
    kelStringVector errors;
    EXPECT_TRUE(load(owner, &model,
                     kelString(kColourB) + parameter("Colour", "A") + "</DiscreteTrait></Trait>",
                     errors));
    EXPECT_EQ(errors, (kelStringVector{"Parameter name not recognized: Colour",
                                       "Error loading parameters for trait: Colour"}));
    DiscreteTraitImp* trait = discreteTrait(owner, "Colour");
    ASSERT_TRUE(trait);
    EXPECT_EQ(trait->getInitialValue(nullptr, nullptr), kelString("B"));
    EXPECT_EQ(model.owners.size(), 1u);
}

TEST(TraitInitializers, LinkedDefaultValuesShareOneGroup)
{
    TraitOwnerImp owner;
    kelStringVector errors;
    auto root = parseTraitinitializers(
        "<Traits><Trait><TraitName>Q1</TraitName><QuantitativeTrait><DefaultValue>1</DefaultValue>"
        "<Parameter><ParameterName>Default value</ParameterName>"
        "<LinkParameterName>start</LinkParameterName></Parameter></QuantitativeTrait></Trait>"
        "<Trait><TraitName>Q2</TraitName><QuantitativeTrait><DefaultValue>2</DefaultValue>"
        "<Parameter><ParameterName>Default value</ParameterName>"
        "<LinkParameterName>start</LinkParameterName></Parameter></QuantitativeTrait></Trait>"
        "</Traits>");
    std::vector<kelXMLElement*> elements;
    root->getChildren(elements, {"Trait"});
    std::vector<TempLinkedParamValue> links;
    // The group has to be in the list before the traits are loaded, because the loader matches
    // each LinkParameterName against it.
    links.emplace_back("start", nullptr);
    LoadContext context(nullptr, links, errors);
    ASSERT_TRUE(owner.loadTraitsFromXML(&elements, nullptr, context));
    // Loading only collects the parameters of Q1 and Q2 in the group; they are tied together by
    // the linkMembers() call that follows.
    ASSERT_EQ(links.front().getParameters().size(), 2u);
    links.front().linkMembers(nullptr, errors);
    const float nine = 9.0f;
    // Q2 was loaded with 2, so reading 9 from it shows that a change to one member reaches the
    // other.
    quantTrait(owner, "Q1")->getInitializer()->getParameter("Default value")->setValue(&nine, "float");
    EXPECT_FLOAT_EQ(quantTrait(owner, "Q2")->getInitialValue(nullptr, nullptr), 9.0f);

    // The link goes back where the loader reads it, so a saved model keeps it.
    std::unique_ptr<kelXMLElement> written(
        static_cast<QuantTraitImp*>(owner.getTrait("Q1"))->makeXMLRepresentation());
    // The Parameter element is expected inside QuantitativeTrait, the same place as in the text
    // loaded above.
    const kelXMLElement* parameterElement =
        written->getChild("QuantitativeTrait")->getChild("Parameter");
    ASSERT_TRUE(parameterElement);
    EXPECT_EQ(parameterElement->getChildText("ParameterName"), kelString("Default value"));
    EXPECT_EQ(parameterElement->getChildText("LinkParameterName"), kelString("start"));
}

// Both defaults are changed after loading, B to A and 1 to 7, so the second owner can match only
// if the changed values were written and not the loaded ones.
TEST(TraitInitializers, WrittenTraitsKeepTheirChangedDefaults)
{
    TraitOwnerImp first;
    kelStringVector errors;
    ASSERT_TRUE(load(first, nullptr,
                     kelString(kColourB) +
                         "</DiscreteTrait></Trait><Trait><TraitName>Size</TraitName>"
                         "<QuantitativeTrait><DefaultValue>1</DefaultValue></QuantitativeTrait>"
                         "</Trait>",
                     errors));
    setText(discreteTrait(first, "Colour")->getInitializer()->getParameter("Default value"), "A");
    const float seven = 7.0f;
    quantTrait(first, "Size")->getInitializer()->getParameter("Default value")->setValue(&seven,
                                                                                       "float");
    kelXMLElement written("Traits");
    first.addTraitXMLElements(&written);
    TraitOwnerImp second;
    // load() adds a Traits root of its own, so the written one has to be cut off first; otherwise
    // the Trait elements would sit one level too deep to be found.
    ASSERT_TRUE(load(second, nullptr,
                     written.toXMLString().after("<Traits>").beforeLast("</Traits>"), errors));
    // The condition keeps front() from being called on an empty vector, since the message
    // expression must hold even when there is no error to show.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().constData());
    EXPECT_EQ(discreteTrait(second, "Colour")->getInitialValue(nullptr, nullptr), kelString("A"));
    EXPECT_FLOAT_EQ(quantTrait(second, "Size")->getInitialValue(nullptr, nullptr), 7.0f);
}

TEST(TraitInitializers, DistributionDraws)
{
    // Fixes the shared random state so that the draws repeat from run to run. Adding, removing or
    // reordering draws below changes the numbers that the later checks see.
    kelTools::sRandomState = -5;
    // The weights need not add up to 1; what counts is each one's share, here 2 / (2 + 2) = 0.5.
    ProbabilisticDiscreteInitializer coin("Coin Initializer", nullptr, {{"H", 2.0f}, {"T", 2.0f}});
    int heads = 0;
    for (int i = 0; i < 4000; ++i)
        heads += coin.getInitialValue(nullptr, nullptr) == "H" ? 1 : 0;
    // Over 4000 tosses the share of heads has a standard error of about 0.008, so 0.04 leaves room
    // for some five of them.
    EXPECT_NEAR(heads / 4000.0, 0.5, 0.04);

    // "Variance" scales the standard deviate directly.
    ProbabilisticQuantInitializer normal("N Initializer", nullptr);
    // The second argument acts as the standard deviation, so 4 is expected back from the draws and
    // not its root, 2. The tolerance of 0.3 keeps the two readings well apart.
    normal.setNormalDistribution(10.0f, 4.0f);
    std::vector<float> draws;
    for (int i = 0; i < 4000; ++i)
        draws.push_back(normal.getInitialValue(nullptr, nullptr));
    EXPECT_NEAR(standardDeviation(draws), 4.0f, 0.3f);

    ProbabilisticQuantInitializer uniform("U Initializer", nullptr);
    // The larger bound is given first to show that the order does not matter. Draws lie from 2 up
    // to but not including 5.
    uniform.setUniformDistribution(5.0f, 2.0f);
    for (int i = 0; i < 1000; ++i) {
        // The assertions are fatal, so a bad draw ends the test at once instead of reporting up to
        // a thousand times.
        const float v = uniform.getInitialValue(nullptr, nullptr);
        ASSERT_GE(v, 2.0f);
        ASSERT_LT(v, 5.0f);
    }
    std::unique_ptr<kelXMLElement> written(uniform.makeXMLRepresentation());
    EXPECT_EQ(written->getChildText("DistributionType"), kelString("uniform"));
}

// With both bounds at 3 the uniform distribution is refused, and the refusal costs the whole
// trait: loading answers false and the owner has no Q. This is stricter than a bad parameter,
// which leaves the trait in place.
TEST(TraitInitializers, EqualUniformBoundsMakeNoTrait)
{
    TraitOwnerImp owner;
    kelStringVector errors;
    EXPECT_FALSE(load(owner, nullptr,
                      "<Trait><TraitName>Q</TraitName><QuantitativeTrait><ContinuousDistribution>"
                      "<DistributionType>uniform</DistributionType>"
                      "<DistributionMinValue>3</DistributionMinValue>"
                      "<DistributionMaxValue>3</DistributionMaxValue></ContinuousDistribution>"
                      "</QuantitativeTrait></Trait>",
                      errors));
    EXPECT_FALSE(owner.getTrait("Q"));

    // With no distribution chosen, the initializer neither throws nor draws; it answers 1e37, as
    // the base quantitative initializer does.
    ProbabilisticQuantInitializer unset("U Initializer", nullptr);
    EXPECT_EQ(unset.getInitialValue(nullptr, nullptr), 1e37f);
}

TEST(TraitInitializers, GeneticInitializersCopyOnlyTheirMapTypes)
{
    struct Case {
        AlleleToTraitMapType type;
        bool discrete;
        bool quant;
    };
    // Each row says which kind of initializer accepts the map type. The polygenic types suit
    // quantitative traits only, the two lethal recessive types suit neither kind, and the rest are
    // for discrete traits. No type is accepted by both.
    const Case cases[] = {
        {MAP_XY_GENDER, true, false},           {MAP_SIMPLE_HAPLOID_DISC, true, false},
        {MAP_SIMPLE_DOMINANCE, true, false},    {MAP_INCOMPLETE_DOMINANCE, true, false},
        {MAP_SIMPLE_LETHAL_RECESSIVE, false, false}, {MAP_INCOMPLETE_LETHAL_RECESSIVE, false, false},
        {MAP_MULTIPLE_ALLELE, true, false},     {MAP_SIMPLE_POLYGENIC, false, true},
        {MAP_GENERAL_POLYGENIC, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        FixedDiscMap disc(c.type);
        FixedQuantMap quant(c.type);
        if (c.discrete) {
            GeneticDiscreteInitializer initializer("G Initializer", nullptr, disc);
            EXPECT_EQ(initializer.getInitialValue(nullptr, nullptr), kelString("Red"));
            // The initializer must hold a copy of its own, so that it does not depend on how long
            // the caller's map lives.
            EXPECT_NE(initializer.getMap(), &disc);
        } else {
            // Written out as a try block because the message is checked too; EXPECT_THROW, used
            // for the quantitative kind below, checks only the type.
            try {
                GeneticDiscreteInitializer initializer("G Initializer", nullptr, disc);
                ADD_FAILURE() << "copied a map of another kind";
            } catch (const VantorException& e) {
                EXPECT_EQ(e.getMessage(), kelString("Error implementing genetic code"));
            }
        }
        if (c.quant) {
            GeneticQuantInitializer initializer("G Initializer", nullptr, quant);
            EXPECT_FLOAT_EQ(initializer.getInitialValue(nullptr, nullptr), 4.5f);
        } else {
            EXPECT_THROW(GeneticQuantInitializer("G Initializer", nullptr, quant), VantorException);
        }
    }
}

TEST(TraitInitializers, GeneticElementsAndFailures)
{
    // The map is a temporary that is gone after this statement, so the calls below work only
    // because the initializer copied it.
    GeneticDiscreteInitializer discrete("D Initializer", nullptr, FixedDiscMap(MAP_SIMPLE_DOMINANCE));
    std::unique_ptr<kelXMLElement> d(discrete.makeXMLRepresentation());
    const kelXMLElementVector dChildren = children(*d);
    ASSERT_EQ(dChildren.size(), 2u);
    // The discrete initializer writes the map's own elements first and MapType last, here after
    // LocusName. The quantitative one does it the other way round, with MapType in front.
    EXPECT_EQ(dChildren.back()->getName(), kelString("MapType"));
    EXPECT_EQ(dChildren.back()->getText(), kelString("SimpleDominanceMap"));

    GeneticQuantInitializer quant("Q Initializer", nullptr, FixedQuantMap(MAP_GENERAL_POLYGENIC));
    std::unique_ptr<kelXMLElement> q(quant.makeXMLRepresentation());
    const kelXMLElementVector qChildren = children(*q);
    // More than one child is required so that front() is known to be MapType ahead of something
    // else, not merely the only element.
    ASSERT_GT(qChildren.size(), 1u);
    EXPECT_EQ(qChildren.front()->getName(), kelString("MapType"));
    EXPECT_EQ(qChildren.front()->getText(), kelString("GeneralPolygenicMap"));

    GeneticDiscreteInitializer failing("F Initializer", nullptr,
                                       FixedDiscMap(MAP_SIMPLE_HAPLOID_DISC, true));
    try {
        // Construction succeeded because copying does not evaluate the map; the failure appears
        // only when a value is asked for. The map's std::runtime_error has to arrive as a
        // VantorException, with the same message as for a refused map type.
        failing.getInitialValue(nullptr, nullptr);
        ADD_FAILURE() << "a failing map gave a value";
    } catch (const VantorException& e) {
        EXPECT_EQ(e.getMessage(), kelString("Error implementing genetic code"));
    }
}

// The base classes disagree on how to say that there is no value: the discrete and individual ones
// throw, while the quantitative and position ones return 1e37, so callers have to be ready for
// both.
TEST(TraitInitializers, BaseAnswers)
{
    DiscreteInitializer discrete("D", nullptr);
    EXPECT_THROW(discrete.getInitialValue(nullptr, nullptr), VantorException);
    std::unique_ptr<kelXMLElement> d(discrete.makeXMLRepresentation());
    // Saving differs as well: the discrete base returns an element whose name reports the problem,
    // and the quantitative base throws.
    EXPECT_EQ(d->getName(), kelString("Error_in_saving_initializer_for_discrete_trait"));

    QuantInitializer quant("Q", nullptr);
    EXPECT_EQ(quant.getInitialValue(nullptr, nullptr), 1e37f);
    EXPECT_THROW(quant.makeXMLRepresentation(), VantorException);

    PositionInitializer position;
    EXPECT_EQ(position.getInitialValue(nullptr, nullptr).x, 1e37f);
    EXPECT_EQ(position.getInitialValue(nullptr, nullptr).y, 1e37f);
    EXPECT_EQ(position.getGenderExpression(), GENDER_NONE);

    IndividualInitializer individual;
    EXPECT_THROW(individual.getInitialValue(nullptr, nullptr), VantorException);
    EXPECT_EQ(individual.getGenderExpression(), GENDER_NONE);
}

TEST(TraitInitializers, DeadDefaultIndividualsAreForgotten)
{
    EngineDoubles::TestSpecies species("Fox");
    EngineDoubles::TestIndividual mother(&species);
    EngineDoubles::TestIndividual gone(&species);
    gone.setAlive(false);
    // The initializer is given pointers to individuals declared before it, so they outlive it. One
    // is already dead at this point and must not appear in the first answer.
    DefaultValIndividualInitializer initializer({&mother, &gone});
    EXPECT_EQ(initializer.getInitialValue(nullptr, nullptr), (std::vector<Individual*>{&mother}));
    // The mother dies after she has been handed out once, so the empty answer shows that life is
    // checked on each call, not just at construction.
    mother.setAlive(false);
    EXPECT_TRUE(initializer.getInitialValue(nullptr, nullptr).empty());
}
