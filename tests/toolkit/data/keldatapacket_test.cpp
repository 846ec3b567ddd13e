/*
 * Checks a packet that keeps strings, ints, floats, bools and objects under string keys, filled
 * either from one line of text or through typed add calls. A parameterised test runs a table of
 * single-entry texts and compares four value lists for the key, so a value that lands under the
 * wrong type is caught as well as a missing one. The other tests build their own packets and cover
 * the combined value text, defaults for absent keys, conversion from text, clearing and the
 * ownership of objects.
 */
#include "toolkit/data/keldatapacket.h"

#include "toolkit/geometry/kelposition.h"

#include <gtest/gtest.h>

namespace {

// The case table uses the raw constant instead, because its key field is a const char*.
const kelString kDefault = kelDataPacket::kDefaultKey;

// One input text with its whole expected outcome. A list left empty is still asserted, so it
// states that the entry must give no values of that type.
struct TextFormCase
{
    const char* text;
    const char* key;
    std::vector<int32_t> ints;
    // Compared exactly, not within a tolerance, so use values a float holds exactly, such as 1.5.
    std::vector<float> floats;
    std::vector<bool> bools;
    kelStringVector texts;
};

class KelDataPacketTextForm : public ::testing::TestWithParam<TextFormCase>
{
};

TEST_P(KelDataPacketTextForm, ReadsEntriesByType)
{
    const TextFormCase& c = GetParam();
    const kelDataPacket packet = kelDataPacket::fromText(c.text);
    // Called without the second argument, these getters do not convert texts: "name(str)a,b" must
    // give no ints, where a conversion would give zeros.
    EXPECT_EQ(packet.getInts(c.key), c.ints) << c.text;
    EXPECT_EQ(packet.getFloats(c.key), c.floats) << c.text;
    EXPECT_EQ(packet.getBools(c.key), c.bools) << c.text;
    EXPECT_EQ(packet.getStrings(c.key), c.texts) << c.text;
}

// Each row holds the text, the key, then the expected ints, floats, bools and texts. Fractions are
// cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
INSTANTIATE_TEST_SUITE_P(
    Forms, KelDataPacketTextForm,
    ::testing::Values(
        TextFormCase{"score(int)3,4,5", "score", {3, 4, 5}, {}, {}, {}},
        TextFormCase{"(float)1.5,2", kelDataPacket::kDefaultKey, {}, {1.5f, 2.f}, {}, {}},
        // Only the first three letters of the type count, in any case.
        TextFormCase{"n(Integer)7", "n", {7}, {}, {}, {}},
        TextFormCase{"n(INT) 8 , 9", "n", {8, 9}, {}, {}, {}},
        TextFormCase{"b(Boolean)true, F,yes", "b", {}, {}, {true, false, true}, {}},
        // "str" splits at two commas, any other type at one.
        TextFormCase{"name(str)a,b", "name", {}, {}, {}, {"a,b"}},
        TextFormCase{"name(text)a,b", "name", {}, {}, {}, {"a", "b"}},
        TextFormCase{"name(str)a,,b", "name", {}, {}, {}, {"a", "b"}},
        TextFormCase{"t(tx)a,b", "t", {}, {}, {}, {"a", "b"}},
        // No parentheses: the whole entry is the key and there are no values,
        // which still counts as one empty text.
        TextFormCase{"plain", "plain", {}, {}, {}, {""}},
        // Values that do not parse read as 0 and false, without an exception.
        TextFormCase{"n(int)x,2.9,-2.9", "n", {0, 2, -2}, {}, {}, {}},
        TextFormCase{"f(float)abc", "f", {}, {0.f}, {}, {}},
        TextFormCase{"b(bool)maybe", "b", {}, {}, {false}, {}},
        // An unclosed type still names the map; the value text is empty.
        TextFormCase{"n(int", "n", {0}, {}, {}, {}}));

TEST(KelDataPacket, TextFormJoinsEntriesAndDefaultsTheKey)
{
    // "::" separates the entries and each splits by the rule of its own type. The last one has
    // nothing before its parenthesis, so its value goes under the default key.
    const kelDataPacket packet = kelDataPacket::fromText("score(int)3,4,5::name(str)a,,b::(int)1");
    EXPECT_EQ(packet.getInts("score"), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(packet.getStrings("name"), (kelStringVector{"a", "b"}));
    EXPECT_EQ(packet.getInts(kDefault), (std::vector<int32_t>{1}));
}

TEST(KelDataPacket, ValueTextGoesThroughTheMapsInOrder)
{
    kelDataPacket packet;
    packet.addString("a", "x");
    packet.addInts({1, 2}, "y");
    packet.addFloat(1.5f, "z");
    packet.addBool(true, "w");
    // The default key collects the values of all keys, while a named key gives only its own. The
    // number sets how many digits a float shows: 3 turns 1.5 into "1.50" and 2 into "1.5"; ints
    // are unaffected.
    EXPECT_EQ(packet.getValueText(3, kDefault), "a,1,2,1.50,true");
    EXPECT_EQ(packet.getValueText(3, "y"), "1,2");
    EXPECT_EQ(packet.getValueText(2, "z"), "1.5");
    EXPECT_EQ(packet.getValueText(3, "missing"), "");
    EXPECT_EQ(kelDataPacket().getValueText(3, kDefault), "");
}

TEST(KelDataPacket, MissingValuesGiveTheDefaults)
{
    kelDataPacket packet;
    // Starts as true so that a getter which never writes the flag fails the check below.
    bool ok = true;
    EXPECT_EQ(packet.getString("k"), "XXbad_string_dataXX");
    EXPECT_EQ(packet.getInt("k", &ok), -999999);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_FLOAT_EQ(packet.getFloat("k", &ok), -9999.99f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(packet.getObject("k"), nullptr);
    EXPECT_TRUE(packet.getStrings("k").empty());
    // Asking for conversion changes nothing here, because there are no texts under the key to
    // convert.
    EXPECT_TRUE(packet.getInts("k", true).empty());
}

TEST(KelDataPacket, NumbersFallBackToTheFirstText)
{
    kelDataPacket packet;
    packet.addString("7.9", "n");
    packet.addString("-7.9", "neg");
    packet.addString("abc", "bad");
    bool ok = false;
    // The single-value getters convert a text without being asked, unlike the list getters, and
    // cut 7.9 to 7.
    EXPECT_EQ(packet.getInt("n", &ok), 7);
    EXPECT_TRUE(ok);
    EXPECT_EQ(packet.getInt("neg"), -7);
    // A text that is no number gives the default and a false flag here, whereas the list getters
    // turn it into 0.
    EXPECT_EQ(packet.getInt("bad", &ok), -999999);
    EXPECT_FALSE(ok);
    EXPECT_FLOAT_EQ(packet.getFloat("n", &ok), 7.9f);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(packet.getFloat("bad", &ok), -9999.99f);
    EXPECT_FALSE(ok);

    // The first int wins over any text of the key.
    packet.addInt(3, "n");
    EXPECT_EQ(packet.getInt("n"), 3);
}

TEST(KelDataPacket, ListsConvertTextsOnlyWhenAskedAndWhenTheMapHasNoEntry)
{
    kelDataPacket packet;
    packet.addStrings({"1.9", "x", "Yes"}, "k");
    EXPECT_TRUE(packet.getInts("k", false).empty());
    // Each text yields one value, so positions are kept: "1.9" becomes 1, and "x" and "Yes" become
    // 0.
    EXPECT_EQ(packet.getInts("k", true), (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(packet.getFloats("k", true), (std::vector<float>{1.9f, 0.f, 0.f}));
    EXPECT_EQ(packet.getBools("k", true), (std::vector<bool>{false, false, true}));
    packet.addInt(5, "k");
    // A stored int switches the conversion off for the key, so the result is {5} and not the
    // converted texts followed by 5.
    EXPECT_EQ(packet.getInts("k", true), (std::vector<int32_t>{5}));
}

TEST(KelDataPacket, ClearEmptiesTheFirstMapThatHasTheKey)
{
    kelDataPacket packet;
    packet.addString("a", "k");
    packet.addInt(1, "k");
    // Strings come before ints in the search, so one call empties only the strings.
    packet.clear("k");
    EXPECT_TRUE(packet.getStrings("k").empty());
    EXPECT_EQ(packet.getInts("k"), (std::vector<int32_t>{1}));
    // The key stays with an empty list, so the ints are never reached by key.
    packet.clear("k");
    EXPECT_EQ(packet.getInts("k"), (std::vector<int32_t>{1}));

    // Without a key the ints go too, which the calls with a key left in place.
    packet.clear();
    EXPECT_TRUE(packet.getInts("k").empty());
    EXPECT_EQ(packet.getValueText(4, kDefault), "");
}

TEST(KelDataPacket, ObjectsAreClonedAndEveryCopyOwnsItsOwn)
{
    const kelPosition position(1.f, 2.f);
    kelDataPacket packet;
    // The packet stores clones, so the const local stays with the test. A null in the list is
    // accepted and does not hide the clone in front of it.
    packet.addObjects({&position, nullptr}, "p");
    auto* stored = dynamic_cast<kelPosition*>(packet.getObject("p"));
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &position);
    EXPECT_EQ(*stored, position);

    // The copy must hold a clone at another address; a shared pointer would tie the lifetime of
    // its object to the first packet.
    kelDataPacket copy(packet);
    auto* copied = dynamic_cast<kelPosition*>(copy.getObject("p"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, stored);
    EXPECT_EQ(*copied, position);

    kelDataPacket assigned;
    assigned.addString("old", "gone");
    // Assignment replaces the old content instead of merging, so the key "gone" disappears, and
    // the object is cloned again.
    assigned = packet;
    EXPECT_TRUE(assigned.getStrings("gone").empty());
    EXPECT_NE(assigned.getObject("p"), stored);

    // Objects never show in the value text.
    EXPECT_EQ(packet.getValueText(4, kDefault), "");
    // Clearing the first packet must leave the clone in the copy untouched.
    packet.clear("p");
    EXPECT_EQ(packet.getObject("p"), nullptr);
    EXPECT_NE(copy.getObject("p"), nullptr);
}

} // namespace
