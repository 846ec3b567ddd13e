/*
 * Checks how a comparison is loaded from XML, evaluated for an individual and written back. The
 * fixture owns a set of getters with fixed answers, and its helper wraps a comparison word and
 * some getter ids in XML and loads them against that set. Tables of rows then check the type code,
 * the result and the messages. Messages from all loads gather in one shared list, so it has to be
 * cleared before each load whose messages are counted.
 */
#include "engine/rules/behavior/comparison.h"

#include "engine/population/speciesimp.h"
#include "tests/engine/rules/behavior/behavior_doubles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Vantor;
using namespace BehaviorDoubles;

namespace {

// GoogleTest builds a new fixture for each test, so reset counters and messages do not leak from
// one test to another.
class ComparisonTest : public ::testing::Test
{
protected:
    // The first argument is the id used in the XML and the second the answer, so n2 and n2b are
    // different getters with equal values. One test picks n3 by its index 4 in visible, so new
    // getters belong after it.
    ComparisonTest()
    {
        add(new FixedNumber("n1", 1));
        add(new FixedNumber("n1b", 1));
        add(new FixedNumber("n2", 2));
        add(new FixedNumber("n2b", 2));
        add(new FixedNumber("n3", 3));
        add(new FixedNumber("n5", 5));
        add(new FixedNumber("n9", 9));
        add(new FixedNumber("p2.4", 2.4f));
        add(new FixedNumber("p2.5", 2.5f));
        add(new FixedNumber("p3.4", 3.4f));
        add(new FixedNumber("m2.5", -2.5f));
        add(new FixedNumber("m3.4", -3.4f));
        add(new FixedFlag("yes", true));
        add(new FixedFlag("yes2", true));
        add(new FixedFlag("no", false));
        add(new FixedFlag("no2", false));
        add(new FixedText("cat", "cat"));
        add(new FixedText("cat2", "cat"));
        add(new FixedText("Cat", "Cat"));
        add(new FixedText("blank", ""));
        add(new FixedCrowd("pair", {&rabbit, &hare}));
        add(new FixedCrowd("pair2", {&rabbit, &hare}));
        add(new FixedCrowd("nobody", {}));
    }

    // Each getter goes into both lists: owned frees it, visible is the plain pointer list that the
    // loader searches by id.
    void add(InfoGetter* getter)
    {
        owned.emplace_back(getter);
        visible.push_back(getter);
    }

    // A comparison of the word over the visible getters named by ids.
    std::unique_ptr<Comparison> load(const std::string& word, const std::vector<std::string>& ids)
    {
        // Words such as < and >= would break the XML as they stand, so the angle brackets are
        // escaped before they go into the element.
        std::string escaped;
        for (char c : word)
            escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        std::string xml = "<Comparison><ComparisonType>" + escaped + "</ComparisonType>";
        for (const std::string& id : ids)
            xml += "<InfoGetter>" + id + "</InfoGetter>";
        xml += "</Comparison>";
        auto element = parse(xml.c_str());
        return std::unique_ptr<Comparison>(
            Comparison::loadComparison(element.get(), comparisonContext, visible, {}));
    }

