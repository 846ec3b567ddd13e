/*
 * Checks how parameters that hold numbers for several species or sites take them from a ready map,
 * a text or an XML element, and how a sum or range limit reshapes them. Keys are pointers to model
 * objects, so texts and elements have to be resolved by name against the model given to the
 * parameter. Limits set beforehand act when a value is stored. Limits read from an element
 * afterwards differ: a sum rescales the present numbers at once, while a range waits for the next
 * store.
 */
#include "engine/parameters/sitenumbermapparameter.h"
#include "engine/parameters/speciesnumbermapparameter.h"
#include "tests/engine/parameters/object_world.h"
#include "tests/engine/parameters/parameter_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vantor;
using namespace ParameterTests;

namespace {

// GoogleTest builds a new fixture for each test, so the model, species and sites start afresh. The
// map keys are addresses of fixture members, which outlive the parameters because those are locals
// of the test bodies.
class NumberMaps : public ::testing::Test, public ObjectWorld
{
protected:
    using Map = SpeciesNumberMapParameter::Map;
};

TEST_F(NumberMaps, SumLimitScalesAndSharesAZeroSumEvenly)
{
    struct Case
    {
        float target;
        float mouse, cat;
        float expected;
    };
    // A nonzero sum scales the numbers by target / sum: 1 and 3 with target 10 give the factor
    // 2.5, hence 2.5 and 7.5. A zero sum has no such factor, so 10 is split into 5 and 5.
    const Case cases[] = {
        {1.f, 2.f, 2.f, 0.5f},
        {1.f, 0.f, 0.f, 0.5f},
        // An all-zero map gets the target shared out, not 1/n.
        {10.f, 0.f, 0.f, 5.f},
        {10.f, 1.f, 3.f, 2.5f},
    };
    for (const Case& c : cases) {
        SpeciesNumberMapParameter parameter("Shares", &model);
        parameter.setLimits(false, true, c.target, 0.f, 0.f);
        const Map numbers{{&mouse, c.mouse}, {&cat, c.cat}};
        EXPECT_TRUE(parameter.setValue(&numbers, "species number map"));
        EXPECT_FLOAT_EQ(parameter.getNumbers().at(&mouse), c.expected) << c.target;
        float sum = 0.f;
        for (const auto& entry : parameter.getNumbers())
            sum += entry.second;
        EXPECT_FLOAT_EQ(sum, c.target);
    }
}

TEST_F(NumberMaps, RangeClampsYetReportsSuccess)
{
    SpeciesNumberMapParameter parameter("Rates", &model);
    // After the two flags come sum, maximum and minimum, in that order, so 1.5 falls to 1 and -2
    // rises to 0. The true result therefore does not tell a caller that numbers were altered.
    parameter.setLimits(true, false, 0.f, 1.f, 0.f);
    const Map numbers{{&mouse, 1.5f}, {&cat, -2.f}};
    EXPECT_TRUE(parameter.setValue(&numbers, "species number map"));
    EXPECT_FLOAT_EQ(parameter.getNumbers().at(&mouse), 1.f);
    EXPECT_FLOAT_EQ(parameter.getNumbers().at(&cat), 0.f);
}

TEST_F(NumberMaps, TextNeedsEveryNameAndKeepsAllItemsPending)
{
    SpeciesNumberMapParameter parameter("Shares", &model);
    // A repeated name overwrites its earlier entry: Mouse ends at 0.5, neither 0.25 nor the total
    // 0.75.
    const kelString good = "Mouse=0.25,Cat=2,Mouse=0.5";
    EXPECT_TRUE(parameter.setValue(&good, "string"));
    EXPECT_EQ(parameter.getNumbers(), (Map{{&mouse, 0.5f}, {&cat, 2.f}}));

    // One unknown name refuses the whole text. The stored map stays as it was, and the known Mouse
    // is kept pending beside Owl.
    const kelString partly = "Mouse=1,Owl=3";
    EXPECT_FALSE(parameter.setValue(&partly, "string"));
    EXPECT_EQ(parameter.getNumbers(), (Map{{&mouse, 0.5f}, {&cat, 2.f}}));
    EXPECT_EQ(parameter.getPendingNames(),
              (SpeciesNumberMapParameter::NameMap{{"Mouse", 1.f}, {"Owl", 3.f}}));

    // An item without an equals sign becomes an empty name with 0. It replaces the pending names
    // of the previous failed text instead of joining them.
    const kelString noEquals = "Mouse";
    EXPECT_FALSE(parameter.setValue(&noEquals, "string"));
    EXPECT_EQ(parameter.getPendingNames(), (SpeciesNumberMapParameter::NameMap{{"", 0.f}}));
}

TEST_F(NumberMaps, TextFormUsesTheHintForFigures)
{
    SpeciesNumberMapParameter parameter("Shares", &model);
    const Map numbers{{&mouse, 0.333333f}};
    parameter.setValue(&numbers, "species number map");
    kelString text;
    EXPECT_TRUE(parameter.getValue(&text, "string", 2));
    EXPECT_EQ(text, kelString("Mouse=0.33"));
}

TEST_F(NumberMaps, CompareWithinTolerance)
{
    SpeciesNumberMapParameter a("A", &model), b("B", &model);
    const Map base{{&mouse, 1.f}, {&cat, 2.f}};
    a.setValue(&base, "species number map");
    struct Case
    {
        Map other;
        int expected;
    };
    // Code 1 means equal within the tolerance, 2 a differing number and 4 a differing set of keys.
    // A gap of 0.00005 passes and 0.001 does not. The last case also shows that a store replaces
    // the whole map, since Cat was absent just before.
    const Case cases[] = {
        {{{&mouse, 1.00005f}, {&cat, 2.f}}, 1},
        {{{&mouse, 1.001f}, {&cat, 2.f}}, 2},
        {{{&mouse, 1.f}}, 4},
        {{{&mouse, 1.f}, {&cat, 2.f}}, 1},
    };
    for (const Case& c : cases) {
        b.setValue(&c.other, "species number map");
        EXPECT_EQ(a.compareTo(&b), c.expected);
    }
    // Another kind of map gives 16, whatever the numbers are.
    SiteNumberMapParameter site("Site", &model);
    EXPECT_EQ(a.compareTo(&site), 16);
}

TEST_F(NumberMaps, ElementRoundTripWithDefaultAndLimit)
{
    SiteNumberMapParameter written("Rain", &model);
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(
        "<Parameter><ParameterName>Rain</ParameterName>"
        "<ParameterValue><Site>North</Site><Number>3</Number></ParameterValue>"
        "<ParameterValue><Site>South</Site><Number>1</Number></ParameterValue>"
        "<ParameterValue><Site>Lost</Site></ParameterValue>"
        "<DefaultValue><Site>South</Site><Number>7</Number></DefaultValue>"
        "<ParameterSumValue>2</ParameterSumValue></Parameter>",
        false, false));
    // Two notices are expected below: one for the value and one for the rescaling by the sum,
    // where 3 and 1 shrink by 2 / 4.
    ChangeCounter counter;
    written.addListener(&counter);
    written.setValueFromXMLText(element.get(), &model);
    EXPECT_FLOAT_EQ(written.getNumbers().at(&north), 3.f);
    written.readRangeFromXML(element.get());
    // The sum read after the value scales it at once and announces it.
    EXPECT_FLOAT_EQ(written.getNumbers().at(&north), 1.5f);
    EXPECT_FLOAT_EQ(written.getNumbers().at(&south), 0.5f);
    EXPECT_EQ(counter.count(), 2);
    EXPECT_EQ(written.getDefaultNumbers(), (SiteNumberMapParameter::Map{{&south, 7.f}}));

