// A discrete value is held as its state's index: every text in reads back as
// the same text, texts that are no state are refused as they always were,
// and the tests built from texts answer as the texts compare.
#include "engine/population/discretestatematch.h"

#include "engine/population/discretetraitimp.h"
#include "engine/population/traitownerimp.h"
#include "engine/population/traitvalueownerimp.h"
#include "toolkit/io/kelbinaryobject.h"
#include "tests/engine/support/trait_infos.h"

#include <gtest/gtest.h>

using namespace Vantor;

namespace {

const kelString kUnset("MODEL ERROR");

// One discrete trait "D" of the given states (the first the default) and a
// holder with its value, initialised or not.
class OneDiscreteTrait
{
public:
    explicit OneDiscreteTrait(const kelStringVector& states, bool initialise = true)
    {
        TraitCreationInfo info = TraitInfos::discrete("D", states);
        owner.addTrait(&info, -1);
        trait = owner.getTrait("D");
        holder.addTraitValue(trait);
        if (initialise)
            holder.initializeTraitValues(nullptr, nullptr);
    }

    DiscreteTrait* discrete() const { return trait->asDiscreteTrait(); }

    TraitOwnerImp owner;
    Trait* trait = nullptr;
    TraitValueOwnerImp holder{&owner};
};

} // namespace

TEST(DiscreteStateValues, EveryStateSetByTextReadsBackAsItsTextAndIndex)
{
    const kelStringVector states = {"red", "green", "blue", ""};
    OneDiscreteTrait d(states);
    for (size_t i = 0; i < states.size(); ++i) {
        ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, states[i])) << i;
        EXPECT_EQ(d.holder.getDiscreteTraitValue(d.trait), states[i]) << i;
        EXPECT_EQ(d.holder.getDiscreteStateIndex(d.trait), int(i)) << i;
        EXPECT_EQ(d.discrete()->stateIndex(states[i]), int(i)) << i;
        EXPECT_EQ(d.holder.getTraitValueAsString("D", 4), states[i]) << i;
    }
    // And each index set directly reads as its state.
    for (size_t i = 0; i < states.size(); ++i) {
        ASSERT_TRUE(d.holder.setDiscreteStateIndex(d.trait, int(i))) << i;
        EXPECT_EQ(d.holder.getDiscreteTraitValue(d.trait), states[i]) << i;
    }
}

TEST(DiscreteStateValues, TextsAndIndicesOutsideTheStatesAreRefusedAndChangeNothing)
{
    OneDiscreteTrait d({"red", "green"});
    ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, "green"));
    for (const char* text : {"Red", "purple", "", "MODEL ERROR", "green "}) {
        EXPECT_FALSE(d.holder.setDiscreteTraitValue(d.trait, text)) << text;
        EXPECT_EQ(d.discrete()->stateIndex(text), -1) << text;
        EXPECT_EQ(d.holder.getDiscreteTraitValue(d.trait), kelString("green")) << text;
        EXPECT_EQ(d.holder.getDiscreteStateIndex(d.trait), 1) << text;
    }
    for (int index : {-2, -1, 2, 100}) {
        EXPECT_FALSE(d.holder.setDiscreteStateIndex(d.trait, index)) << index;
        EXPECT_EQ(d.holder.getDiscreteTraitValue(d.trait), kelString("green")) << index;
    }
}

TEST(DiscreteStateValues, UnsetAndMissingValuesReadModelError)
{
    OneDiscreteTrait d({"red", "green"}, false);
    EXPECT_EQ(d.holder.getDiscreteTraitValue(d.trait), kUnset);
    EXPECT_EQ(d.holder.getDiscreteStateIndex(d.trait), DiscreteTrait::kUnsetState);
    EXPECT_EQ(d.discrete()->heldIndexOf(kUnset), DiscreteTrait::kUnsetState);
    // A holder without the value, and no trait at all.
    TraitValueOwnerImp bare(&d.owner);
    EXPECT_EQ(bare.getDiscreteTraitValue(d.trait), kUnset);
    EXPECT_EQ(bare.getDiscreteStateIndex(d.trait), DiscreteTrait::kUnsetState);
    EXPECT_EQ(bare.getDiscreteStateIndex(nullptr), DiscreteTrait::kUnsetState);
    EXPECT_FALSE(bare.setDiscreteTraitValue(d.trait, "red"));
    // An unset value is not copied: the copy keeps its own state.
    TraitValueOwnerImp target(&d.owner);
    target.addTraitValue(d.trait);
    ASSERT_TRUE(target.setDiscreteTraitValue(d.trait, "green"));
    target.copyTraitValue(d.trait, &d.holder);
    EXPECT_EQ(target.getDiscreteTraitValue(d.trait), kelString("green"));
    ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, "red"));
    target.copyTraitValue(d.trait, &d.holder);
    EXPECT_EQ(target.getDiscreteTraitValue(d.trait), kelString("red"));
}

