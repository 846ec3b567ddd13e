// Which time steps a stepper's filter accepts, read from its element.
#include "app/core/timestepfilter.h"

#include "toolkit/xml/kelxmlelement.h"

#include <gtest/gtest.h>

#include <memory>

using nuvelo::TimestepFilter;

namespace {

// The element is freed on return, so the filter has to keep its own copy of the rules. EXPECT is
// used because ASSERT cannot stand in a function that returns a value.
TimestepFilter filterFrom(const char* xml)
{
    std::unique_ptr<kelXMLElement> element(kelXMLElement::fromText(xml, false, false));
    EXPECT_TRUE(element) << xml;
    TimestepFilter filter;
    filter.configure(element.get());
    return filter;
}

// Both lists matter: a filter that accepted everything would pass on the accepted steps alone.
struct FilterCase
{
    const char* name;
    const char* xml;
    std::vector<int> accepted;
    std::vector<int> refused;
};

TEST(TimestepFilter, AcceptsTheStepsItsRulesName)
{
    // A step passes if it meets one rule or more: with step 5 and range 7 to 9, step 6 is refused,
    // and both ends of the range count. A frequency accepts its base step and whole multiples
    // after it, never before: base 5 and frequency 3 take 8 and 11 but refuse 2. Without BaseStep
    // the base is 1.
    const FilterCase cases[] = {
        {"no rules accept every step", "<View/>", {0, 1, 7, 1000}, {}},
        {"frequency 10 counts from base step 1",
         "<View><TimestepFilterFrequency><Frequency>10</Frequency></TimestepFilterFrequency></View>",
         {1, 11, 21, 101}, {0, 10, 12, 20}},
        {"frequency with its own base step",
         "<View><TimestepFilterFrequency><BaseStep>5</BaseStep><Frequency>3</Frequency>"
         "</TimestepFilterFrequency></View>",
         {5, 8, 11}, {2, 4, 6, 7}},
        {"a single step and a range",
         "<View><Timestep>5</Timestep><TimestepFilterRange><MinStep>7</MinStep><MaxStep>9</MaxStep>"
         "</TimestepFilterRange></View>",
         {5, 7, 8, 9}, {4, 6, 10}},
        {"frequency 0 accepts only its base step",
         "<View><TimestepFilterFrequency><BaseStep>4</BaseStep><Frequency>0</Frequency>"
         "</TimestepFilterFrequency></View>",
         {4}, {0, 3, 5, 8}},
        {"a frequency without Frequency is frequency 0",
         "<View><TimestepFilterFrequency/></View>", {1}, {0, 2}},
        {"a negative frequency counts by its size",
         "<View><TimestepFilterFrequency><BaseStep>0</BaseStep><Frequency>-4</Frequency>"
         "</TimestepFilterFrequency></View>",
         {0, 4, 8}, {2, 5}},
    };
    for (const FilterCase& c : cases) {
        const TimestepFilter filter = filterFrom(c.xml);
        for (int t : c.accepted)
            EXPECT_TRUE(filter.acceptsTimestep(t)) << c.name << ": step " << t;
        for (int t : c.refused)
            EXPECT_FALSE(filter.acceptsTimestep(t)) << c.name << ": step " << t;
    }
}

TEST(TimestepFilter, TheSameRuleTwiceIsKeptOnce)
{
    const TimestepFilter filter = filterFrom(
        "<View><TimestepFilterRange><MinStep>3</MinStep><MaxStep>4</MaxStep></TimestepFilterRange>"
        "<TimestepFilterRange><MinStep>3</MinStep><MaxStep>4</MaxStep></TimestepFilterRange>"
        "<TimestepFilterRange><MinStep>3</MinStep><MaxStep>5</MaxStep></TimestepFilterRange>"
        "<Timestep>4</Timestep><Timestep>4</Timestep>"
        "<TimestepFilterFrequency><Frequency>2</Frequency></TimestepFilterFrequency>"
        "<TimestepFilterFrequency><BaseStep>1</BaseStep><Frequency>2</Frequency></TimestepFilterFrequency>"
        "</View>");
    // A single step is stored as a range of one. Only equal ranges merge, so 4..4 stays although
    // 3..4 already covers it.
    EXPECT_EQ(filter.rangeCount(), 3) << "3..4, 3..5 and 4..4";
    // The first rule leaves out BaseStep and so gets 1, which makes it equal to the second.
    EXPECT_EQ(filter.frequencyCount(), 1);
}

} // namespace