    std::unique_ptr<kelXMLElement> saved(new kelXMLElement("Parameter"));
    written.writeXMLChildren(saved.get());
    SiteNumberMapParameter read("Rain", &model);
    read.setValueFromXMLText(saved.get(), &model);
    read.readRangeFromXML(saved.get());
    EXPECT_EQ(read.compareTo(&written), 1);
    EXPECT_TRUE(read.hasSum());
    // The stored default is 7 for South alone, so the sum limit scales it by 2 / 7 and North drops
    // out.
    read.resetToDefault();
    // The default is stored as read; the sum applies when it is set.
    EXPECT_FLOAT_EQ(read.getNumbers().at(&south), 2.f);
}

TEST_F(NumberMaps, RangeFromElementWaitsForTheNextStore)
{
    SpeciesNumberMapParameter parameter("Rates", &model);
    const Map numbers{{&mouse, 5.f}};
    parameter.setValue(&numbers, "species number map");
    // The bounds arrive reversed and are swapped, giving 1 to 2. The stored 5 stays outside them
    // until something is stored again.
    std::unique_ptr<kelXMLElement> limits(
        parameterElement({{"ParameterMinValue", "2"}, {"ParameterMaxValue", "1"}}));
    parameter.readRangeFromXML(limits.get());
    EXPECT_FLOAT_EQ(parameter.getMinimum(), 1.f);
    EXPECT_FLOAT_EQ(parameter.getMaximum(), 2.f);
    EXPECT_FLOAT_EQ(parameter.getNumbers().at(&mouse), 5.f);
    parameter.resetToDefault();
    EXPECT_TRUE(parameter.getNumbers().empty());
    parameter.setValue(&numbers, "species number map");
    EXPECT_FLOAT_EQ(parameter.getNumbers().at(&mouse), 2.f);

    // A lower bound alone is accepted here and the earlier maximum of 2 no longer applies, so 100
    // passes while -1 rises to 0.
    std::unique_ptr<kelXMLElement> lowerOnly(parameterElement({{"ParameterMinValue", "0"}}));
    parameter.readRangeFromXML(lowerOnly.get());
    const Map negative{{&mouse, -1.f}, {&cat, 100.f}};
    parameter.setValue(&negative, "species number map");
    EXPECT_FLOAT_EQ(parameter.getNumbers().at(&mouse), 0.f);
    EXPECT_FLOAT_EQ(parameter.getNumbers().at(&cat), 100.f);
}

} // namespace