TEST(DiscreteStateValues, AStateCalledModelErrorIsTheUnsetValue)
{
    OneDiscreteTrait d({"ok", "MODEL ERROR"}, false);
    EXPECT_EQ(d.discrete()->unsetIndex(), 1);
    EXPECT_EQ(d.holder.getDiscreteTraitValue(d.trait), kUnset);
    EXPECT_EQ(d.holder.getDiscreteStateIndex(d.trait), 1);
    EXPECT_TRUE(DiscreteStateMatch(d.trait, {kUnset}).heldBy(&d.holder));
    EXPECT_FALSE(DiscreteStateMatch(d.trait, {"ok"}).heldBy(&d.holder));
    ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, "ok"));
    EXPECT_FALSE(DiscreteStateMatch(d.trait, {kUnset}).heldBy(&d.holder));
    ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, kUnset));
    EXPECT_EQ(d.holder.getDiscreteStateIndex(d.trait), 1);
}

TEST(DiscreteStateValues, ATextListedTwiceStandsForItsFirstPlace)
{
    OneDiscreteTrait d({"x", "y", "x"});
    ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, "x"));
    EXPECT_EQ(d.holder.getDiscreteStateIndex(d.trait), 0);
    EXPECT_EQ(d.discrete()->heldIndexOf("x"), 0);
    EXPECT_EQ(DiscreteStateMatch(d.trait, {"y", "x"}).positionIn(&d.holder), 1);
}

TEST(DiscreteStateValues, StoredValuesLoadBackAsTheSameStates)
{
    const kelStringVector states = {"red", "green", "blue"};
    for (const kelString& state : states) {
        OneDiscreteTrait d(states);
        ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, state));
        kelBinaryObject stream("s");
        d.holder.storeTraitValues(&stream);
        ASSERT_TRUE(stream.load(""));
        TraitValueOwnerImp copy(&d.owner);
        copy.addTraitValue(d.trait);
        ASSERT_EQ(stream.readChar(), 't');
        EXPECT_TRUE(copy.loadTraitValues(&stream));
        EXPECT_EQ(copy.getDiscreteTraitValue(d.trait), state);
        EXPECT_EQ(copy.getDiscreteStateIndex(d.trait), d.holder.getDiscreteStateIndex(d.trait));
    }
}

// The test from texts answers as the texts compare, whatever the value.
TEST(DiscreteStateMatchTest, PassesExactlyTheValuesWhoseTextIsListed)
{
    struct Case
    {
        kelStringVector texts;
        const char* state; // null: the value left unset
        int position;
    };
    const Case cases[] = {
        {{"I", "R"}, "I", 0},
        {{"I", "R"}, "R", 1},
        {{"I", "R"}, "S", -1},
        {{"R", "I", "R"}, "R", 0},
        {{"i", "r"}, "I", -1},
        {{"nothing", "MODEL ERROR"}, "S", -1},
        {{"nothing", "MODEL ERROR"}, nullptr, 1},
        {{"nothing"}, nullptr, -1},
        {{}, "S", -1},
    };
    for (const Case& c : cases) {
        OneDiscreteTrait one({"S", "I", "R"}, c.state != nullptr);
        if (c.state) {
            ASSERT_TRUE(one.holder.setDiscreteTraitValue(one.trait, c.state));
        }
        const DiscreteStateMatch match(one.trait, c.texts);
        const char* what = c.state ? c.state : "unset";
        EXPECT_EQ(match.positionIn(&one.holder), c.position) << c.texts.size() << " " << what;
        EXPECT_EQ(match.heldBy(&one.holder), c.position >= 0) << c.texts.size() << " " << what;
    }
}

TEST(DiscreteStateMatchTest, KeptTestsFollowAListWrittenBetweenQuestions)
{
    OneDiscreteTrait d({"S", "I", "R"});
    ASSERT_TRUE(d.holder.setDiscreteTraitValue(d.trait, "I"));
    DiscreteTraitStates states;
    kelStringVector list = {"S"};
    EXPECT_FALSE(states.heldBy(&d.holder, d.trait, list));
    list[0] = kelString("I");
    EXPECT_TRUE(states.heldBy(&d.holder, d.trait, list));
    list.push_back("R");
    EXPECT_EQ(states.positionIn(&d.holder, d.trait, list), 0);
    list.erase(list.begin());
    EXPECT_EQ(states.positionIn(&d.holder, d.trait, list), -1);

    DiscreteTraitState one;
    kelString text("R");
    EXPECT_FALSE(one.heldBy(&d.holder, d.trait, text));
    text = kelString("I");
    EXPECT_TRUE(one.heldBy(&d.holder, d.trait, text));
    EXPECT_FALSE(one.heldBy(&d.holder, d.trait, kelString("nothing")));

    // Another trait with the same texts in another order.
    OneDiscreteTrait e({"I", "S"});
    ASSERT_TRUE(e.holder.setDiscreteTraitValue(e.trait, "S"));
    EXPECT_TRUE(states.heldBy(&e.holder, e.trait, {"S"}));
    EXPECT_FALSE(states.heldBy(&d.holder, d.trait, {"S"}));
}

