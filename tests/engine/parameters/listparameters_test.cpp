/*
 * Checks parameters that hold a list of numbers, one individual or a list of individuals. Values
 * go in and out mostly through setValue and getValue, which take an untyped pointer and a type
 * name, so the pointer must lead to a value of just that type. The number tests cover ranges,
 * text, elements and comparison. The individual tests cover how a parameter listens to what it
 * holds and lets go of it on death, replacement or its own destruction. The individuals belong to
 * the fixture and outlive the parameters, which are locals of the tests.
 */
#include "engine/parameters/doublevectorparameter.h"
#include "engine/parameters/individualparameter.h"
#include "engine/parameters/individualvectorparameter.h"
#include "tests/engine/parameters/parameter_test_support.h"
#include "tests/engine/support/population_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace Vantor;
using namespace ParameterTests;

namespace {

// A value outside 0 to 10 is moved to the nearer end, and setValue answers false although the
// clamped list is stored: 5,12,-1 becomes 5, 10, 0. Text that is no number reads as 0; that lies
// within the range, so "3,x" still answers true.
TEST(NumberLists, RangeClampsTextAndReportsIt)
{
    struct Case
    {
        const char* text;
        std::vector<double> expected;
        bool result;
    };
    const Case cases[] = {
        {"5,12,-1", {5, 10, 0}, false},
        {"1,2", {1, 2}, true},
        {"3,x", {3, 0}, true},
    };
    for (const Case& c : cases) {
        // After the name come the starting length, whether there is a range, and its lower and
        // upper end.
        DoubleVectorParameter parameter("Amounts", 0, true, 0, 10);
        const kelString text = c.text;
        EXPECT_EQ(parameter.setValue(&text, "string"), c.result) << c.text;
        EXPECT_EQ(parameter.getValues(), c.expected) << c.text;
    }
}

TEST(NumberLists, ConstructorFillsWithTheMinimumAndTextUsesTheHint)
{
    DoubleVectorParameter parameter("Amounts", 3, true, 2, 4);
    // Three starting values are asked for and the minimum is 2, so values and defaults both begin
    // as 2, 2, 2.
    EXPECT_EQ(parameter.getValues(), (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(parameter.getDefaultValues(), parameter.getValues());
    const std::vector<double> list{0.1, 2.5};
    // Clamping applies to typed lists as well as to text: 0.1 is raised to the minimum 2, and 2.5
    // lies within 2 to 4 and stays.
    parameter.setValue(&list, "double vector");
    std::vector<float> floats;
    EXPECT_TRUE(parameter.getValue(&floats, "float vector", 0));
    EXPECT_EQ(floats, (std::vector<float>{2.f, 2.5f}));
    kelString text;
    // The last argument is the hint for the text form; with 2 here, the whole number 2 is written
    // as "2.0".
    parameter.getValue(&text, "string", 2);
    EXPECT_EQ(text, kelString("2.0,2.5"));

    DoubleVectorParameter free("Free");
    free.setValue(&list, "double vector");
    // The vector still holds 2 and 2.5 from the first parameter. Finding 0.1 in front shows that
    // getValue replaces the contents instead of appending, and that no range leaves the number
    // alone.
    free.getValue(&floats, "float vector", 0);
    EXPECT_EQ(floats[0], 0.1f);
}

TEST(NumberLists, ElementFormAndRangeRead)
{
    DoubleVectorParameter parameter("Amounts");
    const std::vector<double> before{1, 2};
    parameter.setValue(&before, "double vector");
    parameter.setDefaultValues(before);
    // With no value entries and an empty default, reading has to clear both lists; the earlier 1
    // and 2 must not survive.
    std::unique_ptr<kelXMLElement> noValues(parameterElement({{"DefaultValue", ""}}));
    parameter.setValueFromXMLText(noValues.get(), nullptr);
    EXPECT_TRUE(parameter.getValues().empty());
    EXPECT_TRUE(parameter.getDefaultValues().empty());

    // The empty entry in the middle is passed over, so three value entries give two numbers.
    std::unique_ptr<kelXMLElement> element(parameterElement({{"ParameterValue", "12"},
                                                             {"ParameterValue", ""},
                                                             {"ParameterValue", "-3"},
                                                             {"DefaultValue", "20"},
                                                             {"ParameterMinValue", "0"},
                                                             {"ParameterMaxValue", "10"}}));
    // Reading the values does not apply the range that stands in the same element, so 12 and -3
    // are kept for now. Only readRangeFromXML clamps them, to 10 and 0, and the default 20 to 10.
    parameter.setValueFromXMLText(element.get(), nullptr);
    EXPECT_EQ(parameter.getValues(), (std::vector<double>{12, -3}));
    parameter.readRangeFromXML(element.get());
    EXPECT_EQ(parameter.getValues(), (std::vector<double>{10, 0}));
    EXPECT_EQ(parameter.getDefaultValues(), (std::vector<double>{10}));

    std::unique_ptr<kelXMLElement> saved(new kelXMLElement("Parameter"));
    parameter.writeXMLChildren(saved.get());
    DoubleVectorParameter read("Amounts");
    // The written element is read back in the same two steps, values before range; the range must
    // have been written too for hasRange to hold.
    read.setValueFromXMLText(saved.get(), nullptr);
    read.readRangeFromXML(saved.get());
    EXPECT_EQ(read.compareTo(&parameter), 1);
    EXPECT_TRUE(read.hasRange());

    // A minimum above the maximum is not taken as a range, so -5 and 50 stay as they are.
    DoubleVectorParameter inverted("Inverted");
    const std::vector<double> wide{-5, 50};
    inverted.setValue(&wide, "double vector");
    std::unique_ptr<kelXMLElement> bad(parameterElement({{"ParameterMinValue", "10"}, {"ParameterMaxValue", "0"}}));
    inverted.readRangeFromXML(bad.get());
    EXPECT_FALSE(inverted.hasRange());
    EXPECT_EQ(inverted.getValues(), wide);
}

// The answers are codes: 1 for equal, 2 when the left side is less, 4 when it is greater and 16
// when the kinds cannot be compared. Length decides first, so {1, 2} is greater than {1} and less
// than {1, 2, 3}. At equal length the differing number decides: 2 against 3 gives 2, and 1 against
// 0 gives 4.
TEST(NumberLists, CompareByLengthThenNumbers)
{
    DoubleVectorParameter a("A"), b("B");
    const std::vector<double> base{1, 2};
    a.setValue(&base, "double vector");
    struct Case
    {
        std::vector<double> other;
        int expected;
    };
    const Case cases[] = {{{1, 2}, 1}, {{1}, 4}, {{1, 2, 3}, 2}, {{1, 3}, 2}, {{0, 2}, 4}};
    for (const Case& c : cases) {
        b.setValue(&c.other, "double vector");
        EXPECT_EQ(a.compareTo(&b), c.expected);
    }
    IndividualParameter individual("I");
    EXPECT_EQ(a.compareTo(&individual), 16);
}

class IndividualParameters : public ::testing::Test
{
protected:
    IndividualParameters() : species("Mouse"), first(&species), second(&species) {}

    // The species stands before the individuals because they take its address when they are built.
    // Members are destroyed in reverse order, so the individuals also go before it.
    EngineDoubles::TestSpecies species;
    EngineDoubles::TestIndividual first;
    EngineDoubles::TestIndividual second;
};

TEST_F(IndividualParameters, SingleIndividualCompareResetAndText)
{
    IndividualParameter a("Focal"), b("Other");
    // The type "individual" means a pointer to an individual, and setValue takes the address of
    // such a pointer, hence these local variables.
    Individual* one = &first;
    Individual* two = &second;
    EXPECT_TRUE(a.setValue(&one, "individual"));
    b.setValue(&one, "individual");
    EXPECT_EQ(a.compareTo(&b), 1);
    b.setValue(&two, "individual");
    // Two different individuals have no order, so the answer is 8, unequal, rather than less or
    // greater.
    EXPECT_EQ(a.compareTo(&b), 8);
    DoubleVectorParameter list("L");
    EXPECT_EQ(a.compareTo(&list), 16);
    const kelString text = "x";
    EXPECT_FALSE(a.setValue(&text, "string"));

    ChangeCounter counter;
    // The counter joins after the values are set, so it counts the reset alone.
    a.addListener(&counter);
    a.resetToDefault();
    EXPECT_EQ(a.getIndividual(), nullptr);
    EXPECT_EQ(counter.count(), 1);
}

TEST_F(IndividualParameters, ListTakesOneIndividualAndIgnoresLinkedValues)
{
    IndividualVectorParameter list("Found");
    // Setting no individual gives an empty list, not a list with a null entry.
    Individual* none = nullptr;
    EXPECT_TRUE(list.setValue(&none, "individual"));
    EXPECT_TRUE(list.getIndividuals().empty());
    // The variable starts out pointing at a real individual, so the null found afterwards must
    // have been written by getValue; an empty list is answered with null and true.
    Individual* got = &first;
    EXPECT_TRUE(list.getValue(&got, "individual", 0));
    EXPECT_EQ(got, nullptr);

    const std::vector<Individual*> both{&first, &second};
    list.setValue(&both, "individual vector");
    ChangeCounter counter;
    list.addListener(&counter);
    // This type name is accepted and the listeners are told once, yet the list keeps its two
    // individuals.
    const std::vector<Individual*> other{&second};
    EXPECT_TRUE(list.setValue(&other, "native-no-link"));
    EXPECT_EQ(list.getIndividuals(), both);
    EXPECT_EQ(counter.count(), 1);
    kelString text;
    EXPECT_FALSE(list.getValue(&text, "string", 0));

    // Order matters in a list: the same two individuals the other way round are unequal, 8.
    IndividualVectorParameter reversed("Reversed");
    const std::vector<Individual*> backwards{&second, &first};
    reversed.setValue(&backwards, "individual vector");
    EXPECT_EQ(list.compareTo(&reversed), 8);
    reversed.setValue(&both, "individual vector");
    EXPECT_EQ(list.compareTo(&reversed), 1);
}

TEST_F(IndividualParameters, ComparisonsAnswerOnlyTheirEnumsValues)
{
    // Unordered kinds answer kNotEqual for different values, never a number
    // outside the enum.
    const int known[] = {kelValue::kEqual, kelValue::kLess, kelValue::kGreater,
                         kelValue::kNotEqual, kelValue::kNotComparable};
    IndividualParameter a("A"), b("B");
    IndividualVectorParameter listA("LA"), listB("LB");
    DoubleVectorParameter numbers("N");
    Individual* one = &first;
    Individual* two = &second;
    a.setValue(&one, "individual");
    b.setValue(&two, "individual");
    const std::vector<Individual*> forwards{&first, &second};
    const std::vector<Individual*> backwards{&second, &first};
    listA.setValue(&forwards, "individual vector");
    listB.setValue(&backwards, "individual vector");
    // Pointers to the common base let one table cover all three kinds. The right side may be null,
    // which is answered as not comparable.
    const struct {
        kelValue* mine;
        kelValue* theirs;
        int expected;
    } cases[] = {
        {&a, &b, kelValue::kNotEqual},         {&a, &a, kelValue::kEqual},
        {&a, &numbers, kelValue::kNotComparable}, {&listA, &listB, kelValue::kNotEqual},
        {&listA, nullptr, kelValue::kNotComparable}, {&numbers, &listA, kelValue::kNotComparable},
    };
    for (const auto& c : cases) {
        const int result = c.mine->compareTo(c.theirs);
        EXPECT_EQ(result, c.expected) << c.mine->getName().constData();
        EXPECT_NE(std::find(std::begin(known), std::end(known), result), std::end(known));
    }
}

TEST_F(IndividualParameters, DeathLetsGoOfTheIndividualEverywhere)
{
    IndividualParameter single("Focal");
    IndividualVectorParameter list("Found");
    Individual* one = &first;
    single.setValue(&one, "individual");
    // The first individual stands in the list twice, so its death has to remove both entries while
    // the listeners hear of a single change.
    const std::vector<Individual*> twice{&first, &second, &first};
    list.setValue(&twice, "individual vector");
    ChangeCounter singleCounter, listCounter;
    single.addListener(&singleCounter);
    list.addListener(&listCounter);

    // The parameters are told through their place among the individual's listeners; nothing is
    // called on them here.
    first.setAlive(false);
    EXPECT_EQ(single.getIndividual(), nullptr);
    EXPECT_EQ(list.getIndividuals(), (std::vector<Individual*>{&second}));
    EXPECT_EQ(singleCounter.count(), 1);
    EXPECT_EQ(listCounter.count(), 1);

    // A dead individual is never taken.
    single.setValue(&one, "individual");
    EXPECT_EQ(single.getIndividual(), nullptr);
    // The list takes the living and skips the dead: of three entries only the second individual
    // remains.
    list.setValue(&twice, "individual vector");
    EXPECT_EQ(list.getIndividuals(), (std::vector<Individual*>{&second}));
}

TEST_F(IndividualParameters, ParameterLeavesTheIndividualWhenDeletedOrReplaced)
{
    {
        // The inner scope ends the lives of both parameters while the individuals live on, so the
        // checks after it see what the destructors leave behind.
        IndividualParameter single("Focal");
        Individual* one = &first;
        single.setValue(&one, "individual");
        EXPECT_EQ(first.getListeners().size(), 1u);
        Individual* two = &second;
        single.setValue(&two, "individual");
        EXPECT_TRUE(first.getListeners().empty());
        EXPECT_EQ(second.getListeners().size(), 1u);
        // Taken again, typed or not, and let go for none: each individual
        // has the parameter among its listeners exactly while it is held.
        struct Case
        {
            Individual* taken;
            size_t firstListeners, secondListeners;
        };
        // The rows run in order on one parameter that already holds the second individual, so each
        // row starts from the result of the one before. The repeated rows show that taking the
        // same individual again neither adds a second entry nor loses the only one.
        const Case cases[] = {{&second, 0, 1}, {&first, 1, 0}, {&first, 1, 0}, {nullptr, 0, 0},
                              {nullptr, 0, 0}, {&second, 0, 1}};
        for (const Case& c : cases) {
            single.set<Individual*>(c.taken);
            EXPECT_EQ(single.getIndividual(), c.taken);
            EXPECT_EQ(first.getListeners().size(), c.firstListeners);
            EXPECT_EQ(second.getListeners().size(), c.secondListeners);
        }

        IndividualVectorParameter list("Found");
        const std::vector<Individual*> twice{&second, &first, &second};
        // The list watches each of its individuals once; the single
        // parameter still holds the second.
        list.setValue(&twice, "individual vector");
        EXPECT_EQ(first.getListeners().size(), 1u);
        EXPECT_EQ(second.getListeners().size(), 2u);
        // Replacing the list takes it off the second individual, whose listeners fall from two to
        // one: the single parameter.
        const std::vector<Individual*> onlyFirst{&first};
        list.setValue(&onlyFirst, "individual vector");
        EXPECT_EQ(first.getListeners().size(), 1u);
        EXPECT_EQ(second.getListeners().size(), 1u);
    }
    EXPECT_TRUE(first.getListeners().empty());
    EXPECT_TRUE(second.getListeners().empty());
    // Dying after the parameter is gone tells no one.
    second.setAlive(false);
}

} // namespace