    // The order of these members matters. The individuals need the species, the crowd getters hold
    // pointers to the individuals, and members are destroyed in reverse, so the getters go first.
    SpeciesImp species{"Lagomorph"};
    IndividualImp rabbit{&species};
    IndividualImp hare{&species};
    std::vector<std::unique_ptr<InfoGetter>> owned;
    std::vector<InfoGetter*> visible;
    std::vector<TempLinkedParamValue> links;
    kelStringVector errors;
    // Declared last because it is built from links and errors, which must already exist by then.
    LoadContext comparisonContext{nullptr, links, errors};
};

TEST_F(ComparisonTest, EveryCodeOverItsValues)
{
    struct Row {
        const char* word;
        std::vector<std::string> ids;
        bool holds;
        int code;
    };
    // The test must hold for each neighbouring pair: 3, 2, 2 fails "more" at its second pair but
    // passes "more than or equal to". The same goes for "or": yes, no, no2 fails since its last
    // pair has no true value, while no, yes, no2 has one in both pairs. The "empty" words ask each
    // getter by itself, and a number counts as empty whatever its value. Words are matched without
    // regard to case, texts with it.
    const Row rows[] = {
        {"more", {"n3", "n2", "n2b"}, false, 0},
        {">", {"n5", "n3", "n1"}, true, 0},
        {"more than or equal to", {"n3", "n2", "n2b"}, true, 4},
        {">=", {"n1", "n2"}, false, 4},
        {"less", {"n1", "n5", "n9"}, true, 1},
        {"<", {"n1", "n1b"}, false, 1},
        {"less than or equal to", {"n1", "n1b", "n2"}, true, 5},
        {"<=", {"n2", "n1"}, false, 5},
        {"=", {"n2", "n2b"}, true, 2},
        {"=", {"p2.5", "n2"}, false, 2},
        {"=", {"yes", "yes2"}, true, 2},
        {"=", {"yes", "no"}, false, 2},
        {"=", {"cat", "cat2"}, true, 2},
        {"=", {"cat", "Cat"}, false, 2},
        // Individual getters never count as equal, not even finding the same.
        {"=", {"pair", "pair2"}, false, 2},
        {"!=", {"pair", "pair2"}, true, 6},
        // Half away from zero: 2.5 and 3.4 both give 3, -2.5 and -3.4 both -3.
        {"=I", {"p2.5", "p3.4"}, true, 3},
        {"=I", {"m2.5", "m3.4"}, true, 3},
        {"=I", {"p2.4", "p2.5"}, false, 3},
        {"=i", {"n2", "p2.4"}, true, 3},
        // Only adjacent pairs are compared.
        {"!=", {"n1", "n2", "n1b"}, true, 6},
        {"!=", {"n1", "n1b", "n2"}, false, 6},
        {"and", {"yes", "yes2"}, true, 7},
        {"and", {"yes", "no"}, false, 7},
        // A single getter makes no pair: true without asking it.
        {"and", {"no"}, true, 7},
        {"or", {"yes", "no", "no2"}, false, 8},
        {"or", {"no", "yes", "no2"}, true, 8},
        {"OR", {"no", "no2"}, false, 8},
        // Individual getters count as the number they find.
        {"more", {"pair", "n1"}, true, 0},
        {"less", {"nobody", "n1"}, true, 1},
        {"empty", {"n1"}, true, 9},
        {"not empty", {"n1"}, false, 10},
        {"empty", {"nobody", "blank"}, true, 9},
        {"empty", {"nobody", "pair"}, false, 9},
        {"not empty", {"pair", "cat"}, true, 10},
        {"not empty", {"pair", "blank"}, false, 10},
        {"MORE", {"n2", "n1"}, true, 0},
    };
    for (const Row& row : rows) {
        errors.clear();
        std::string label = row.word;
        for (const std::string& id : row.ids)
            label += " " + id;
        std::unique_ptr<Comparison> comparison = load(row.word, row.ids);
        // An ASSERT, since the lines below use the pointer. The label names the row, as the loop
        // would otherwise hide which one failed.
        ASSERT_NE(comparison, nullptr) << label << "\n" << joined(errors);
        EXPECT_TRUE(errors.empty()) << label << "\n" << joined(errors);
        EXPECT_EQ(comparison->getComparisonType(), row.code) << label;
        EXPECT_EQ(comparison->getBoolean(&rabbit, nullptr), row.holds) << label;
    }
}

TEST_F(ComparisonTest, KindsThatDoNotSuitTheCodeFailToLoad)
{
    const char* const typeMessage =
        "The types of the info getters used in one of the comparisons do not all match each other";
    struct Row {
        const char* word;
        std::vector<std::string> ids;
        size_t messages;
    };
    // The counts fit one message for each mismatched neighbouring pair with = and !=, and one for
    // each unsuitable getter with the other words. So number, flag, text gives 2, and "=I" over
    // two flags gives 2 although their kinds match.
    const Row rows[] = {
        {"=", {"cat", "n1"}, 1},
        {"!=", {"n1", "yes", "cat"}, 2},
        {"and", {"yes", "n1"}, 1},
        {"more", {"cat", "n1"}, 1},
        {"=I", {"yes", "no"}, 2},
    };
    for (const Row& row : rows) {
        errors.clear();
        EXPECT_EQ(load(row.word, row.ids), nullptr) << row.word;
        ASSERT_EQ(errors.size(), row.messages) << row.word << "\n" << joined(errors);
        for (const kelString& message : errors)
            EXPECT_EQ(message, typeMessage);
    }
    // A number against a count of individuals is a fair comparison.
    errors.clear();
    // A crowd stands for its size here, so it has the kind that "more" needs.
    EXPECT_NE(load("more", {"n1", "pair"}), nullptr);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

TEST_F(ComparisonTest, UnknownOrMissingWordsCompareForEquality)
{
    // An unknown word leaves a message but does not stop the load. Errors and a usable comparison
    // come together here, unlike in the tests where loading gives null.
    std::unique_ptr<Comparison> greater = load("Greater", {"n2", "n2b"});
    ASSERT_NE(greater, nullptr);
    EXPECT_EQ(greater->getComparisonType(), Comparison::kEqual);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Comparison type Greater not recognized in one of the comparisons");

    errors.clear();
    // Written by hand because the load helper puts in a ComparisonType element each time, and this
    // case needs it absent.
    auto element = parse("<Comparison><InfoGetter>n1</InfoGetter><InfoGetter>n2</InfoGetter>"
                         "</Comparison>");
    std::unique_ptr<Comparison> untyped(
        Comparison::loadComparison(element.get(), comparisonContext, visible, {}));
    ASSERT_NE(untyped, nullptr);
    EXPECT_EQ(untyped->getComparisonType(), Comparison::kEqual);
    EXPECT_FALSE(untyped->getBoolean(&rabbit, nullptr));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "No comparison type given for one of the comparisons. Using =");
}

TEST_F(ComparisonTest, GettersThatCannotBeFoundOrNoneAtAllFail)
{
    // One unknown id is enough to fail the load, even though n1 was found.
    EXPECT_EQ(load("=", {"n1", "ghost"}), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Could not find the info getter ghost needed for one of the comparisons");

    errors.clear();
    EXPECT_EQ(load("=", {}), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "One of the comparisons does not contain any values to compare");
}

TEST_F(ComparisonTest, OwnedGettersAreWrittenWholeAndReferencesByIdAndOnlyOwnedOnesReset)
{
    // Both forms share one element name: plain text is a reference to a visible getter, while
    // nested elements describe a getter that the comparison creates and owns. The two values are 3
    // and 3, which >= accepts.
    auto element = parse("<Comparison><ComparisonType>&gt;=</ComparisonType>"
                         "<Nickname>Enough</Nickname><InfoGetter>n3</InfoGetter>"
                         "<InfoGetter><InfoGetterName>Number Constant</InfoGetterName>"
                         "<InfoGetterID>limit</InfoGetterID><Parameter><ParameterName>Constant"
                         "</ParameterName><ParameterValue>3</ParameterValue></Parameter>"
                         "</InfoGetter></Comparison>");
    std::unique_ptr<Comparison> comparison(
        Comparison::loadComparison(element.get(), comparisonContext, visible, {}));
    ASSERT_NE(comparison, nullptr) << joined(errors);
    EXPECT_TRUE(errors.empty()) << joined(errors);
    EXPECT_TRUE(comparison->getBoolean(&rabbit, nullptr));

    std::unique_ptr<kelXMLElement> written(comparison->makeXMLRepresentation());
    const kelString text = written->toXMLString();
    // The sign read in is written out as its word form, so the output differs from the input. That
    // is why the round trip below compares two written texts and not the original.
    EXPECT_NE(text.indexOf("<ComparisonType>more than or equal to</ComparisonType>"), -1) << text.constData();
    EXPECT_NE(text.indexOf("<Nickname>Enough</Nickname>"), -1) << text.constData();
    EXPECT_NE(text.indexOf("<InfoGetter>n3</InfoGetter>"), -1) << text.constData();
    EXPECT_NE(text.indexOf("<InfoGetterID>limit</InfoGetterID>"), -1) << text.constData();
    // Read back, it writes the same.
    std::unique_ptr<Comparison> again(
        Comparison::loadComparison(written.get(), comparisonContext, visible, {}));
    ASSERT_NE(again, nullptr);
    std::unique_ptr<kelXMLElement> rewritten(again->makeXMLRepresentation());
    EXPECT_EQ(rewritten->toXMLString(), text);

    // The referenced getter belongs to another rule, which resets it.
    auto* referenced = static_cast<FixedNumber*>(visible[4]);
    ASSERT_EQ(referenced->getID(), "n3");
    comparison->resetGetter();
    EXPECT_EQ(referenced->resets, 0);
}

} // namespace