// A state set through the index a text stands for is exactly what the text
// setter makes of the text: the same refusals, the same value after, for
// texts met in any storage, more of them than are kept, and another trait.
TEST(DiscreteTraitTextStatesTest, SettingTheIndexOfATextDoesWhatSettingTheTextDoes)
{
    const kelStringVector states = {"rabbit", "fox", "MODEL ERROR", "hawk"};
    OneDiscreteTrait byText(states);
    OneDiscreteTrait byIndex(states);
    DiscreteTraitTextStates indices;
    std::vector<kelString> texts = {"fox", "rabbit", "Fox", "", "hawk", "MODEL ERROR", "owl"};
    // Enough other texts that the first ones are forgotten and met again.
    for (int i = 0; i < 20; ++i)
        texts.push_back(kelString::fromByteArray("other " + kelString::fromInt(i)));
    texts.insert(texts.end(), {"fox", "hawk", "rabbit"});
    for (int round = 0; round < 2; ++round) {
        for (const kelString& shared : texts) {
            // The same text in its own storage, as another species' name
            // would be, and then the storage met before.
            const kelString copy(shared.toStdString().c_str());
            for (const kelString& text : {copy, shared}) {
                const bool set = byText.holder.setDiscreteTraitValue(byText.trait, text);
                EXPECT_EQ(byIndex.holder.setDiscreteStateIndex(
                              byIndex.trait, indices.indexFor(byIndex.trait, text)),
                          set)
                    << text.toStdString();
                EXPECT_EQ(byIndex.holder.getDiscreteTraitValue(byIndex.trait),
                          byText.holder.getDiscreteTraitValue(byText.trait))
                    << text.toStdString();
            }
        }
    }
    // Another trait whose states lie in another order.
    OneDiscreteTrait other({"hawk", "fox"});
    EXPECT_EQ(indices.indexFor(other.trait, "fox"), 1);
    EXPECT_EQ(indices.indexFor(other.trait, "rabbit"), DiscreteTrait::kNoValue);
    EXPECT_EQ(indices.indexFor(byIndex.trait, "fox"), 1);
    EXPECT_EQ(indices.indexFor(byIndex.trait, "hawk"), 3);
}

// Two holders' states of two traits compare as their texts do, over every
// pair of values, unset ones included, with states shared in another order,
// a state only one trait has, and a state called "MODEL ERROR".
TEST(DiscreteStatePairingTest, StatesOfTwoTraitsAreTheSameExactlyWhenTheirTextsAre)
{
    struct Traits
    {
        kelStringVector a, b;
    };
    const std::vector<Traits> cases = {
        {{"S", "I", "R"}, {"R", "S", "X"}},
        {{"S", "MODEL ERROR"}, {"MODEL ERROR", "S"}},
        {{"on"}, {"off"}},
    };
    for (const Traits& c : cases) {
        DiscreteStatePairing pairing;
        // Every state of each, and never set.
        std::vector<const kelString*> ofA = {nullptr}, ofB = {nullptr};
        for (const kelString& s : c.a)
            ofA.push_back(&s);
        for (const kelString& s : c.b)
            ofB.push_back(&s);
        for (const kelString* sa : ofA) {
            for (const kelString* sb : ofB) {
                OneDiscreteTrait a(c.a, false), b(c.b, false);
                if (sa) {
                    ASSERT_TRUE(a.holder.setDiscreteTraitValue(a.trait, *sa));
                }
                if (sb) {
                    ASSERT_TRUE(b.holder.setDiscreteTraitValue(b.trait, *sb));
                }
                const bool same = a.holder.getDiscreteTraitValue(a.trait) ==
                                  b.holder.getDiscreteTraitValue(b.trait);
                EXPECT_EQ(pairing.sameState(&a.holder, a.trait, &b.holder, b.trait), same)
                    << (sa ? sa->toStdString() : "unset") << " / "
                    << (sb ? sb->toStdString() : "unset");
            }
        }
    }
}
